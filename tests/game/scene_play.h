#pragma once
// Plays the real scene in this process, through the runner's session and
// script, so a test can also read and poke behaviours between frames (the
// cases a script alone cannot reach, such as slow motion without obstacles).
// Every play starts with the shared run-time flags at their process start.

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "engine/engine.h"
#include "engine/headless_runner.h"
#include "game/manager.h"
#include "levels/level_generator.h"
#include "obstacles/obstacle.h"
#include "services/advertising_manager.h"
#include "tests/support/run_game.h"

namespace vt::test {

// World 1 past its last level: the scene's own track and finish with no level
// content, so runs of the controller and camera do not depend on level design.
inline constexpr const char* kBareTrack = "0 set level int 30\n";

// A copy of the game's content whose main scene is changed by `patch`
// (scene settings that a test needs on, such as the developer switches).
inline std::string PatchedContent(const std::function<void(Json& mainScene)>& patch) {
    namespace fs = std::filesystem;
    std::string dir = MakeTempDir("vantrel-content");
    fs::copy(VANTREL_CONTENT_DIR, dir, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    std::string mainPath = dir + "/scene/main.json";
    Json scene = Json::parse(std::ifstream(mainPath));
    patch(scene);
    std::ofstream(mainPath, std::ios::trunc) << scene.dump(1);
    return dir;
}

// The component of class `type` on the scene object `id` (searched through children).
inline Json* SceneComponent(Json& scene, const std::string& id, const std::string& type) {
    std::function<Json*(Json&)> find = [&](Json& o) -> Json* {
        if (o.value("id", "") == id)
            for (Json& c : o["components"])
                if (c["type"] == type) return &c;
        if (o.contains("children"))
            for (Json& child : o["children"])
                if (Json* f = find(child)) return f;
        return nullptr;
    };
    for (Json& o : scene["objects"])
        if (Json* f = find(o)) return f;
    return nullptr;
}

class ScenePlay {
public:
    // `script` in the runner's format; `dataDir` reuses a saved state.
    explicit ScenePlay(const std::string& script = "", std::string dataDir = "", uint64_t seed = 1,
                       const std::string& contentDir = "") {
        ResetSharedFlags();
        dataDir_ = dataDir.empty() ? MakeTempDir("vantrel-play") : std::move(dataDir);
        RunnerOptions options;
        options.dataDir = dataDir_;
        options.seed = seed;
        if (!contentDir.empty()) options.contentDir = contentDir;
        options.scriptPath = dataDir_ + "/script.txt";
        std::ofstream(options.scriptPath) << script;
        session_ = std::make_unique<GameSession>(options, true);
    }

    static void ResetSharedFlags() {
        Manager::Logic::gameOverGlobal = false;
        Manager::Logic::audioSystem = false;
        Manager::Logic::intertitialLoad = false;
        Manager::Logic::intertitialLoadViaDead = false;
        Obstacle::managerSideSlowShootCamera = false;
        Obstacle::motionRotateOnce = false;
        Obstacle::lastObstacleSign = false;
        Obstacle::currentKeyTotalTouch = 0;
        AdvertisingManager::consentDeclined = false;
    }

    Engine& engine() { return session_->engine(); }
    Manager& manager() { return *engine().FindFirst<Manager>(); }
    LevelGenerator& levels() { return *engine().FindFirst<LevelGenerator>(); }
    SavedStore& store() { return engine().store(); }
    const std::string& dataDir() const { return dataDir_; }
    int frame() const { return frame_; }

    // Runs one frame with the script's events of that frame.
    void Step() {
        ++frame_;
        session_->PostScriptEvents(frame_);
        engine().RunFrame(1.0 / 60.0);
    }
    // Runs up to and including frame `last`.
    void RunTo(int last) {
        while (frame_ < last) Step();
    }
    // Runs until `condition` holds (true) or `limit` more frames have passed (false).
    template <class F>
    bool RunUntil(F condition, int limit = 3000) {
        for (int i = 0; i < limit; ++i) {
            if (condition()) return true;
            Step();
        }
        return condition();
    }

    Object& Named(const std::string& name) {
        for (Object* o : engine().roots())
            if (Object* found = Find(*o, name)) return *found;
        throw std::runtime_error("no object named " + name);
    }

private:
    static Object* Find(Object& o, const std::string& name) {
        if (o.name == name && !o.destroyPending()) return &o;
        for (Object* c : o.children())
            if (Object* f = Find(*c, name)) return f;
        return nullptr;
    }

    std::unique_ptr<GameSession> session_;
    std::string dataDir_;
    int frame_ = 0;
};

}  // namespace vt::test
