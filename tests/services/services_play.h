#pragma once
// The real scene played in this process with the platform's stand-ins set
// up for the test: settings overrides, files in the play's data directory.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "game/manager.h"
#include "game/saved_keys.h"
#include "platform/house_ads.h"
#include "platform/services.h"
#include "services/advertising_manager.h"
#include "services/notification_manager.h"
#include "services/remote_services_manager.h"
#include "tests/game/scene_play.h"

namespace vt::test {

// Ads that fill at once and show briefly; the probe and remote
// configuration as the test gives them.
inline Json FillingAds() {
    return {{"ads.fillRate", 1.0}, {"ads.loadDelaySeconds", 0.1}, {"ads.interstitialSeconds", 0.5},
            {"ads.rewardedSeconds", 0.5}};
}

class ServicesPlay {
public:
    ServicesPlay(const Json& settings, const std::string& script, std::string dataDir = "")
        : dataDir_(dataDir.empty() ? MakeTempDir("vantrel-services") : std::move(dataDir)) {
        platform::PlatformConfig config;
        config.settings = platform::LoadSettings(VANTREL_CONTENT_DIR, "", {});
        config.settings.OverrideFromJson(settings.is_null() ? Json::object() : settings, "test");
        config.dataDir = dataDir_;
        config.storePath = dataDir_ + "/save.db";
        platform::ConfigurePlatform(std::move(config));
        play_ = std::make_unique<ScenePlay>(script, dataDir_);
    }

    ScenePlay& play() { return *play_; }
    Engine& engine() { return play_->engine(); }
    Manager& manager() { return play_->manager(); }
    AdvertisingManager& ads() { return *engine().FindFirst<AdvertisingManager>(); }
    RemoteServicesManager& remote() { return *engine().FindFirst<RemoteServicesManager>(); }
    const std::string& dataDir() const { return dataDir_; }

    // Steps (sleeping a little between frames) until `done` holds or
    // `seconds` of wall time pass: for answers from background threads.
    bool StepUntil(const std::function<bool()>& done, double seconds = 10) {
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            if (done()) return true;
            play_->Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }

    int Count(const std::string& type, const Json& match = Json::object()) const {
        int n = 0;
        for (const auto& e : play_->engine().events().events()) {
            if (e.value("type", "") != type) continue;
            bool ok = true;
            for (auto& [k, v] : match.items()) ok = ok && e.contains(k) && e[k] == v;
            n += ok;
        }
        return n;
    }
    bool Logged(const std::string& text) const { return Count("log", {{"text", text}}) > 0; }

    // Finishes the current level (the character put beside the finish mark)
    // and waits for the next-level prompt; false if it never comes.
    bool FinishToPrompt() {
        Manager& m = manager();
        Vec3 goal = m.destinationTransform->Position();
        m.playerTransform->SetPosition({goal.x, goal.y, goal.z - 2});
        return play_->RunUntil([&] { return manager().finishButtonObject->ActiveInHierarchy(); }, 600);
    }
    // A press anywhere in the next frame.
    void Press() {
        engine().Post({PlatformEvent::Kind::PrimaryPress, "", {}, 0});
        play_->Step();
    }
    void Click(const std::string& control) {
        engine().Post({PlatformEvent::Kind::ControlPress, control, {}, 0});
        play_->Step();
        engine().Post({PlatformEvent::Kind::ControlRelease, control, {}, 0});
        play_->Step();
    }

private:
    std::string dataDir_;
    std::unique_ptr<ScenePlay> play_;
};

// Saved state of a player who gave consent and plays world 1 on the play screen.
inline std::string PlayingWorld1(int level, bool consent = true) {
    std::string s = "0 set world str world1\n0 set homescreen str homescreen\n0 set gameplaystart str gameplaystart\n";
    s += "0 set level int " + std::to_string(level) + "\n";
    if (consent) s += "0 set personalizedads str personalizedads\n";
    return s;
}

}  // namespace vt::test
