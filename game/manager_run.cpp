// The start press, the opening camera move, the run step and the tap hints.

#include "engine/animator.h"
#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/ui.h"
#include "game/manager.h"
#include "game/saved_keys.h"
#include "levels/level_generator.h"
#include "presentation/sound_manager.h"

using vt::Store;

// limiMove is true while the camera rests. The start press clears it, which lets the lower half
// run on this and later calls until the camera has come down to the target height. startPressed
// then keeps further presses from starting the move again.
void Manager::StartCameraAngleChange() {
    CameraMovementManager& cm = cameraMovementManager;
    if (engine().primaryPressed() && cm.limiMove && !cm.startPressed && keys::Has(keys::kHomeScreen)) {
        TapToRunObjectWhileClickManager();
        cm.startPressed = true;
        cm.limiMove = false;
        soundManager->StartupRun();
    }
    if (cm.limiMove) return;
    if (!debuggingMode.debuggingMode) {
        logic.beforeTap = true;
        float distance = vt::Distance(mainCamera->object().Position(), playerTransform->Position());
        // A camera 5 units from the player starts the sequence, one 1.5 units away does not.
        // operateTheGame is set first, so later calls cannot start a second one.
        if (distance > 2.0f && !logic.cameraFollowControl && !logic.operateTheGame) {
            logic.operateTheGame = true;
            StartSequence(CameraOperationAndThenMove());
        }
    }
    vt::Camera* sceneCamera = engine().mainCamera();
    if (sceneCamera && sceneCamera->object().Position().y <= cm.targetTransform->Position().y) cm.limiMove = true;
}

// Raises cameraLowerShoot and waits until the camera is within 1 unit of the first shoot position.
// Only then does moveCondition let PlayerMovement run, so the player stands still during the
// opening move.
vt::Sequence Manager::CameraOperationAndThenMove() {
    logic.cameraLowerShoot = true;
    co_await vt::WaitUntil([this] {
        return vt::Distance(mainCamera->object().Position(), firstShootCameraTransform->Position()) <= 1.0f;
    });
    logic.cameraLowerShoot = false;
    co_await vt::WaitSeconds(0);
    logic.moveCondition = true;
    logic.cameraForwardCondition = true;
}

void Manager::PlayerMovement() {
    if (!logic.moveCondition || gameState == GameState::GameOver) return;
    playerAnimationManager.playerAnim->SetBool("run", true);
    // Scaling by the frame time keeps the pace independent of frame rate: speed 4 and a frame of
    // 0.02 seconds give a step of 0.08 units.
    playerTransform->SetPosition(vt::StepToward(playerTransform->Position(), destinationTransform->Position(),
                                                speed * static_cast<float>(vt::Dt())));
}

// Runs on the start press and records the hints as seen. The world 2 level indices 0 and 7 must
// match those in LevelGenerator::TutorialManagerWorld2, or a hint would keep coming back.
void Manager::TapToRunObjectWhileClickManager() {
    StartSequence(ButtonToHomeManager());
    Store().DeleteKey(keys::kHomeButton);
    if (keys::IsWorld1()) {
        tapToRunObject->SetEnabled(false);
        fingerTouchObjectImage->SetActive(false);
        keys::SetMarker(keys::kTutorial);
        return;
    }
    if (keys::IsWorld2()) {
        int32_t level2 = levelGenerator->objectManagerment.currentLevel2;
        if (level2 == 0) keys::SetMarker(keys::kKeyTutorial);
        if (level2 == 7) keys::SetMarker(keys::kSawTutorial);
    }
}

// The buttons stay hidden because the caller deletes the home-button marker right after starting
// this; otherwise HomeButtonManager would show them again.
vt::Sequence Manager::ButtonToHomeManager() {
    co_await vt::WaitSeconds(0.1);
    buttonToHome->SetActive(false);
    buttonToHomeScreenSensor->SetActive(false);
}

void Manager::TapToRunWhenOnLevel1() {
    if (keys::TextIs(keys::kTutorial, "") && levelGenerator->objectManagerment.currentLevel == 0 &&
        keys::IsWorld1()) {
        tapToRunObject->SetEnabled(true);
        fingerTouchObjectImage->SetActive(true);
    }
}

void Manager::HomeButtonManager() {
    if (keys::Has(keys::kHomeButton) && gameState != GameState::GameOver) {
        buttonToHome->SetActive(true);
        buttonToHomeScreenSensor->SetActive(true);
    }
}
