// Score of the level, the world's running total, the score pops, the finish
// tally and the leaderboard.

#include "engine/animator.h"
#include "engine/camera.h"
#include "engine/effects.h"
#include "engine/engine.h"
#include "engine/mesh_renderer.h"
#include "engine/ui.h"
#include "game/manager.h"
#include "game/saved_keys.h"
#include "levels/level_generator.h"
#include "presentation/sound_manager.h"

using vt::Store;

void Manager::LoadScore() {
    const auto& counters = levelGenerator->objectManagerment;
    if (keys::IsWorld1())
        gameStatus.globalScore = counters.currentLevel >= 1 ? Store().GetInt(keys::kScore) : 0;
    else
        gameStatus.globalScore = counters.currentLevel2 >= 1 ? Store().GetInt(keys::kScore2) : 0;
}

void Manager::TotalScoreGameplayManager() { totalScoreText->text = std::to_string(gameStatus.globalScore); }

void Manager::TotalScoreGameplayOnPlay() {
    totalScoreText->text = std::to_string(gameStatus.globalScore + gameStatus.scoreIncrement);
}

void Manager::AnimationManager() {
    vt::Camera* camera = engine().mainCamera();
    if (gameState != GameState::Finish) {
        if (logic.executeAnimation) return;
        logic.executeAnimation = true;
        vt::Vec3 at = disableMeshObjectText->localPosition();
        vt::Object* pop = engine().Clone(*meshObject, &at);
        if (!pop) {
            logic.executeAnimation = false;
            return;
        }
        pop->SetLocalScale(vt::Vec3(0.2f));
        logic.meshCloneObject = pop;
        gameStatus.score += 1;
        pop->SetParent(&*playerTransform, true);
        if (auto* text = pop->GetInChildren<vt::Text3D>(true)) text->text = " +1 ";
        if (camera) {
            vt::Object& cam = camera->object();
            pop->LookAt(pop->Position() + cam.Forward(), cam.Up());
            vt::Object& mesh = *scoreManagerTotal.scoreMeshTransform;
            mesh.LookAt(mesh.Position() + cam.Forward(), cam.Up());
        }
        StartSequence(LifeDuration());
        return;
    }
    scoreManagerTotal.scoreMeshAnim->SetEnabled(false);
    vt::Object& mesh = *scoreManagerTotal.scoreMeshTransform;
    mesh.SetPosition(vt::StepToward(mesh.Position(), scoreManagerTotal.totalScoreGameplayTransform->Position(),
                                    0.5f * static_cast<float>(vt::Dt())));
    mesh.SetLocalScale(vt::Vec3(0.3f));
    if (logic.executeAnimation) return;
    logic.executeAnimation = true;
    gameStatus.score += 1;
    totalScoreRect->SetActive(true);
    StartSequence(TotalScoreAnimationSpeedRules());
    StartSequence(TotalScoreLifeDuration());
}

vt::Sequence Manager::LifeDuration() {
    if (logic.meshCloneObject) {
        scoreManagerTotal.scoreMeshAnim->SetBool("scale", true);
        scoreManagerTotal.scoreTextTotal->SetEnabled(true);
        scoreManagerTotal.scoreMeshText->text = " + " + std::to_string(gameStatus.score);
    }
    co_await vt::WaitSeconds(0.06);
    scoreManagerTotal.scoreMeshAnim->SetBool("scale", false);
    if (vt::Object* pop = logic.meshCloneObject.get()) engine().Destroy(pop);
    logic.executeAnimation = false;
}

vt::Sequence Manager::TotalScoreAnimationSpeedRules() {
    co_await vt::WaitSeconds(0.4);
    logic.incrementingOperation = true;
    if (gameState == GameState::Finish) scoreManagerTotal.totalScoreAnimatorGameplay->SetEnabled(true);
    scoreManagerTotal.scoreTextTotal->SetEnabled(false);
}

vt::Sequence Manager::TotalScoreLifeDuration() {
    co_await vt::WaitSeconds(1);
    totalScoreRect->SetActive(false);
    int32_t total = gameStatus.globalScore + gameStatus.score;
    ScoreText->text = "Your Score :  " + std::to_string(total);
    Store().SetInt(keys::ForWorld(keys::kScore, keys::kScore2), total);
    blackPanelObject->SetActive(true);
    scoreManagerTotal.totalScoreGameplayObject->SetActive(false);
    finishButtonObject->SetActive(true);
    if (keys::Has(keys::kWorld2Open) && !keys::Has(keys::kWorld2OpenAppear)) {
        keys::SetMarker(keys::kWorld2OpenAppear);
        levelCompletedBannerObject->SetActive(true);
        world2CanvasGroup->SetActive(true);
        co_await vt::WaitSeconds(0.5);
        rewardHeart->SetActive(true);
    } else {
        levelCompletedBannerObject->SetActive(true);
        rewardHeart->SetActive(true);
    }
}

void Manager::IncrementingScore() {
    if (!logic.incrementingOperation) return;
    if (gameStatus.scoreIncrement <= gameStatus.score) {
        gameStatus.scoreIncrement += 1;
        soundManager->ScorePlusSound();
    } else {
        totalScoreText->text = std::to_string(gameStatus.globalScore + gameStatus.score);
    }
}

void Manager::RotateMeshWhenAnimationNotPlayed() {
    vt::Camera* camera = engine().mainCamera();
    if (!camera || !scoreManagerTotal.scoreTextTotal->enabled()) return;
    vt::Object& cam = camera->object();
    vt::Object& mesh = *scoreManagerTotal.scoreMeshTransform;
    mesh.LookAt(mesh.Position() + cam.Forward(), cam.Up());
}

// The game-services calls wait for the platform's game-services client; until
// it exists nothing is reported and no sign-in is attempted.
void Manager::SaveScoreLeaderboardUI() {
    if (logic.reportScoringOperation) return;
}

void Manager::GameServicesInit() {}

void Manager::GameServicesSignInStart() {}

void Manager::GameServicesSignIn() {}

void Manager::ShowLeaderBoardUI() { GameServicesSignIn(); }
