// The camera director on the real scene: follow, stop at the finish mark,
// side shot and chase, game-over zoom and the finish orbit.

#include <gtest/gtest.h>

#include <functional>

#include "engine/camera.h"
#include "engine/camera_view.h"
#include "engine/mesh_renderer.h"
#include "game/manager.h"
#include "obstacles/obstacle.h"
#include "player/player.h"
#include "tests/game/scene_play.h"

namespace vt::test {
namespace {

// The first mesh, if any, that stands between the camera and a point: the
// segment against each mesh's unit shape in the mesh's own space. The
// character's own meshes and the celebration's copies (falling through the
// view by design) do not count.
const Object* MeshInTheWay(Engine& engine, const Object& player, Vec3 eye, Vec3 point) {
    std::function<const Object*(Object&)> walk = [&](Object& o) -> const Object* {
        if (o.destroyPending() || !o.ActiveInHierarchy() || &o == &player || o.name.str().rfind("Celebration", 0) == 0)
            return nullptr;
        if (const auto* mesh = o.Get<MeshRenderer>(); mesh && mesh->enabled() && mesh->shape != MeshRenderer::Shape::Plane) {
            glm::mat4 toLocal = glm::inverse(o.WorldMatrix());
            Vec3 a(toLocal * Vec4(eye, 1)), b(toLocal * Vec4(point, 1));
            Vec3 half(0.5f);
            if (mesh->shape == MeshRenderer::Shape::Capsule || mesh->shape == MeshRenderer::Shape::Cylinder) half.y = 1;
            float enter = 0, leave = 1;
            for (int i = 0; i < 3 && enter <= leave; ++i) {
                float d = b[i] - a[i];
                if (std::abs(d) < 1e-6f) {
                    if (std::abs(a[i]) > half[i]) leave = -1;
                    continue;
                }
                float t0 = (-half[i] - a[i]) / d, t1 = (half[i] - a[i]) / d;
                enter = std::max(enter, std::min(t0, t1));
                leave = std::min(leave, std::max(t0, t1));
            }
            if (enter <= leave) return &o;
        }
        for (Object* c : o.children())
            if (const Object* hit = walk(*c)) return hit;
        return nullptr;
    };
    for (Object* root : engine.roots())
        if (const Object* hit = walk(*root)) return hit;
    return nullptr;
}

const std::string kRun = std::string(kBareTrack) + "0 set homescreen str homescreen\n0 set gameplaystart str gameplaystart\n3 press\n";

// Plays until the opening move has handed over to the run.
Manager& RunUntilRunning(ScenePlay& play) {
    EXPECT_TRUE(play.RunUntil([&] { return play.manager().logic.moveCondition; }, 600));
    return play.manager();
}

TEST(CameraDirector, FollowsForwardAndStopsWithinThreeAndAHalfOfTheFinishMark) {
    ScenePlay play(kRun);
    Manager& m = RunUntilRunning(play);
    // The scene's forward target rides with the character; a fixed one near
    // the finish mark shows where the follow stops.
    Object& target = *m.cameraMovementManager.cameraForwardTarget;
    target.SetParent(nullptr);
    target.SetPosition(m.cameraMovementManager.targetTransform->Position() + Vec3(0, 1, -3));
    Object& cam = m.mainCamera->object();
    float before = Distance(cam.Position(), target.Position());
    play.Step();
    EXPECT_NEAR(before - Distance(cam.Position(), target.Position()),
                m.cameraMovementManager.cameraMovementSpeed / 60.0f, 1e-3f);
    ASSERT_TRUE(play.RunUntil([&] { return !m.logic.cameraForwardCondition; }, 2000));
    EXPECT_LE(Distance(cam.Position(), m.cameraMovementManager.targetTransform->Position()), 3.5f + 0.7f);
}

TEST(CameraDirector, SideShotSwingsAtRealTimeSpeedThenChasesAhead) {
    ScenePlay play(kRun);
    Obstacle::managerSideSlowShootCamera = true;  // requested earlier in the process
    play.Step();
    Manager& m = play.manager();
    // a side-shot node ahead of the first shot, so that the swing lasts
    m.cameraMode.cameraSideTransform->SetLocalPosition(m.firstShootCameraTransform->localPosition() + Vec3(4, -1, 3));
    RunUntilRunning(play);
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
    Vec3 target = m.cameraMovementManager.cameraForwardTarget->Position();
    float before2 = Distance(cam.Position(), target);
    play.Step();
    EXPECT_LT(Distance(cam.Position(), m.cameraMovementManager.cameraForwardTarget->Position()), before2)
        << "the chase runs toward the forward target";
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
    // The orbit alone: no follow pulling the camera back, and an end point
    // the orbit has to travel to.
    m.cameraMovementManager.cameraMovementSpeed = 0;
    Object& near = *m.cameraMovementManager.cameraNearPosShootPlayer;
    near.SetParent(nullptr);
    near.SetPosition(m.playerTransform->Position() + Vec3(-8, 0, 0));
    play.Step();
    EXPECT_TRUE(m.logic.getCurrentCameraPos);
    Object& cam = m.mainCamera->object();
    Vec3 player = m.playerTransform->Position();
    float x = cam.Position().x;
    float radius = glm::length(Vec2(cam.Position().x - player.x, cam.Position().z - player.z));
    play.Step();  // the orbit turns about where the character stood before its run step
    EXPECT_LT(cam.Position().x, x) << "the orbit swings the camera toward negative x";
    EXPECT_NEAR(glm::length(Vec2(cam.Position().x - player.x, cam.Position().z - player.z)), radius, 0.05f)
        << "about the character";
    EXPECT_FALSE(m.logic.conditionRotationManager);
    near.SetPosition(Vec3(cam.Position().x + 10, 0, 0));
    play.Step();
    EXPECT_TRUE(m.logic.conditionRotationManager) << "the orbit ends once the camera is left of the end point + 3";
    m.cameraMovementManager.cameraMovementSpeed = 100;  // faster than the run
    Vec3 target = m.cameraMovementManager.cameraForwardTarget->Position();
    float before = Distance(cam.Position(), target);
    play.Step();
    EXPECT_LT(Distance(cam.Position(), m.cameraMovementManager.cameraForwardTarget->Position()), before)
        << "then it moves on toward the forward target";
}

// The finish of a real level completes with the scene's own camera nodes,
// in the process's first level (the side shot starts in it) and in a later
// one (it has already been requested): the orbit ends, the celebration
// objects fall and the burst is spawned.
class RealFinish : public ::testing::TestWithParam<bool> {};

TEST_P(RealFinish, OrbitEndsAndTheCelebrationAndBurstAppear) {
    const bool sideShotBefore = GetParam();
    const std::string level = "0 set world str world1\n0 set level int 0\n0 set tutorial str tutorial\n"
                              "0 set homescreen str homescreen\n0 set gameplaystart str gameplaystart\n";
    bool won = false;
    for (int press = 20; press <= 240 && !won; press += 20) {
        ScenePlay play(level + std::to_string(press) + " press\n");
        if (sideShotBefore) Obstacle::managerSideSlowShootCamera = Obstacle::motionRotateOnce = true;
        play.Step();
        Manager& m = play.manager();
        if (!play.RunUntil([&] { return m.gameState != Manager::GameState::Play || play.engine().sceneLoads() > 1; },
                           9000) ||
            m.gameState != Manager::GameState::Finish)
            continue;
        won = true;
        EXPECT_TRUE(Obstacle::managerSideSlowShootCamera) << "the level had its close approach";
        ASSERT_TRUE(play.RunUntil([&] { return m.logic.spawnParticleRender; }, 240)) << "press " << press;
        EXPECT_TRUE(m.logic.conditionRotationManager);
        play.RunTo(play.frame() + 60);
        int celebrations = 0, bursts = 0;
        std::function<void(Object&)> count = [&](Object& o) {
            if (o.destroyPending()) return;
            if (o.name.str().rfind("Celebration", 0) == 0) ++celebrations;
            if (o.name == "FinishBurstOne" || o.name == "FinishBurstTwo") ++bursts;
            for (Object* c : o.children()) count(*c);
        };
        for (Object* root : play.engine().roots()) count(*root);
        EXPECT_GE(celebrations, 3) << "one falls every spawn interval";
        EXPECT_EQ(bursts, 5) << "one burst of the first kind and four of the second";

        // the celebration is seen: the character inside the portrait view,
        // and nothing of the finish scenery between the camera and it
        Camera& camera = *m.mainCamera;
        const CameraView view = MakeCameraView(camera, 540.0f / 960.0f);
        Object& player = *m.playerTransform;
        for (float height : {0.2f, 1.0f, 1.9f}) {
            Vec3 point = player.Position() + Vec3(0, height, 0);
            bool front = false;
            Vec3 ndc = WorldToScreen(view, point, &front);
            EXPECT_TRUE(front && std::abs(ndc.x) < 0.9f && std::abs(ndc.y) < 0.9f) << "height " << height;
            const Object* hit = MeshInTheWay(play.engine(), player, camera.object().Position(), point);
            EXPECT_EQ(hit, nullptr) << "height " << height << " hidden by " << (hit ? hit->name.str() : "");
        }
    }
    EXPECT_TRUE(won) << "no press moment of world 1's first level reached the finish";
}

INSTANTIATE_TEST_SUITE_P(SideShot, RealFinish, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "RequestedBefore" : "FirstLevelOfTheProcess"; });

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
