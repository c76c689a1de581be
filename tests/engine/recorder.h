#pragma once
// Test behaviours that write every hook they receive to one shared log, and
// small engines built from JSON in memory. Tests compare the log with the
// hooks they expect, frame by frame.

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/engine.h"

namespace vt::test {

// "LABEL.Hook" for every hook any recorder received, in order.
std::vector<std::string>& HookLog();
// Returns the log and empties it.
std::vector<std::string> TakeLog();
// The entries of `log` whose hook (the text after "LABEL.") is one of `hooks`.
std::vector<std::string> Hooks(const std::vector<std::string>& log, const std::set<std::string>& hooks);

class Recorder : public Behaviour {
    VT_CLASS(Recorder)
public:
    struct Limits {
        float low = 0;
        float high = 0;
        ObjectRef anchor;
        static void DescribeFields(FieldTable<Limits>& t);
    };

    std::string label;
    int32_t count = 0;
    float speed = 0;
    ObjectRef other;
    Ref<Recorder> peer;
    std::vector<ObjectRef> targets;
    TemplateRef spawn = nullptr;
    Limits limits;
    // Starts a sequence in the first-frame step that logs "LABEL.Seq" every frame.
    bool tickSequence = false;

    static void DescribeFields(FieldTable<Recorder>& t);

    // Runs after the hook is logged, for the test to act inside a phase.
    static inline std::function<void(Recorder&, const std::string& hook)> react;

    void OnCreate() override { Record("Create"); }
    void OnFirstFrame() override;
    void OnFrame() override { Record("Frame"); }
    void OnAfterFrame() override { Record("AfterFrame"); }
    void OnPhysics() override { Record("Physics"); }
    void OnContactBegin(ContactVolume& other) override;
    void OnContactStay(ContactVolume& other) override;
    void OnPause(bool paused) override { Record(paused ? "Pause(1)" : "Pause(0)"); }
    void OnFocus(bool focused) override { Record(focused ? "Focus(1)" : "Focus(0)"); }
    void OnDeactivate() override { Record("Deactivate"); }
    void OnSceneLoaded() override { Record("SceneLoaded"); }

    void Record(const std::string& hook);

protected:
    template <class T>
    static void DescribeCommon(FieldTable<T>& t);
};

// Same hooks, other execution orders.
class EarlyRecorder : public Recorder {
    VT_CLASS(EarlyRecorder)
public:
    static void DescribeFields(FieldTable<EarlyRecorder>& t);
};
class LateRecorder : public Recorder {
    VT_CLASS(LateRecorder)
public:
    static void DescribeFields(FieldTable<LateRecorder>& t);
};

// Parses `document` as the content file "test.json" (failing the test on
// content errors) and returns an engine using it, started unless `start` is false.
std::unique_ptr<Engine> MakeEngine(const nlohmann::json& document, bool start = true);

// {"id": ID, "components": [{"type": CLASS, "label": LABEL, ...extra}]}
nlohmann::json RecorderObject(const std::string& id, const std::string& type = "Recorder",
                              nlohmann::json extra = nlohmann::json::object());

// The recorder on the object with scene id `id`.
Recorder* RecorderOf(Engine& engine, const std::string& id);

// Resets the log and the reaction; every recording test derives from it.
class RecordingTest : public ::testing::Test {
protected:
    void SetUp() override {
        HookLog().clear();
        Recorder::react = nullptr;
    }
    void TearDown() override { Recorder::react = nullptr; }
};

}  // namespace vt::test
