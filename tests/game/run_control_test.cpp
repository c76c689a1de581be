// The start press, the opening camera move, the run step and the tap hints,
// played on the real scene.

#include <gtest/gtest.h>

#include "engine/animator.h"
#include "engine/camera.h"
#include "engine/ui.h"
#include "game/manager.h"
#include "game/saved_keys.h"
#include "tests/game/scene_play.h"
#include "tests/support/run_game.h"

namespace vt::test {
namespace {

using Json = nlohmann::json;

// With both markers set at frame 0 the play needs no Play click, so the scripts below can send the
// start press as early as frame 3.
const std::string kPlayScreen = std::string(kBareTrack) + "0 set homescreen str homescreen\n0 set gameplaystart str gameplaystart\n";

TEST(StartPress, TheFirstPressAfterPlayStartsTheDescentAndTheRun) {
    // the Play click (5) and a press before "homescreen" is written (7) are not start presses
    ScenePlay play(std::string(kBareTrack) + "5 click PlayButton\n7 press\n20 press\n40 press\n");
    // Frame 19 is the last before the start press. The click of frame 5 and the press of frame 7
    // have been handled by then, so startPressed still being false shows that neither was taken.
    play.RunTo(19);
    Manager& m = play.manager();
    EXPECT_FALSE(m.cameraMovementManager.startPressed);
    EXPECT_TRUE(m.cameraMovementManager.limiMove);
    EXPECT_FALSE(m.logic.beforeTap);
    play.Step();  // frame 20: the start press
    EXPECT_TRUE(m.cameraMovementManager.startPressed);
    EXPECT_FALSE(m.cameraMovementManager.limiMove);
    EXPECT_TRUE(m.logic.beforeTap);
    EXPECT_TRUE(m.logic.operateTheGame);
    EXPECT_TRUE(m.logic.cameraLowerShoot);
    EXPECT_EQ(play.store().GetString(keys::kTutorial), keys::kTutorial);
    EXPECT_FALSE(play.store().HasKey(keys::kHomeButton));
    EXPECT_FALSE(m.logic.moveCondition) << "the character waits for the camera";

    // the camera comes down at cameraSpeed per scaled second until within 1 of its first shot
    Object& cam = m.mainCamera->object();
    Object& shot = *m.firstShootCameraTransform;
    // Taken before the step, so that the difference is one frame's approach: cameraSpeed times
    // 1/60 s at normal time scale, with the camera heading straight for the shot.
    float before = Distance(cam.Position(), shot.Position());
    play.Step();
    float step = before - Distance(cam.Position(), shot.Position());
    EXPECT_NEAR(step, m.cameraMovementManager.cameraSpeed / 60.0f, 1e-3f);
    ASSERT_TRUE(play.RunUntil([&] { return !m.logic.cameraLowerShoot; }, 600));
    EXPECT_LE(Distance(cam.Position(), shot.Position()), 1.0f);
    EXPECT_FALSE(m.logic.moveCondition);
    play.Step();  // the zero wait resumes in the next frame
    EXPECT_TRUE(m.logic.moveCondition);
    EXPECT_TRUE(m.logic.cameraForwardCondition);
    EXPECT_FALSE(m.playerAnimationManager.playerAnim->GetBool("run"));
    // moveCondition is already true but the run animation is still off. z is kept here because the
    // next frame has to bring both the animation and the movement.
    float z = m.playerTransform->Position().z;
    play.Step();
    EXPECT_TRUE(m.playerAnimationManager.playerAnim->GetBool("run"));
    EXPECT_GT(m.playerTransform->Position().z, z);
}

// Judges a whole run by its dumped end state and its recorded events. The end position is compared
// exactly, so the character must stop at z 100 and not a fraction past it.
TEST(StartPress, TheCharacterRunsToTheDestinationWithTheCameraFollowing) {
    GameRun run = RunGame(std::string(kBareTrack) + "5 click PlayButton\n30 press\n", {.frames = 1200});
    ASSERT_EQ(run.exitCode, 0) << run.errorOutput;
    const Json& m = run.dump["manager"];
    EXPECT_EQ(m["player"]["position"], Json::array({0.0, 0.0, 100.0}));
    EXPECT_EQ(m["gameState"], "Finish");
    EXPECT_FALSE(run.FirstEvent("gameState", {{"value", "Finish"}}).is_null());
    EXPECT_GT(m["mainCamera"]["position"][2].get<double>(), 80.0) << "the camera followed the run";
    // the run sound starts with the start press
    EXPECT_FALSE(run.FirstEvent("sound", {{"object", "RunStartup"}}).is_null());
}

TEST(StartPress, LaterPressesChangeNothing) {
    ScenePlay play(std::string(kPlayScreen) + "3 press\n");
    play.RunTo(100);
    Manager& m = play.manager();
    ASSERT_TRUE(m.logic.moveCondition);
    Manager::Logic before = m.logic;
    // The script's only press was spent in frame 3, so this one goes straight to the engine, and
    // before Step so that the coming frame handles it.
    play.engine().Post({PlatformEvent::Kind::PrimaryPress});
    play.Step();
    EXPECT_TRUE(m.cameraMovementManager.startPressed);
    EXPECT_EQ(m.logic.operateTheGame, before.operateTheGame);
    EXPECT_EQ(m.logic.cameraLowerShoot, before.cameraLowerShoot);
}

TEST(StartPress, TheOpeningMoveWaitsWhileTheCameraIsWithinTwoOfTheCharacter) {
    ScenePlay play(std::string(kPlayScreen) + "3 press\n");
    play.RunTo(2);
    Manager& m = play.manager();
    // the finish mark's height ends the start handling; keep it below the test's camera
    m.cameraMovementManager.targetTransform->SetPosition({0, -5, 95});
    Object& cam = m.mainCamera->object();
    // The play was stopped at frame 2 so that the camera is in place before the press of frame 3.
    // A distance of 1.5 is inside the limit of 2: the press is remembered in startPressed, but
    // operateTheGame stays false.
    cam.SetPosition(m.playerTransform->Position() + Vec3(0, 1.5f, 0));
    play.Step();  // the press
    EXPECT_TRUE(m.cameraMovementManager.startPressed);
    EXPECT_FALSE(m.logic.operateTheGame);
    // No second press is sent. At 2.5 the camera is past the limit, and the remembered press alone
    // starts the move.
    cam.SetPosition(m.playerTransform->Position() + Vec3(0, 2.5f, 0));
    play.Step();
    EXPECT_TRUE(m.logic.operateTheGame) << "starts in the first later frame beyond 2";
}

TEST(StartPress, WithTheDebugCameraThePressIsTakenButTheRunNeverStarts) {
    ScenePlay play(std::string(kPlayScreen) + "3 press\n");
    play.RunTo(2);
    Manager& m = play.manager();
    // Set before the press of frame 3 arrives. With the same script LaterPressesChangeNothing has
    // the character moving by frame 100, so running to 200 gives a start ample time to show.
    m.debuggingMode.debuggingMode = true;
    play.RunTo(200);
    EXPECT_TRUE(m.cameraMovementManager.startPressed);
    EXPECT_EQ(play.store().GetString(keys::kTutorial), keys::kTutorial);
    EXPECT_FALSE(m.logic.beforeTap);
    EXPECT_FALSE(m.logic.operateTheGame);
    EXPECT_FALSE(m.logic.moveCondition);
}

TEST(RunStep, RunsAtATenthOfItsSpeedInSlowMotionAndNotAtAllWhenFrozen) {
    ScenePlay play(std::string(kPlayScreen) + "3 press\n");
    Manager* m = nullptr;
    ASSERT_TRUE(play.RunUntil([&] { return (m = &play.manager())->logic.moveCondition; }, 600));
    play.Step();
    // Returns how far one frame moves the character along z. Each call steps the game, so the
    // order of the calls is part of the test.
    auto advance = [&] {
        float z = m->playerTransform->Position().z;
        play.Step();
        return m->playerTransform->Position().z - z;
    };
    EXPECT_NEAR(advance(), m->speed / 60.0f, 1e-4f);
    m->motionState = Manager::MotionState::Slow;
    play.Step();  // the motion step sets 0.1 for the next frame's dt
    // A frame is 1/60 s and slow motion scales it by 0.1, so the character covers speed / 600.
    EXPECT_NEAR(advance(), m->speed / 600.0f, 1e-4f);
    m->motionState = Manager::MotionState::Normal;
    play.Step();
    EXPECT_NEAR(advance(), m->speed / 60.0f, 1e-4f);
    // stopped by a game over (the death's own slide may move it back)
    Manager::Logic::gameOverGlobal = true;
    play.Step();
    EXPECT_LE(advance(), 1e-6f);
}

struct HintCase {
    const char* name;
    const char* world;
    int level2;
    const char* writes;  // marker the start press writes, or nullptr
};

class StartPressMarkers : public ::testing::TestWithParam<HintCase> {};

// Looks at all three markers in every case, so writing a wrong one beside the right one fails too.
// With world2 and level2 at 7, only kSawTutorial may hold its text; the other two must read as
// empty.
TEST_P(StartPressMarkers, TheStartPressAnswersTheHintOfItsLevel) {
    const HintCase& c = GetParam();
    std::string script = std::string(kPlayScreen) + "0 set world str " + c.world + "\n0 set level2 int " +
                         std::to_string(c.level2) + "\n3 press\n";
    ScenePlay play(script);
    play.RunTo(5);
    for (const char* marker : {keys::kTutorial, keys::kKeyTutorial, keys::kSawTutorial}) {
        // The null check comes first because a std::string must not be built from a null pointer.
        // A row without a marker then expects none of the three.
        bool expected = c.writes && std::string(c.writes) == marker;
        EXPECT_EQ(play.store().GetString(marker), expected ? marker : "") << marker;
    }
}

// The first field of each row becomes part of the test's name, which GoogleTest requires to be
// unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Cases, StartPressMarkers,
                         ::testing::Values(HintCase{"World1", "world1", 0, "tutorial"},
                                           HintCase{"World2KeyLevel", "world2", 0, "keytutorial"},
                                           HintCase{"World2SawLevel", "world2", 7, "sawtutorial"},
                                           HintCase{"World2OtherLevel", "world2", 3, nullptr},
                                           HintCase{"UnknownWorld", "world3", 0, nullptr}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TapHint, ShownOnWorldOneLevelOneUntilTheFirstStartPress) {
    std::string dataDir;
    {
        // kPlayScreen already sets the level to 30 at frame 0, through kBareTrack. This later line
        // has to replace it with 0 for the hint to show.
        ScenePlay play(std::string(kPlayScreen) + "0 set level int 0\n10 press\n");
        play.RunTo(9);
        Manager& m = play.manager();
        EXPECT_TRUE(m.tapToRunObject->enabled());
        EXPECT_TRUE(m.fingerTouchObjectImage->activeSelf());
        play.Step();
        EXPECT_FALSE(m.tapToRunObject->enabled());
        EXPECT_FALSE(m.fingerTouchObjectImage->activeSelf());
        play.Step();
        dataDir = play.dataDir();
    }
    // The first play's scope has ended before this one opens the same directory. The empty script
    // sets nothing, so the level and the markers can come only from what was saved.
    ScenePlay again("", dataDir);
    again.RunTo(5);
    EXPECT_FALSE(again.manager().tapToRunObject->enabled()) << "the marker keeps it hidden";

    ScenePlay level2(kPlayScreen + "0 set level int 1\n");
    level2.RunTo(5);
    EXPECT_FALSE(level2.manager().tapToRunObject->enabled());
}

TEST(BackToHome, OfferedAfterAGameOverHiddenAfterTheStartPressAndTheButtonLeadsHome) {
    std::string withButton = std::string(kPlayScreen) + "0 set homebutton str homebutton\n";
    {
        ScenePlay play(withButton + "10 press\n");
        play.RunTo(9);
        Manager& m = play.manager();
        EXPECT_TRUE(m.buttonToHome->activeSelf());
        EXPECT_TRUE(m.buttonToHomeScreenSensor->activeSelf());
        // Frame 20 is ten frames, about 0.17 s, after the press, so a delay of 0.1 s has run out.
        play.RunTo(20);  // 0.1 s after the press
        EXPECT_FALSE(m.buttonToHome->activeSelf());
        EXPECT_FALSE(m.buttonToHomeScreenSensor->activeSelf());
        EXPECT_FALSE(play.store().HasKey(keys::kHomeButton));
    }
    {
        // Play offers the button too, and deletes the marker
        ScenePlay play(std::string(kBareTrack) + "5 click PlayButton\n40 press\n");
        play.RunTo(30);
        EXPECT_TRUE(play.manager().buttonToHome->activeSelf());
        EXPECT_FALSE(play.store().HasKey(keys::kHomeButton));
        play.RunTo(60);
        EXPECT_FALSE(play.manager().buttonToHome->activeSelf());
    }
    // the press on the button is a primary press: it starts the run, and its release goes home
    // (world 2: in world 1 the finish check rewrites "worldscore1" from "score" every frame)
    GameRun run = RunGame(withButton + "0 set world str world2\n0 set highscore2 int 77\n10 click ButtonToHome\n",
                          {.frames = 40});
    ASSERT_EQ(run.exitCode, 0) << run.errorOutput;
    Json load = run.FirstEvent("sceneLoad", {{"reason", "back to the home screen"}});
    ASSERT_FALSE(load.is_null());
    // The click is scripted for frame 10, where its press starts the run; the load follows one
    // frame later, on the release.
    EXPECT_EQ(load["frame"], 11);
    EXPECT_FALSE(run.FirstEvent("sound", {{"object", "RunStartup"}}).is_null()) << "the press started the run";
    EXPECT_EQ(run.dump["manager"]["homeMenuManager"], "HomeMenu");
    EXPECT_EQ(run.dump["timeScale"], 0.0);
    EXPECT_FALSE(run.dump["store"].contains("homescreen"));
    // The 77 stored under "highscore2" at frame 0 has to arrive under "worldscore2" on the way
    // home.
    EXPECT_EQ(run.dump["store"]["worldscore2"]["value"], 77);
    EXPECT_EQ(run.dump["store"]["gameplaystart"]["value"], "gameplaystart") << "kept, but no level on the home screen";
    EXPECT_EQ(run.Events("levelBuilt").size(), 1u);
}

}  // namespace
}  // namespace vt::test
