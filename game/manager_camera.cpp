// The camera director: every move of the play screen's camera.

#include "engine/camera.h"
#include "engine/engine.h"
#include "game/manager.h"
#include "obstacles/obstacle.h"
#include "player/player.h"

namespace {
vt::Object& Node(const vt::Ref<vt::Camera>& camera) { return camera->object(); }
}  // namespace

void Manager::CameraLowerShootManager() {
    if (!logic.cameraLowerShoot) return;
    vt::Object& cam = Node(mainCamera);
    cam.SetPosition(vt::StepToward(cam.Position(), firstShootCameraTransform->Position(),
                                   cameraMovementManager.cameraSpeed * static_cast<float>(vt::Dt())));
}

// Works in two stages: a raised request starts CameraToFinish, and the transform flag which that
// sequence sets lets later calls step the camera forward. Game over stops both.
void Manager::RunCameraToFinish() {
    if (gameState == GameState::GameOver) return;
    if (logic.runCameraToFinish) {
        logic.runCameraToFinish = false;
        StartSequence(CameraToFinish());
    }
    if (logic.runCameraToFinishTransform) {
        // The step is measured in real time, so the slower rate for Slow is chosen here: over a
        // 0.02 second frame the camera moves 0.3 units instead of 0.6.
        float rate = motionState == MotionState::Slow ? 15.0f : 30.0f;
        vt::Object& cam = Node(mainCamera);
        cam.SetPosition(vt::StepToward(cam.Position(), cameraMovementManager.cameraForwardTarget->Position(),
                                       rate * static_cast<float>(vt::RealDt())));
    }
}

vt::Sequence Manager::CameraToFinish() {
    co_await vt::WaitUntil(
        [this] { return Node(mainCamera).Position().z >= cameraMode.cameraSideTransform->Position().z; });
    // Leaving side mode first stops the pull toward cameraSideTransform in CameraForwardMovement,
    // which would otherwise compete with the forward step enabled next.
    cameraMode.modeSide = false;
    logic.runCameraToFinishTransform = true;
}

// The normal follow and the side view exclude each other through managerSideSlowShootCamera: false
// allows the follow, true the look-at lock and the side step.
void Manager::CameraForwardMovement() {
    if (debuggingMode.debuggingMode || !logic.cameraForwardCondition || gameState == GameState::GameOver) return;
    vt::Object& cam = Node(mainCamera);
    if (cameraMode.modeNormal && !Obstacle::managerSideSlowShootCamera)
        cam.SetPosition(vt::StepToward(cam.Position(), cameraMovementManager.cameraForwardTarget->Position(),
                                       cameraMovementManager.cameraMovementSpeed * static_cast<float>(vt::Dt())));
    if (gameState == GameState::Finish || !Obstacle::managerSideSlowShootCamera) return;
    LockOnCameraManager();
    if (!cameraMode.modeSide) return;
    // Both motion states pass, so the side view closes in at 10 units per real second in either.
    if (motionState == MotionState::Normal || motionState == MotionState::Slow) {
        cam.SetPosition(vt::StepToward(cam.Position(), cameraMode.cameraSideTransform->Position(),
                                       10.0f * static_cast<float>(vt::RealDt())));
        logic.runCameraToFinish = true;
    }
}

void Manager::CameraDIstanceManager() {
    if (debuggingMode.debuggingMode) return;
    // Exactly 3.5 units counts as arrived. Clearing the flag also ends the side view, since
    // CameraForwardMovement checks it first.
    if (vt::Distance(Node(mainCamera).Position(), cameraMovementManager.targetTransform->Position()) <= 3.5f)
        logic.cameraForwardCondition = false;
}

void Manager::LockOnCameraManager() {
    if (debuggingMode.debuggingMode) return;
    Node(mainCamera).LookAt(cameraMovementManager.customPivot->Position(), vt::kUp);
}

void Manager::ZoomOut() {
    // The flag goes up only when the two-second wait in ZoomOutOperation ends, so calls before
    // that aim at the player again. While trapDoor is set no zoom is started.
    if (!logic.zoomOutOperation && !personPlayer->trapDoor) StartSequence(ZoomOutOperation());
}

vt::Sequence Manager::ZoomOutOperation() {
    Node(mainCamera).LookAt(playerTransform->Position(), vt::kUp);
    mainCamera->fieldOfView = 30.0f;
    co_await vt::WaitSeconds(2);
    logic.zoomOutOperation = true;
}

// The first call starts the watcher; the camera then orbits the player until the watcher sets
// conditionRotationManager, and from there steps toward cameraForwardTarget.
void Manager::FinishAction() {
    if (!logic.getCurrentCameraPos) {
        logic.getCurrentCameraPos = true;
        StartSequence(StopCameraOnFinished());
    }
    vt::Object& cam = Node(mainCamera);
    if (!logic.conditionRotationManager) {
        vt::Vec3 player = playerTransform->Position();
        vt::Vec3 axis(0, player.y - 1.0f, 0);
        cam.RotateAround(player, axis, -(cameraMovementManager.cameraRotationSpeed * static_cast<float>(vt::Dt())));
    } else {
        cam.SetPosition(vt::StepToward(cam.Position(), cameraMovementManager.cameraForwardTarget->Position(),
                                       cameraMovementManager.cameraMovementSpeed * static_cast<float>(vt::Dt())));
    }
}

vt::Sequence Manager::StopCameraOnFinished() {
    logic.conditionRotationManager = false;
    co_await vt::WaitUntil([this] {
        // With the near position at x = -4, the orbit ends as soon as the camera's x is -1 or
        // less.
        return Node(mainCamera).Position().x <= cameraMovementManager.cameraNearPosShootPlayer->Position().x + 3.0f;
    });
    logic.conditionRotationManager = true;
}
