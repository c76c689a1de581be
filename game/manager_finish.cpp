// Level finish and advance: the last-obstacle watch, the level counter, the
// celebration, the next-level press, the fade to black and the load.

#include <cmath>

#include "engine/animator.h"
#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/ui.h"
#include "game/manager.h"
#include "game/saved_keys.h"
#include "levels/level_generator.h"
#include "obstacles/obstacle.h"
#include "presentation/sound_manager.h"

using vt::Store;

namespace {
// The interface is laid out for a portrait 1080x1920 screen.
constexpr float kViewAspect = 1080.0f / 1920.0f;

// The world point of a view point (0..1 across, 0..1 up) at `distance` in
// front of the camera.
vt::Vec3 ViewToWorld(const vt::Camera& camera, float u, float v, float distance) {
    const vt::Object& o = camera.object();
    // The field of view is the full vertical angle in degrees, so its half gives the half height:
    // 60 degrees at distance 1 gives about 0.577, and the portrait aspect makes the half width
    // about 0.325.
    float halfHeight = distance * std::tan(camera.fieldOfView * 0.5f * 3.14159265358979f / 180.0f);
    float halfWidth = halfHeight * kViewAspect;
    // The factors v * 2 - 1 and u * 2 - 1 turn 0..1 into -1..1, so (0, 1) is the top left corner
    // and (0.5, 0.5) the point straight ahead.
    return o.Position() + o.Forward() * distance + o.Up() * ((v * 2 - 1) * halfHeight) +
           o.Right() * ((u * 2 - 1) * halfWidth);
}
}  // namespace

void Manager::BackNormalBeforeFinish() {
    if (logic.backNormalToFinish) return;
    logic.backNormalToFinish = true;
    StartSequence(WaitFinish());
}

vt::Sequence Manager::WaitFinish() {
    // The sign is static, so a true value left from an earlier level would end this wait at once;
    // it has to be false when the level starts.
    co_await vt::WaitUntil([] { return Obstacle::lastObstacleSign; });
    motionState = MotionState::Normal;
    RunCameraToFinish();
}

void Manager::ApplyToNextLevel() {
    if (logic.applyLevelCondition) return;
    logic.applyLevelCondition = true;
    auto& counters = levelGenerator->objectManagerment;
    if (keys::IsWorld1()) {
        counters.currentLevel += 1;
        Store().SetInt(keys::kLevel, counters.currentLevel);
    } else {
        counters.currentLevel2 += 1;
        Store().SetInt(keys::kLevel2, counters.currentLevel2);
    }
}

void Manager::RandomAnimationSetter() {
    if (!logic.animationPlayRandom) return;
    logic.animationPlayRandom = false;
    static const char* const kPoses[] = {"celebrate", "celebrate2", "celebrate3"};
    int32_t draw = vt::RandomInt(0, 4);
    // A draw of 3 or more picks no pose and leaves the run animation as it is.
    if (draw < 3) {
        playerAnimationManager.playerAnim->SetBool("run", false);
        playerAnimationManager.playerAnim->SetBool(kPoses[draw], true);
    }
}

void Manager::CelebrationManagerOperation() {
    if (!logic.conditionRotationManager) return;
    CelebrationManager& c = celebrationManager;
    // With an interval of 1 and frames of 0.25 seconds, four calls count up from 0 and the fifth
    // spawns.
    if (c.startCelebrationTimerSpawn < c.intervalCelebrationTimerSpawn) {
        c.startCelebrationTimerSpawn += static_cast<float>(vt::Dt());
        return;
    }
    // The timer restarts before the camera check, so a call without a camera skips this round and
    // the next try comes a full interval later.
    c.startCelebrationTimerSpawn = 0;
    int32_t which = vt::RandomInt(0, 5);
    vt::Camera* camera = engine().mainCamera();
    if (!camera) return;
    vt::Vec3 left = ViewToWorld(*camera, 0, 1, camera->nearClip);
    vt::Vec3 right = ViewToWorld(*camera, 1, 1, camera->nearClip);
    // Picks a random point along the top edge of the view, at the near clip distance.
    vt::Vec3 spawn = vt::Blend(left, right, vt::Random01());
    vt::Quat none(1, 0, 0, 0);
    engine().Clone(*c.celebrationManagers[which], &spawn, &none);
    // The burst around the player accompanies the first celebration alone; later rounds stop here.
    if (logic.spawnParticleRender) return;
    logic.spawnParticleRender = true;
    engine().Clone(*particleSystemOne, &spawn, &none);
    vt::Vec3 p = playerTransform->Position();
    float rY = vt::RandomFloat(p.y - 5, p.y + 5);
    float rX = vt::RandomFloat(p.x - 2, p.x + 2);
    vt::Vec3 spots[] = {{p.x, p.y + 5, p.z}, {p.x, rY, p.z}, {rX, p.y, p.z}, {rX, p.y, p.z}};
    for (vt::Vec3& s : spots) engine().Clone(*particleSystemTwo, &s, &none);
}

void Manager::NextLevelOperationManager() {
    if (!finishButtonObject->ActiveInHierarchy() || !engine().primaryPressed()) return;
    soundManager->ButtonPressed();
    keys::SetMarker(keys::kHomeButton);
    gameState = GameState::Restart;
    finishButtonObject->SetActive(false);
    if (!keys::IsWorld1() && !keys::IsWorld2()) return;
    // ApplyToNextLevel must already have raised this number. Levels count from 0, so finishing the
    // level shown as 3 stores 3 and asks for an interstitial, while finishing the one shown as 4
    // stores 4 and goes straight to the fade.
    int32_t level = keys::GetInt(keys::IsWorld1() ? keys::kLevel : keys::kLevel2);
    if (level % 3 == 0) {
        Logic::intertitialLoad = true;
        engine().events().Emit("interstitialRequest", {{"reason", "finish"}, {"level", level}});
    } else {
        logic.fadeOutOperation = true;
    }
}

void Manager::FadeoutOperation() {
    if (!logic.fadeOutOperation) return;
    logic.fadeOutOperation = false;
    StartSequence(FadeOutManager());
}

vt::Sequence Manager::FadeOutManager() {
    for (int step = 0; step < 5; ++step) {
        co_await vt::WaitRealSeconds(0.001);
        // Five steps of 0.2 take an alpha of 0 to 1; the check below allows 1e-5 because float
        // sums may fall just short.
        fadeOutBlackOperation->alpha += 0.2f;
    }
    co_await vt::WaitRealSeconds(0.3);
    co_await vt::WaitUntil([this] { return fadeOutBlackOperation->alpha >= 1.0f - 1e-5f; });
    engine().LoadScene("next level after fade");
}

void Manager::SetUnlockScoreEachFinish() {
    if (keys::IsWorld1()) Store().SetInt(keys::kWorldScore1, keys::GetInt(keys::kScore));
}

void Manager::NewWorldCheckManagerWhenFinish() {
    // Exactly 150 is not enough; 151 sets the marker.
    if (keys::GetInt(keys::kWorldScore1) > 150) keys::SetMarker(keys::kWorld2Open);
}

void Manager::CurrentLevelManager() {
    const auto& counters = levelGenerator->objectManagerment;
    levelText->text = std::to_string((keys::IsWorld1() ? counters.currentLevel : counters.currentLevel2) + 1);
}

void Manager::NextLevelOperation() {
    auto& counters = levelGenerator->objectManagerment;
    if (keys::IsWorld1())
        counters.currentLevel += 1;
    else
        counters.currentLevel2 += 1;
    // Both counters are written back although just one was raised, so the other world's key
    // receives the number held in memory.
    Store().SetInt(keys::kLevel, counters.currentLevel);
    Store().SetInt(keys::kLevel2, counters.currentLevel2);
    gameState = GameState::Restart;
    finishButtonObject->SetActive(false);
    FadeoutOperation();
}
