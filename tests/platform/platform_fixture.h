#pragma once
// A running engine with an empty scene and freshly set-up platform services,
// for the stand-ins' tests.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "engine/content.h"
#include "engine/engine.h"
#include "platform/services.h"

namespace vt::test {

class PlatformTest : public ::testing::Test {
protected:
    // Settings of the game's content with `overrides` applied.
    void SetUpPlatform(const nlohmann::json& overrides = nlohmann::json::object(), const std::string& dataDir = "",
                       const std::string& storePath = "") {
        platform::PlatformConfig config;
        config.settings = platform::LoadSettings(VANTREL_CONTENT_DIR, "", {});
        if (!overrides.is_null()) config.settings.OverrideFromJson(overrides, "test");
        config.dataDir = dataDir;
        config.storePath = storePath;
        platform::ConfigurePlatform(std::move(config));
        engine_.reset();
        engine_ = std::make_unique<Engine>();
        engine_->UseContent(std::make_shared<Content>());
        engine_->Start();
    }
    void SetUp() override { SetUpPlatform(); }
    void TearDown() override { engine_.reset(); }

    Engine& engine() { return *engine_; }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine_->RunFrame(1.0 / 60.0);
    }
    // Runs frames (sleeping a little between them) until `done` holds or
    // `seconds` of wall time have passed; for answers from background threads.
    bool FramesUntil(const std::function<bool()>& done, double seconds = 10) {
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            Frames(1);
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }
    // A click as the runner makes it: press in one frame, release in the next.
    void Click(const std::string& control) {
        engine_->Post({PlatformEvent::Kind::ControlPress, control, {}, 0});
        Frames(1);
        engine_->Post({PlatformEvent::Kind::ControlRelease, control, {}, 0});
        Frames(1);
    }
    int CountEvents(const std::string& type, const nlohmann::json& match = nlohmann::json::object()) {
        int n = 0;
        for (const auto& e : engine_->events().events()) {
            if (e.value("type", "") != type) continue;
            bool ok = true;
            for (auto& [k, v] : match.items()) ok = ok && e.contains(k) && e[k] == v;
            n += ok;
        }
        return n;
    }
    std::vector<std::string> LogLines() {
        std::vector<std::string> out;
        for (const auto& e : engine_->events().events())
            if (e.value("type", "") == "log") out.push_back(e.value("text", ""));
        return out;
    }

    std::unique_ptr<Engine> engine_;
};

}  // namespace vt::test
