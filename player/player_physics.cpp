// The physics tick: the death variants, the start of the electric hit and the
// bumper launch; and the two timed sequences of a death.

#include "engine/animator.h"
#include "engine/body.h"
#include "engine/camera.h"
#include "engine/effects.h"
#include "engine/engine.h"
#include "engine/mesh_renderer.h"
#include "game/manager.h"
#include "obstacles/obstacle.h"
#include "player/player.h"
#include "player/player_side_fall.h"

namespace {
// Launch of a bumper: forward speed while rising, the upward push per step
// while below the ceiling, and the pull back once above it.
constexpr float kLaunchForwardSpeed = 50;
constexpr float kLaunchLift = 1200;
constexpr float kLaunchPullDown = 41;
}  // namespace

// Counts the step first: touches are stamped with this count, and one with an older stamp is
// reported as ended. An electric hit sets gameOverGlobal only when its sequence finishes, so by
// itself it reaches DeathTick about 5.5 s (3 + 0.5 + 2) after it starts.
void Player::OnPhysics() {
    ++physicsSteps_;
    if (Manager::Logic::gameOverGlobal) DeathTick();
    if (electricityMode) {
        electricityMode = false;
        StartSequence(ElectricHitEffect());
    }
    if (bumperHit) BumperTick();
}

// Runs on every physics step while gameOverGlobal is set. hitOperation and deathReported_ limit
// the timer and the event to the first such step; poses and slides are applied again on each step
// until UnitlDieManager sets condition.
void Player::DeathTick() {
    vt::Animator& anim = *manager->playerAnimationManager.playerAnim;
    if (!hitOperation) {
        hitOperation = true;
        StartSequence(UnitlDieManager());
    }
    // The event keeps the flags of this first step: a side or knife flag set later can still
    // change the pose, but not the reported variant.
    if (!deathReported_) {
        deathReported_ = true;
        engine().events().Emit("death", {{"variant", DeathVariant()},
                                         {"electric", electrocuted_},
                                         {"bumper", downMotionBumper}});
    }
    const float step = static_cast<float>(vt::FixedDt());
    const bool side = PlayerSideFall::leftSide || PlayerSideFall::rightSide;
    auto showPieces = [this](vt::ObjectRef& pieces) {
        pieces->SetActive(true);
        cube001->SetActive(false);
    };
    if (!condition) {
        if (chainsawMode) {
            showPieces(chainsawAnimationObjects);
        } else if (!side) {
            anim.SetBool("run", false);
            anim.SetBool("fall", true);
        }
        if (trapDoor) {
            // At 5 units per second over the 0.8 s window the character sinks about 4 units; the
            // other falls move at 1 unit per second, about 0.8 in all.
            object().Translate(vt::Vec3(0, -5 * step, 0));
            anim.SetBool("run", false);
            anim.SetBool("fall", true);
        } else {
            if (knifeMode) {
                if (!chainsawMode) showPieces(knifeAnimationObjects);
            } else if (!side) {
                anim.SetBool("run", false);
                anim.SetBool("fall", true);
                object().Translate(vt::Vec3(0, 0, -1 * step));
            }
            if (side) {
                if (knifeMode) {
                    if (!chainsawMode) showPieces(knifeAnimationObjects);
                } else if (PlayerSideFall::leftSide) {
                    // leftSide is tested first, so with both flags set the character takes the
                    // left fall, toward +x.
                    anim.SetBool("run", false);
                    anim.SetBool("fallsideleft", true);
                    object().Translate(vt::Vec3(1 * step, 0, 0));
                } else {
                    anim.SetBool("run", false);
                    anim.SetBool("fallsideright", true);
                    object().Translate(vt::Vec3(-1 * step, 0, 0));
                }
            }
        }
    }
    // Outside the condition block, so the trails are still switched off once the 0.8 s are over.
    for (size_t i = 0; i < customPivotRenderer.size(); ++i) SetTrail(i, false);
}

// Runs on each step until a first road touch clears bumperHit. With a ceiling of 21, a rising
// character at 20.9 gets the lift, at 21.3 it gets the pull and downMotionBumper latches, and back
// at 20.9 neither branch applies, so it is not launched again.
void Player::BumperTick() {
    manager->logic.moveCondition = false;
    manager->motionState = Manager::MotionState::Normal;
    manager->logic.cameraForwardCondition = false;
    vt::Camera& camera = *manager->mainCamera;
    camera.object().LookAt(object().Position());
    camera.fieldOfView = 100;
    float y = object().Position().y;
    if (y < upLimitBumper && !downMotionBumper) {
        // Overwriting the velocity drops the vertical speed left from the previous step, so the
        // lift does not build up from step to step.
        thisRb->velocity = vt::Vec3(0, 0, kLaunchForwardSpeed);
        thisRb->AddForce(vt::Vec3(0, kLaunchLift, 0));
    } else if (y > upLimitBumper) {
        downMotionBumper = true;
        thisRb->AddForce(vt::Vec3(0, -kLaunchPullDown, 0));
    }
}

vt::Sequence Player::UnitlDieManager() {
    condition = false;
    co_await vt::WaitSeconds(0.8);
    condition = true;
}

vt::Sequence Player::ElectricHitEffect() {
    // Keeps its own reference, because another electric touch can replace electricityObstacle
    // during the waits; it is tested again after each wait.
    vt::Ref<Obstacle> henge = electricityObstacle;
    vt::Animator& anim = *manager->playerAnimationManager.playerAnim;
    engine().events().Emit("electricHit");
    manager->logic.moveCondition = false;
    manager->logic.cameraForwardCondition = false;
    manager->gameState = Manager::GameState::GameOver;
    if (vt::Camera* camera = engine().mainCamera()) camera->object().LookAt(object().Position());
    manager->mainCamera->fieldOfView = 35;
    anim.SetBool("run", false);
    anim.SetBool("fall", false);
    manager->motionState = Manager::MotionState::Normal;
    manager->gameState = Manager::GameState::Restart;
    anim.speed = 5;
    if (henge) henge->electricHenge = false;  // the henge freezes
    co_await vt::WaitSeconds(3);

    if (henge) {
        henge->electricHenge = true;
        henge->electricity = Obstacle::Electricity::Unvisible;
    }
    anim.speed = 1;
    anim.SetBool("fall", true);
    smokeObject->SetActive(true);
    co_await vt::WaitSeconds(0.5);

    electricalEffects = false;
    for (auto& mesh : skinnedMeshRenderer)
        if (mesh) mesh->color = vt::Color{0, 0, 0, 1};
    if (henge) henge->electricHenge = false;
    if (vantrelManSkinnedMeshRender->enabled()) vantrelManSkinnedMeshRender->color = vt::Color{0, 0, 0, 1};
    co_await vt::WaitSeconds(2);

    // Has to be set by the time DeathTick first runs, as the death is reported once. If something
    // else ends the run during the waits, the event says electric is false.
    electrocuted_ = true;
    Manager::Logic::gameOverGlobal = true;
}
