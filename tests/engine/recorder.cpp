/*
 * Hooks that recorders receive become "LABEL.Hook" strings in one process-wide log, which tests
 * drain with TakeLog and narrow with Hooks. A test builds an engine from JSON, runs it, and
 * compares the log with the order it expects; react lets it act in the middle of a phase. Log and
 * reaction outlive an engine, so they have to be reset between tests.
 */
#include <gtest/gtest.h>

#include "tests/engine/recorder.h"

#include "engine/contact_volume.h"

namespace vt::test {

std::vector<std::string>& HookLog() {
    static std::vector<std::string> log;
    return log;
}

std::vector<std::string> TakeLog() {
    std::vector<std::string> out;
    // The swap hands over the entries and empties the shared log in one step, without copying
    // strings.
    out.swap(HookLog());
    return out;
}

std::vector<std::string> Hooks(const std::vector<std::string>& log, const std::set<std::string>& hooks) {
    std::vector<std::string> out;
    // The hook begins after the first dot, so labels must not contain one: "a.Frame" gives
    // "Frame", but "a.b.Frame" gives "b.Frame".
    for (const auto& e : log)
        if (hooks.count(e.substr(e.find('.') + 1))) out.push_back(e);
    return out;
}

void Recorder::Limits::DescribeFields(FieldTable<Limits>& t) {
    t.Field("low", &Limits::low);
    t.Field("high", &Limits::high);
    t.Field("anchor", &Limits::anchor);
}

template <class T>
void Recorder::DescribeCommon(FieldTable<T>& t) {
    // the members live in Recorder; the table is the derived class'
    t.Field("label", static_cast<std::string T::*>(&Recorder::label));
    t.Field("count", static_cast<int32_t T::*>(&Recorder::count));
    t.Field("speed", static_cast<float T::*>(&Recorder::speed));
    t.Field("other", static_cast<ObjectRef T::*>(&Recorder::other));
    t.Field("peer", static_cast<Ref<Recorder> T::*>(&Recorder::peer));
    t.Field("targets", static_cast<std::vector<ObjectRef> T::*>(&Recorder::targets));
    t.Field("spawn", static_cast<TemplateRef T::*>(&Recorder::spawn));
    t.Field("limits", static_cast<Limits T::*>(&Recorder::limits));
    t.Field("tickSequence", static_cast<bool T::*>(&Recorder::tickSequence));
}

void Recorder::DescribeFields(FieldTable<Recorder>& t) { DescribeCommon(t); }
void EarlyRecorder::DescribeFields(FieldTable<EarlyRecorder>& t) { DescribeCommon(t); }
void LateRecorder::DescribeFields(FieldTable<LateRecorder>& t) { DescribeCommon(t); }

VT_REGISTER(Recorder, 0)
VT_REGISTER(EarlyRecorder, -100)
VT_REGISTER(LateRecorder, 100)

void Recorder::Record(const std::string& hook) {
    // Logged before react runs, so entries caused by the reaction follow the one that triggered
    // it.
    HookLog().push_back(label + "." + hook);
    if (react) react(*this, hook);
}

namespace {
Sequence LogEveryFrame(Recorder* r) {
    for (;;) {
        // The wait comes first, so nothing is logged until a NextFrame has resumed.
        co_await NextFrame();
        // Bypasses Record, so react does not see "Seq".
        HookLog().push_back(r->label + ".Seq");
    }
}
}  // namespace

void Recorder::OnFirstFrame() {
    Record("FirstFrame");
    if (tickSequence) StartSequence(LogEveryFrame(this));
}

void Recorder::OnContactBegin(ContactVolume& o) { Record("ContactBegin(" + o.object().name + ")"); }
void Recorder::OnContactStay(ContactVolume& o) { Record("ContactStay(" + o.object().name + ")"); }

std::unique_ptr<Engine> MakeEngine(const nlohmann::json& document, bool start) {
    auto content = std::make_shared<Content>();
    std::vector<std::string> errors;
    content->AddDocument("test.json", document, errors);
    for (const auto& e : errors) ADD_FAILURE() << e;
    auto engine = std::make_unique<Engine>();
    engine->UseContent(content);
    if (start) engine->Start();
    // Read after Start, so log events raised while starting fail the test too. The failures are
    // non-fatal and the engine is still returned.
    for (const auto& e : engine->events().events())
        if (e.value("type", "") == "log") ADD_FAILURE() << e.value("text", "");
    return engine;
}

nlohmann::json RecorderObject(const std::string& id, const std::string& type, nlohmann::json extra) {
    nlohmann::json c = {{"type", type}, {"label", id}};
    // Copied over the defaults, so extra can replace "type" or "label".
    for (auto& [k, v] : extra.items()) c[k] = v;
    return {{"id", id}, {"components", nlohmann::json::array({c})}};
}

Recorder* RecorderOf(Engine& engine, const std::string& id) {
    Object* o = engine.FindBySceneId(id);
    return o ? o->Get<Recorder>() : nullptr;
}

}  // namespace vt::test
