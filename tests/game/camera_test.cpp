// The camera director on the real scene: follow, stop at the finish mark,
// side shot and chase, game-over zoom and the finish orbit.

#include <gtest/gtest.h>

#include "engine/camera.h"
#include "game/manager.h"
#include "obstacles/obstacle.h"
#include "player/player.h"
#include "tests/game/scene_play.h"

namespace vt::test {
namespace {

const std::string kRun = std::string(kBareTrack) + "0 set homescreen str homescreen\n0 set gameplaystart str gameplaystart\n3 press\n";

// Plays until the opening move has handed over to the run.
Manager& RunUntilRunning(ScenePlay& play) {
    EXPECT_TRUE(play.RunUntil([&] { return play.manager().logic.moveCondition; }, 600));
    return play.manager();
}

TEST(CameraDirector, FollowsForwardAndStopsWithinThreeAndAHalfOfTheFinishMark) {
    ScenePlay play(kRun);
    Manager& m = RunUntilRunning(play);
    Object& cam = m.mainCamera->object();
    Vec3 target = m.cameraMovementManager.cameraForwardTarget->Position();
    float before = Distance(cam.Position(), target);
    play.Step();
    EXPECT_NEAR(before - Distance(cam.Position(), target), m.cameraMovementManager.cameraMovementSpeed / 60.0f, 1e-3f);
    ASSERT_TRUE(play.RunUntil([&] { return !m.logic.cameraForwardCondition; }, 2000));
    EXPECT_LE(Distance(cam.Position(), m.cameraMovementManager.targetTransform->Position()), 3.5f + 0.2f);
}

TEST(CameraDirector, SideShotSwingsAtRealTimeSpeedThenChasesAhead) {
    ScenePlay play(kRun);
    Obstacle::managerSideSlowShootCamera = true;  // requested earlier in the process
    Manager& m = RunUntilRunning(play);
    Object& cam = m.mainCamera->object();
    Vec3 start = cam.Position();
    m.motionState = Manager::MotionState::Slow;
    play.Step();  // the motion step sets 0.1 for the following frames
    Vec3 side = m.cameraMode.cameraSideTransform->Position();
    float before = Distance(cam.Position(), side);
    play.Step();
    float moved = before - Distance(cam.Position(), side);
    EXPECT_NEAR(moved, 10.0f / 60.0f, 0.03f) << "real-time speed even in slow motion";
    EXPECT_NE(cam.Position().x, start.x) << "no forward follow while the side shot is requested";
    // looks at the custom pivot
    Vec3 toPivot = glm::normalize(m.cameraMovementManager.customPivot->Position() - cam.Position());
    EXPECT_GT(glm::dot(cam.Forward(), toPivot), 0.999f);
    ASSERT_TRUE(play.RunUntil([&] { return m.logic.runCameraToFinishTransform; }, 2000));
    EXPECT_FALSE(m.cameraMode.modeSide);
    float z = cam.Position().z;
    play.Step();
    EXPECT_GT(cam.Position().z, z) << "the chase runs toward the forward target";
}

TEST(CameraDirector, WithoutModeSideARequestOnlyTurnsTheCamera) {
    ScenePlay play(kRun);
    Obstacle::managerSideSlowShootCamera = true;
    play.Step();
    Manager& m = play.manager();
    m.cameraMode.modeSide = false;
    RunUntilRunning(play);
    Object& cam = m.mainCamera->object();
    Vec3 p = cam.Position();
    play.RunTo(play.frame() + 30);
    EXPECT_EQ(cam.Position(), p);
    EXPECT_FALSE(m.logic.runCameraToFinish);
    EXPECT_FALSE(m.logic.runCameraToFinishTransform);
}

TEST(CameraDirector, GameOverZoomsOnTheCharacterUnlessATrapDoorTookIt) {
    for (bool trapDoor : {false, true}) {
        ScenePlay play(kRun);
        Manager& m = RunUntilRunning(play);
        m.personPlayer->trapDoor = trapDoor;
        float fov = m.mainCamera->fieldOfView;
        Manager::Logic::gameOverGlobal = true;
        play.RunTo(play.frame() + 3);
        if (trapDoor) {
            EXPECT_EQ(m.mainCamera->fieldOfView, fov);
            continue;
        }
        EXPECT_EQ(m.mainCamera->fieldOfView, 30.0f);
        Object& cam = m.mainCamera->object();
        Vec3 toPlayer = glm::normalize(m.playerTransform->Position() - cam.Position());
        EXPECT_GT(glm::dot(cam.Forward(), toPlayer), 0.999f);
        EXPECT_FALSE(m.logic.zoomOutOperation);
        play.RunTo(play.frame() + 125);
        EXPECT_TRUE(m.logic.zoomOutOperation) << "after 2 scaled seconds";
    }
}

TEST(CameraDirector, FinishOrbitTurnsAboutTheCharacterThenMovesOn) {
    ScenePlay play(kRun);
    Manager& m = RunUntilRunning(play);
    ASSERT_TRUE(play.RunUntil([&] { return m.gameState == Manager::GameState::Finish; }, 2000));
    play.Step();
    EXPECT_TRUE(m.logic.getCurrentCameraPos);
    Object& cam = m.mainCamera->object();
    float x = cam.Position().x;
    play.Step();
    EXPECT_LT(cam.Position().x, x) << "the orbit swings the camera toward negative x";
    ASSERT_TRUE(play.RunUntil([&] { return m.logic.conditionRotationManager; }, 2000));
    EXPECT_LE(cam.Position().x, m.cameraMovementManager.cameraNearPosShootPlayer->Position().x + 3.0f);
}

TEST(CameraDirector, DebugCameraStopsTheFollowButNotTheDescent) {
    ScenePlay play(kRun);
    play.RunTo(2);
    Manager& m = play.manager();
    // the press is taken, but the debug camera keeps the opening move from starting
    m.debuggingMode.debuggingMode = true;
    m.logic.cameraLowerShoot = true;
    Object& cam = m.mainCamera->object();
    Vec3 p = cam.Position();
    play.Step();
    EXPECT_NE(cam.Position(), p) << "the descent moves the camera";
    m.logic.cameraLowerShoot = false;
    m.logic.cameraForwardCondition = true;
    p = cam.Position();
    play.RunTo(play.frame() + 10);
    EXPECT_EQ(cam.Position(), p) << "the forward follow stands still";
}

}  // namespace
}  // namespace vt::test
