// The controller's set-up, state machine, motion step and the screen flow
// across loads, played on the real scene.

#include <gtest/gtest.h>

#include "engine/camera.h"
#include "engine/ui.h"
#include "game/manager.h"
#include "game/saved_keys.h"
#include "tests/game/scene_play.h"
#include "tests/support/run_game.h"

namespace vt::test {
namespace {

using Json = nlohmann::json;

// Looks in the store section of a finished run's dump, so it tells whether a key was still saved
// when the run ended, not whether it was ever written.
bool HasKey(const Json& dump, const char* key) { return dump["store"].contains(key); }
// Gives a null value for an absent key, so a comparison with the expected text simply fails. The
// key is tested first because indexing a const JSON object with a missing key is undefined in
// nlohmann::json.
Json Stored(const Json& dump, const char* key) { return dump["store"].contains(key) ? dump["store"][key]["value"] : Json(); }

TEST(ControllerStartup, FirstStartWithEmptyStoreOpensTheFrozenHomeScreen) {
    GameRun run = RunGame("", {.frames = 10});
    ASSERT_EQ(run.exitCode, 0) << run.errorOutput;
    const Json& m = run.dump["manager"];
    // The script sets nothing, so "world1" and "on" here are defaults the game itself wrote during
    // startup.
    EXPECT_EQ(Stored(run.dump, "world"), "world1");
    EXPECT_EQ(Stored(run.dump, "sound"), "on");
    EXPECT_EQ(m["homeMenuManager"], "HomeMenu");
    EXPECT_EQ(m["hearts"]["continueHealth"], 3);
    EXPECT_EQ(run.dump["timeScale"], 0.0);
    EXPECT_FALSE(HasKey(run.dump, "homescreen"));
    EXPECT_FALSE(HasKey(run.dump, "gameplaystart"));
    EXPECT_TRUE(run.FirstEvent("levelBuilt").is_null()) << "no level content on the home screen";
    EXPECT_EQ(run.FirstEvent("sceneLoad")["reason"], "start");
    // the character does not move while time stands still
    EXPECT_EQ(m["player"]["position"], Json::array({0.0, 0.0, 0.0}));
}

TEST(ControllerStartup, CreationStepSeesNoWorldOnTheVeryFirstStart) {
    // "world" is written last in the creation step: the total is loaded from
    // the world-2 branch, which gives 0 on its first level
    std::string dataDir;
    {
        // The script seeds a score and a level but no world. The two expectations below run before
        // the first Step, so they see what construction of the scene alone has done: a total of 0
        // although 40 is stored, and "world1" already written.
        ScenePlay play("0 set score int 40\n0 set level int 3\n");
        EXPECT_EQ(play.manager().gameStatus.globalScore, 0);
        EXPECT_EQ(play.store().GetString(keys::kWorld), keys::kWorld1);
        play.Step();
        // The path is copied out because the inner scope destroys this ScenePlay before the second
        // one opens the same directory.
        dataDir = play.dataDir();
    }
    // with the world known, the next load takes the world-1 total
    ScenePlay again("", dataDir);
    EXPECT_EQ(again.manager().gameStatus.globalScore, 40);
}

TEST(ControllerStartup, PlayBuildsWorldOneLevelOneAndEveryLaterLoadOpensThePlayScreen) {
    // A click scripted for frame 5 takes effect in frame 6, hence the 6 expected below for the
    // build and the screen change. Running on to frame 60 leaves ample time for the delayed
    // "homescreen" marker.
    GameRun first = RunGame("5 click PlayButton\n", {.frames = 60});
    ASSERT_EQ(first.exitCode, 0) << first.errorOutput;
    Json built = first.FirstEvent("levelBuilt");
    EXPECT_EQ(built["template"], "w1_level01");
    EXPECT_EQ(built["frame"], 6);
    EXPECT_EQ(first.dump["manager"]["homeMenuManager"], "Gameplay");
    EXPECT_EQ(first.dump["timeScale"], 1.0);
    EXPECT_EQ(Stored(first.dump, "gameplaystart"), "gameplaystart");
    EXPECT_EQ(Stored(first.dump, "homescreen"), "homescreen");
    // "homescreen" comes 0.1 s after Play
    auto gameplay = first.FirstEvent("homeMenuManager", {{"value", "Gameplay"}});
    EXPECT_EQ(gameplay["frame"], 6);

    // Same data directory, empty script: with both markers saved by the first run, the game goes
    // straight to the play screen without a click.
    GameRun second = RunGame("", {.frames = 5, .dataDir = first.dataDir});
    ASSERT_EQ(second.exitCode, 0) << second.errorOutput;
    EXPECT_EQ(second.FirstEvent("levelBuilt")["frame"], 1) << "built on the level generator's first frame";
    EXPECT_EQ(second.dump["manager"]["homeMenuManager"], "Gameplay");
    EXPECT_EQ(second.dump["manager"]["mainCamera"]["name"], "GameplayCamera");
    EXPECT_EQ(second.dump["timeScale"], 1.0);
}

TEST(ControllerStartup, PlayInTheFirstFrameBuildsTheLevelOnce) {
    // Play runs before the level generator's first-frame step, which then
    // finds "gameplaystart" written and the play screen open
    GameRun run = RunGame("1 op Manager.PlayOperation\n", {.frames = 5});
    ASSERT_EQ(run.exitCode, 0) << run.errorOutput;
    ASSERT_EQ(run.Events("levelBuilt").size(), 1u);
    EXPECT_EQ(run.FirstEvent("levelBuilt")["template"], "w1_level01");
    // The reference presses Play one frame later, when the generator's first-frame step is already
    // past. Its obstacle count is that of a single build, so the comparison needs no fixed number
    // and would expose a level laid out twice.
    GameRun reference = RunGame("2 op Manager.PlayOperation\n", {.frames = 5});
    ASSERT_EQ(reference.Events("levelBuilt").size(), 1u);
    EXPECT_EQ(run.dump["obstacles"]["list"].size(), reference.dump["obstacles"]["list"].size()) << "no obstacle twice";
}

// One way of leaving the game and the start it must lead to. The name becomes part of the test's
// name, so it has to be unique and made of letters, digits or underscores.
struct BackgroundCase {
    const char* name;
    const char* leave;  // script of the first run after the play screen is open
    // Settles all the expectations of the second run: true means the home screen, both markers
    // gone and no level built; false means the play screen, both markers kept and a level built.
    bool opensHome;
};

class ColdStart : public ::testing::TestWithParam<BackgroundCase> {};

TEST_P(ColdStart, LeavingToTheBackgroundDecidesTheNextStart) {
    const BackgroundCase& c = GetParam();
    // 200 frames is an upper limit. The three cases with "quit" end soon after frame 61, while the
    // two that come back to the front play on to the limit.
    GameRun first = RunGame(std::string("5 click PlayButton\n") + c.leave, {.frames = 200});
    ASSERT_EQ(first.exitCode, 0) << first.errorOutput;
    GameRun second = RunGame("", {.frames = 5, .dataDir = first.dataDir});
    ASSERT_EQ(second.exitCode, 0) << second.errorOutput;
    EXPECT_EQ(second.dump["manager"]["homeMenuManager"], c.opensHome ? "HomeMenu" : "Gameplay");
    EXPECT_EQ(HasKey(second.dump, "homescreen"), !c.opensHome);
    EXPECT_EQ(HasKey(second.dump, "gameplaystart"), !c.opensHome);
    EXPECT_EQ(second.FirstEvent("levelBuilt").is_null(), c.opensHome);
    // Checked for every row, also the one that stores "gone" under the key: that text does not
    // lead to the home screen, yet the key is removed by the next start all the same.
    EXPECT_FALSE(HasKey(second.dump, "exit")) << "a game in front holds no \"exit\"";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ColdStart,
    ::testing::Values(BackgroundCase{"FocusLostThenEnded", "60 focus-lost\n61 quit\n", true},
                      BackgroundCase{"PausedThenEnded", "60 pause\n61 quit\n", true},
                      BackgroundCase{"FocusLostAndBack", "60 focus-lost\n70 focus-gained\n", false},
                      BackgroundCase{"PausedAndResumed", "60 pause\n70 resume\n", false},
                      BackgroundCase{"ExitMarkerWithOtherText", "60 set exit str gone\n61 quit\n", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ControllerStartup, AColdStartOnTheHomeScreenKeepsThePlayScreenForItsLaterLoads) {
    GameRun left = RunGame("0 set tutorial str tutorial\n5 click PlayButton\n30 focus-lost\n31 quit\n", {.frames = 100});
    ASSERT_EQ(left.exitCode, 0) << left.errorOutput;
    // Confirms that losing the focus left the marker behind; without it the second run would not
    // begin on the home screen and the test would prove nothing.
    ASSERT_EQ(Stored(left.dump, "exit"), "exit");
    // The start in front opens the home screen; the level finished from there
    // leads to level 2 on the play screen, not back home.
    GameRun back = RunGame("5 click PlayButton\n20 press\n2400 press\n", {.frames = 2460, .dataDir = left.dataDir});
    ASSERT_EQ(back.exitCode, 0) << back.errorOutput;
    // Separates a character that failed on the way from a fault in the screen flow. The presses at
    // fixed frames must carry the level to its finish before the load below can happen.
    ASSERT_FALSE(back.FirstEvent("gameState", {{"value", "Finish"}}).is_null()) << "the run did not reach the finish";
    Json load = back.FirstEvent("sceneLoad", {{"reason", "next level after fade"}});
    ASSERT_FALSE(load.is_null());
    EXPECT_EQ(back.dump["manager"]["homeMenuManager"], "Gameplay");
    // The stored level counts from 0, so 1 stands for the second level and matches the template
    // "w1_level02".
    EXPECT_EQ(Stored(back.dump, "level"), 1);
    // The last build is taken because this run builds twice: the first level after Play, then the
    // next one after the fade.
    EXPECT_EQ(back.Events("levelBuilt").back()["template"], "w1_level02");
    EXPECT_FALSE(HasKey(back.dump, "exit"));
}

TEST(ControllerMotion, TimeScaleFollowsTheMotionStateExceptOnTheHomeScreen) {
    ScenePlay play(std::string(kBareTrack) + "5 click PlayButton\n");
    // Frame 30 is well past the click and the delayed "homescreen" marker, so the play screen has
    // settled before the motion state is changed by hand.
    play.RunTo(30);
    Manager& m = play.manager();
    m.motionState = Manager::MotionState::Slow;
    play.Step();
    EXPECT_DOUBLE_EQ(play.engine().time().timeScale, 0.1);
    EXPECT_TRUE(m.logic.cameraFollowControl);
    m.motionState = Manager::MotionState::Normal;
    play.Step();
    EXPECT_DOUBLE_EQ(play.engine().time().timeScale, 1.0);
    EXPECT_TRUE(m.logic.cameraFollowControl) << "set once, never cleared";

    // The same request on a scene where Play was not pressed: the frozen home screen wins, and the
    // scale stays 0 instead of becoming 0.1.
    ScenePlay home;
    home.Step();
    home.manager().motionState = Manager::MotionState::Slow;
    home.Step();
    EXPECT_DOUBLE_EQ(home.engine().time().timeScale, 0.0);
}

TEST(ControllerMotion, MotionStateAndTimeScaleChangesAreEvents) {
    ScenePlay play(std::string(kBareTrack) + "5 click PlayButton\n");
    play.RunTo(30);
    // Drops the events of startup and of the Play click, so that the list below holds just the
    // changes made by this test.
    play.engine().events().Clear();
    play.manager().motionState = Manager::MotionState::Slow;
    // Two frames pass in each state, yet one pair of events is expected for each: events mark a
    // change, not a frame. The motion state is reported before the time scale that follows from
    // it.
    play.RunTo(32);
    play.manager().motionState = Manager::MotionState::Normal;
    play.RunTo(34);
    std::vector<std::string> seen;
    for (const auto& e : play.engine().events().events())
        if (e["type"] == "motionState" || e["type"] == "timeScale")
            seen.push_back(e["type"].get<std::string>() + "=" + e["value"].dump());
    EXPECT_EQ(seen, (std::vector<std::string>{"motionState=\"Slow\"", "timeScale=0.1", "motionState=\"Normal\"",
                                              "timeScale=1.0"}));
}

TEST(ControllerStates, FatalContactHoldsGameOverAndWritesTheLevelsStartingTotal) {
    ScenePlay play("0 set world str world1\n0 set level int 2\n0 set score int 12\n"
                   "0 set homescreen str homescreen\n0 set gameplaystart str gameplaystart\n");
    play.RunTo(10);
    Manager& m = play.manager();
    m.gameStatus.score = 7;  // points of the failed level are dropped
    // Raises the shared flag directly in place of a real collision, so the outcome does not depend
    // on where obstacles stand.
    Manager::Logic::gameOverGlobal = true;
    play.RunTo(12);
    EXPECT_EQ(m.gameState, Manager::GameState::GameOver);
    // The level began with 12 and had earned 7; the store must hold 12, not 19.
    EXPECT_EQ(play.store().GetInt(keys::kScore), 12);
    EXPECT_EQ(play.store().GetString(keys::kHomeButton), keys::kHomeButton);
    EXPECT_EQ(m.ScoreText->text, "Your Score :  12");
    EXPECT_EQ(m.continueManager.continueHealth, 2) << "one heart, taken once";
    // Stays in game over for 28 more frames to show that the heart and the death are counted on
    // entry and not again in each frame: the hearts stay at 2 and the counter at 1.
    play.RunTo(40);
    EXPECT_EQ(m.continueManager.continueHealth, 2);
    EXPECT_EQ(play.store().GetInt(keys::kDeadCounter), 1);
    EXPECT_FALSE(m.levelForegroundManager->activeSelf());
}

TEST(ControllerStates, FatalContactAtTheFinishRunsTheFinishBranchOnce) {
    ScenePlay play("0 set world str world1\n0 set homescreen str homescreen\n0 set gameplaystart str gameplaystart\n");
    play.RunTo(5);
    Manager& m = play.manager();
    m.playerTransform->SetPosition({0, 0, 93});  // within 5 of the finish mark
    // Both conditions now hold at once, being near the finish mark and having touched something
    // fatal, which is what makes the order of the two states visible.
    Manager::Logic::gameOverGlobal = true;
    play.engine().events().Clear();
    play.RunTo(10);
    std::vector<std::string> states;
    for (const auto& e : play.engine().events().events())
        if (e["type"] == "gameState") states.push_back(e["value"]);
    // Finish comes first and appears once, then GameOver takes over and stays. Both the order and
    // the absence of a second Finish matter, since the Finish branch advances the level.
    EXPECT_EQ(states, (std::vector<std::string>{"Finish", "GameOver"}));
    EXPECT_EQ(m.gameState, Manager::GameState::GameOver);
    // The script stores no level, so counting starts at 0. A second pass through the Finish branch
    // would have given 2.
    EXPECT_EQ(play.levels().objectManagerment.currentLevel, 1) << "the one Finish frame advanced the level";
    EXPECT_EQ(play.store().GetInt(keys::kLevel), 1);
}

TEST(ControllerStates, RestartStateLeavesTheStateHandlerIdleWhileTheTickRuns) {
    ScenePlay play(std::string(kBareTrack) + "0 set homescreen str homescreen\n0 set gameplaystart str gameplaystart\n");
    play.RunTo(5);
    Manager& m = play.manager();
    m.gameState = Manager::GameState::Restart;
    // A marker text: if the state handler ran and wrote its score line, as it does in game over,
    // this would be replaced.
    m.ScoreText->text = "untouched";
    // Set by hand because the script contains no press to start the run; the run step is then free
    // to move the character while the state is Restart.
    m.logic.moveCondition = true;
    float z = m.playerTransform->Position().z;
    play.RunTo(8);
    EXPECT_EQ(m.ScoreText->text, "untouched");
    EXPECT_GT(m.playerTransform->Position().z, z) << "the run step keeps running in Restart";
}

}  // namespace
}  // namespace vt::test
