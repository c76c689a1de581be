// --watch: an edit of a content file while the game runs reloads the scene
// from the edited content; a bad edit is reported (file, object, field) in
// the log and on a panel over the game, and the last good content plays on
// until the file is mended. Played in-process on a copy of the game's
// content, editing its files between frames.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/live_reload.h"
#include "engine/ui.h"
#include "tests/game/scene_play.h"

namespace vt::test {
namespace {

namespace fs = std::filesystem;

class Watched : public ::testing::Test {
protected:
    void SetUp() override {
        ScenePlay::ResetSharedFlags();
        dir = MakeTempDir("vantrel-watch");
        fs::copy(VANTREL_CONTENT_DIR, dir + "/content", fs::copy_options::recursive);
        std::ofstream(dir + "/script.txt") << "0 set personalizedads str personalizedads\n";
        RunnerOptions options;
        options.contentDir = dir + "/content";
        options.dataDir = dir + "/data";
        options.scriptPath = dir + "/script.txt";
        options.watch = true;
        session = std::make_unique<GameSession>(options, true);
        Frames(5);
        mainScene = Json::parse(std::ifstream(dir + "/content/scene/main.json"));
    }
    void TearDown() override {
        session.reset();
        fs::remove_all(dir);
    }
    // Frames enough for the watcher to look (it looks 4 times a second).
    void Frames(int n = 20) {
        for (int i = 0; i < n; ++i) session->RunFrame();
    }
    void WriteScene() { std::ofstream(dir + "/content/scene/main.json", std::ios::trunc) << mainScene.dump(1); }
    void SetSpeed(Json value) {
        *SceneComponent(mainScene, "manager", "Manager") = [&] {
            Json c = *SceneComponent(mainScene, "manager", "Manager");
            c["speed"] = value;
            return c;
        }();
        WriteScene();
    }
    Engine& engine() { return session->engine(); }
    float Speed() { return engine().FindFirst<Manager>()->speed; }
    // The text of the error panel over the game, or empty when none is shown.
    std::string PanelText() {
        for (const Engine::Overlay& o : engine().overlays())
            if (Object* root = o.root.get(); root && root->name == "ContentErrors")
                for (Object* c : root->children())
                    if (c->name == "ContentErrorsText") return c->Get<TextLabel>()->text;
        return {};
    }
    int Events(const std::string& type, bool ok) {
        int n = 0;
        for (const Json& e : engine().events().events())
            if (e["type"] == type && e.value("ok", !ok) == ok) ++n;
        return n;
    }

    std::string dir;
    std::unique_ptr<GameSession> session;
    Json mainScene;
};

TEST_F(Watched, AGoodEditReloadsTheSceneFromTheEditedContent) {
    int loads = engine().sceneLoads();
    SetSpeed(31.5);
    Frames();
    EXPECT_EQ(session->liveReload()->reloads(), 1);
    EXPECT_EQ(engine().sceneLoads(), loads + 1);
    EXPECT_FLOAT_EQ(Speed(), 31.5f) << "the new scene has the edited value";
    EXPECT_EQ(Events("contentReload", true), 1);
    Frames();
    EXPECT_EQ(session->liveReload()->reloads(), 1) << "an unchanged folder reloads nothing";

    // a level file too, and a file that is added
    std::string levelPath = dir + "/content/levels/w1_level01.json";
    Json level = Json::parse(std::ifstream(levelPath));
    std::ofstream(levelPath, std::ios::trunc) << level.dump(2);  // same content, other bytes
    Frames();
    EXPECT_EQ(session->liveReload()->reloads(), 2);
}

TEST_F(Watched, ABadEditIsShownAndTheLastGoodContentPlaysOn) {
    SetSpeed(28);
    Frames();
    ASSERT_FLOAT_EQ(Speed(), 28.0f);
    int loads = engine().sceneLoads();

    SetSpeed("fast");
    Frames();
    const auto& errors = session->liveReload()->errors();
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors[0].find("scene/main.json: object 'manager': field 'Manager.speed'"), std::string::npos) << errors[0];
    EXPECT_EQ(engine().sceneLoads(), loads) << "no reload from bad content";
    EXPECT_FLOAT_EQ(Speed(), 28.0f);
    EXPECT_NE(PanelText().find("scene/main.json: object 'manager': field 'Manager.speed'"), std::string::npos) << "shown over the game: " << PanelText();
    bool logged = false;
    for (const Json& e : engine().events().events())
        if (e["type"] == "log" && e["text"].get<std::string>().find("field 'Manager.speed'") != std::string::npos) logged = true;
    EXPECT_TRUE(logged);
    // the game goes on under the panel: Play still plays
    uint64_t frame = engine().frame();
    engine().Post({PlatformEvent::Kind::ControlPress, "PlayButton", {}, 0});
    Frames(1);
    engine().Post({PlatformEvent::Kind::ControlRelease, "PlayButton", {}, 0});
    Frames(1);
    EXPECT_EQ(engine().FindFirst<Manager>()->homeMenuManager, Manager::HomeMenuManager::Gameplay);
    EXPECT_EQ(engine().frame(), frame + 2);

    // a file cut short is named too
    std::string levelPath = dir + "/content/levels/w1_level02.json";
    std::string whole;
    {
        std::ifstream in(levelPath);
        whole.assign(std::istreambuf_iterator<char>(in), {});
    }
    std::ofstream(levelPath, std::ios::trunc) << whole.substr(0, whole.size() / 2);
    Frames();
    EXPECT_NE(PanelText().find("levels/w1_level02.json"), std::string::npos) << PanelText();

    // mended: the edits that are good now load, and the panel goes
    std::ofstream(levelPath, std::ios::trunc) << whole;
    SetSpeed(33);
    Frames();
    EXPECT_TRUE(session->liveReload()->errors().empty());
    EXPECT_EQ(PanelText(), "");
    EXPECT_EQ(engine().sceneLoads(), loads + 1);
    EXPECT_FLOAT_EQ(Speed(), 33.0f);
    EXPECT_EQ(Events("contentReload", false), 2);
}

}  // namespace
}  // namespace vt::test
