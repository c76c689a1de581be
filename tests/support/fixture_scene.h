#pragma once
// A small scene built in memory for the obstacle and pattern tests: the
// given objects, a character tagged "player" and a game controller named
// "Manager" that never ticks, so a test sets its motion and game states
// itself and reads what the obstacles wrote into it. The controller has
// what its score pop needs; each pop adds 1 to `gameStatus.score`.
//
//   vt::test::FixtureScene s({{{"id", "saw"}, {"components", {...}}}});
//   s.Play();            // in play, after the start press
//   s.Frames(60);        // one second at 60 frames per second
//   Obstacle& o = s.Get<Obstacle>("saw");

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/content.h"
#include "engine/animator.h"
#include "engine/effects.h"
#include "engine/engine.h"
#include "engine/mesh_renderer.h"
#include "game/manager.h"
#include "obstacles/obstacle.h"
#include "player/player.h"
#include "tests/support/run_game.h"

namespace vt::test {

// Clears the process-wide flags the obstacles and the character share, so
// each test starts as a fresh process would.
inline void ResetSharedFlags() {
    Obstacle::managerSideSlowShootCamera = false;
    Obstacle::motionRotateOnce = false;
    Obstacle::lastObstacleSign = false;
    Obstacle::currentKeyTotalTouch = 0;
    Player::bumperPlayerTouch = false;
    Player::keyTouch = false;
    Player::coinTouch = false;
}

class FixtureScene {
public:
    // `objects`: scene objects (JSON list); `templates`: templates to clone.
    explicit FixtureScene(const Json& objects, const Json& templates = Json::array(), EngineConfig config = {})
        : engine(config) {
        ResetSharedFlags();
        auto content = std::make_shared<Content>();
        Json all = objects;
        all.push_back({{"id", "player"}, {"tag", "player"}, {"position", {0, 0, -1000}}});
        // what the controller's score pop uses
        all.push_back({{"id", "fixturePopAnchor"}, {"position", {0, 2, 0}}});
        all.push_back({{"id", "fixtureScoreMesh"},
                       {"components",
                        {{{"type", "Animator"}, {"parameters", {"scale"}}},
                         {{"type", "MeshRenderer"}},
                         {{"type", "Text3D"}}}}});
        Json allTemplates = templates;
        allTemplates.push_back({{"id", "fixtureScorePop"}, {"components", {{{"type", "Text3D"}}}}});
        Json doc = {{"objects", all}, {"templates", allTemplates}};
        std::vector<std::string> errors;
        content->AddDocument("fixture.json", doc, errors);
        for (const auto& e : errors) ADD_FAILURE() << e;
        content_ = content;
        engine.UseContent(content);
        engine.Start();
        for (const auto& e : engine.events().events())
            if (e.value("type", "") == "log") ADD_FAILURE() << e.dump();
        Object* m = engine.CreateObject("Manager");
        manager = m->Add<Manager>();
        player = engine.FindByTag("player");
        Object* scoreMesh = engine.FindBySceneId("fixtureScoreMesh");
        manager->playerTransform = player;
        manager->disableMeshObjectText = engine.FindBySceneId("fixturePopAnchor");
        manager->meshObject = content->FindTemplate("fixtureScorePop");
        manager->scoreManagerTotal.scoreMeshTransform = scoreMesh;
        manager->scoreManagerTotal.scoreMeshAnim = scoreMesh->Get<Animator>();
        manager->scoreManagerTotal.scoreTextTotal = scoreMesh->Get<MeshRenderer>();
        manager->scoreManagerTotal.scoreMeshText = scoreMesh->Get<Text3D>();
    }

    Object& Find(const std::string& id) const {
        Object* o = engine.FindBySceneId(id);
        if (!o) o = engine.FindByName(id);
        EXPECT_NE(o, nullptr) << "no object '" << id << "' in the fixture";
        return *o;
    }
    template <class T>
    T& Get(const std::string& id) const {
        T* c = Find(id).Get<T>();
        EXPECT_NE(c, nullptr) << "object '" << id << "' has no such component";
        return *c;
    }

    // Clones a template as the level generator does.
    Object* CloneTemplate(const std::string& id) {
        const Template* t = content_->FindTemplate(id);
        EXPECT_NE(t, nullptr) << "no template '" << id << "'";
        return t ? engine.Clone(*t) : nullptr;
    }

    // In play, with the run started by the tap.
    void Play() {
        manager->gameState = Manager::GameState::Play;
        manager->logic.beforeTap = true;
    }

    void Frames(int n, double realDt = 1.0 / 60.0) {
        for (int i = 0; i < n; ++i) engine.RunFrame(realDt);
    }
    // Runs frames until `done` holds (checked after each frame); false when
    // it has not within `maxFrames`.
    template <class F>
    bool FramesUntil(F done, int maxFrames, double realDt = 1.0 / 60.0) {
        for (int i = 0; i < maxFrames; ++i) {
            engine.RunFrame(realDt);
            if (done()) return true;
        }
        return false;
    }
    double RealTime() { return engine.time().realTime; }

    mutable Engine engine;
    Manager* manager = nullptr;
    Object* player = nullptr;

private:
    std::shared_ptr<const Content> content_;
};

// Builds the content of one document through the real loader and returns
// its errors (empty when it loads).
inline std::vector<std::string> LoadErrors(const Json& document) {
    namespace fs = std::filesystem;
    std::string dir = MakeTempDir("vantrel-content");
    fs::create_directories(fs::path(dir) / "scene");
    {
        std::ofstream out(fs::path(dir) / "scene" / "fixture.json");
        out << document.dump(2);
    }
    EngineConfig config;
    config.contentDir = dir;
    Engine e(config);
    std::vector<std::string> errors;
    try {
        e.LoadContent();
    } catch (const ContentError& error) {
        errors = error.errors;
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
    return errors;
}

}  // namespace vt::test
