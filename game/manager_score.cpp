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
#include "platform/game_services.h"
#include "platform/services.h"
#include "presentation/sound_manager.h"

using vt::Store;

// At level index 0 the running total starts from 0 whatever is stored, so an old total does not
// leak into a new run. The level counters must be loaded before this is called.
void Manager::LoadScore() {
    const auto& counters = levelGenerator->objectManagerment;
    if (keys::IsWorld1())
        gameStatus.globalScore = counters.currentLevel >= 1 ? keys::GetInt(keys::kScore) : 0;
    else
        gameStatus.globalScore = counters.currentLevel2 >= 1 ? keys::GetInt(keys::kScore2) : 0;
}

void Manager::TotalScoreGameplayManager() { totalScoreText->text = std::to_string(gameStatus.globalScore); }

// Shows the total while the finish tally counts: a global score of 120 with 5 points counted so
// far reads 125.
void Manager::TotalScoreGameplayOnPlay() {
    totalScoreText->text = std::to_string(gameStatus.globalScore + gameStatus.scoreIncrement);
}

// Works in two modes that share the executeAnimation latch. Before the finish, each free pass
// gives one point and one pop, and LifeDuration frees the latch again. At the finish, the score
// mesh glides on every call, while the last point and the tally happen once because nothing in the
// tally clears the latch.
void Manager::AnimationManager() {
    vt::Camera* camera = engine().mainCamera();
    if (gameState != GameState::Finish) {
        if (logic.executeAnimation) return;
        logic.executeAnimation = true;
        vt::Vec3 at = disableMeshObjectText->localPosition();
        vt::Quat none(1, 0, 0, 0);
        vt::Object* pop = engine().Clone(*meshObject, &at, &none);
        // Without a clone LifeDuration is not started, so the latch has to be released here or no
        // later call could score. The failed attempt gives no point.
        if (!pop) {
            logic.executeAnimation = false;
            return;
        }
        pop->SetLocalScale(vt::Vec3(0.2f));
        logic.meshCloneObject = pop;
        gameStatus.score += 1;
        engine().events().Emit("score", {{"score", gameStatus.score}, {"reason", "pop"}});
        pop->SetParent(&*playerTransform, true);
        if (auto* text = pop->GetInChildren<vt::Text3D>(true)) text->text = " +1 ";
        if (camera) {
            vt::Object& cam = camera->object();
            // Looking along the camera's forward direction, instead of at the camera, keeps the
            // text parallel to the screen wherever it stands.
            pop->LookAt(pop->Position() + cam.Forward(), cam.Up());
            vt::Object& mesh = *scoreManagerTotal.scoreMeshTransform;
            mesh.LookAt(mesh.Position() + cam.Forward(), cam.Up());
        }
        StartSequence(LifeDuration());
        return;
    }
    scoreManagerTotal.scoreMeshAnim->SetEnabled(false);
    vt::Object& mesh = *scoreManagerTotal.scoreMeshTransform;
    // Moves at 0.5 units per second, so a frame of 0.02 seconds brings the mesh 0.01 units closer
    // to the total.
    mesh.SetPosition(vt::StepToward(mesh.Position(), scoreManagerTotal.totalScoreGameplayTransform->Position(),
                                    0.5f * static_cast<float>(vt::Dt())));
    mesh.SetLocalScale(vt::Vec3(0.3f));
    if (logic.executeAnimation) return;
    logic.executeAnimation = true;
    gameStatus.score += 1;
    engine().events().Emit("score", {{"score", gameStatus.score}, {"reason", "finish"}});
    totalScoreRect->SetActive(true);
    // Both sequences start together: counting up begins after 0.4 seconds, and the total is stored
    // and the finish windows appear after 1 second.
    StartSequence(TotalScoreAnimationSpeedRules());
    StartSequence(TotalScoreLifeDuration());
}

// Sets the pace of scoring. The latch opens again only after the 0.06 second wait, so points
// before the finish come no faster than that.
vt::Sequence Manager::LifeDuration() {
    if (logic.meshCloneObject) {
        scoreManagerTotal.scoreMeshAnim->SetBool("scale", true);
        scoreManagerTotal.scoreTextTotal->SetEnabled(true);
        scoreManagerTotal.scoreMeshText->text = " + " + std::to_string(gameStatus.score);
    }
    co_await vt::WaitSeconds(0.06);
    scoreManagerTotal.scoreMeshAnim->SetBool("scale", false);
    // The reference is read again after the wait, since the pop may have been destroyed in the
    // meantime.
    if (vt::Object* pop = logic.meshCloneObject.get()) engine().Destroy(pop);
    logic.executeAnimation = false;
}

vt::Sequence Manager::TotalScoreAnimationSpeedRules() {
    co_await vt::WaitSeconds(0.4);
    // Opens the gate in IncrementingScore, which does nothing until this flag is set.
    logic.incrementingOperation = true;
    if (gameState == GameState::Finish) scoreManagerTotal.totalScoreAnimatorGameplay->SetEnabled(true);
    scoreManagerTotal.scoreTextTotal->SetEnabled(false);
}

// Stores the new running total for the chosen world and opens the finish windows. The total uses
// the full level score, not the counted part, so it is right even if the count-up is still
// running: 120 before the level plus 15 in it stores 135.
vt::Sequence Manager::TotalScoreLifeDuration() {
    co_await vt::WaitSeconds(1);
    totalScoreRect->SetActive(false);
    int32_t total = gameStatus.globalScore + gameStatus.score;
    ScoreText->text = "Your Score :  " + std::to_string(total);
    Store().SetInt(keys::ForWorld(keys::kScore, keys::kScore2), total);
    engine().events().Emit("totalStored", {{"key", keys::ForWorld(keys::kScore, keys::kScore2)}, {"total", total}});
    blackPanelObject->SetActive(true);
    scoreManagerTotal.totalScoreGameplayObject->SetActive(false);
    finishButtonObject->SetActive(true);
    // The world 2 notice is shown once. The second marker is written at once, so the next finish
    // takes the other branch. With the notice, the reward heart follows half a second later
    // instead of together with the banner.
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

// Adds one point with its sound per call, until scoreIncrement has passed score. With a score of
// 3, four calls raise it to 4 and the fifth writes the text. That final text is built from score,
// so it agrees with the total that TotalScoreLifeDuration stores.
void Manager::IncrementingScore() {
    if (!logic.incrementingOperation) return;
    if (gameStatus.scoreIncrement <= gameStatus.score) {
        gameStatus.scoreIncrement += 1;
        soundManager->ScorePlusSound();
    } else {
        totalScoreText->text = std::to_string(gameStatus.globalScore + gameStatus.score);
    }
}

// AnimationManager turns the mesh only when it makes a pop. This keeps it facing along the camera
// between pops, and skips the work while the score text is hidden.
void Manager::RotateMeshWhenAnimationNotPlayed() {
    vt::Camera* camera = engine().mainCamera();
    if (!camera || !scoreManagerTotal.scoreTextTotal->enabled()) return;
    vt::Object& cam = camera->object();
    vt::Object& mesh = *scoreManagerTotal.scoreMeshTransform;
    mesh.LookAt(mesh.Position() + cam.Forward(), cam.Up());
}

namespace {
// The leaderboard of each world (configuration of the game services).
std::string LeaderboardWorld1() { return vt::platform::CurrentSettings().Text("leaderboard.world1"); }
std::string LeaderboardWorld2() { return vt::platform::CurrentSettings().Text("leaderboard.world2"); }

using Services = vt::platform::GameServices;
}  // namespace

// Reports the chosen world's high score, not its running total. The flag is set only when the
// service answers with success, so after a failure a later call tries again. With neither world
// chosen nothing is sent.
void Manager::SaveScoreLeaderboardUI() {
    if (logic.reportScoringOperation) return;
    std::string board;
    const char* key;
    if (keys::IsWorld1()) {
        board = LeaderboardWorld1();
        key = keys::kHighScore;
    } else if (keys::IsWorld2()) {
        board = LeaderboardWorld2();
        key = keys::kHighScore2;
    } else {
        return;
    }
    int32_t best = keys::GetInt(key);
    // The answer comes between frames; by then a load may have replaced this controller.
    vt::Ref<Manager> self(this);
    Services::Instance().ReportScore(best, board, [self](bool ok) {
        vt::engine().events().Log(ok ? "SCORE SUCCESS POSTING" : "SCORE FAILED POSTING");
        if (ok && self) self->logic.reportScoringOperation = true;
    });
}

void Manager::GameServicesInit() {
    Services& services = Services::Instance();
    services.Initialize(Services::ClientConfiguration{});
    services.EnableDebugLog(true);
    services.Activate();
}

// Signs in without opening anything, unlike GameServicesSignIn, which goes on to show the
// leaderboards.
void Manager::GameServicesSignInStart() {
    Services::Instance().Authenticate([](bool ok) {
        if (ok) Services::Instance().SetPopupGravity(Services::PopupGravity::CenterHorizontal);
        vt::engine().events().Log(ok ? "SUCCESS" : "FAILED");
    });
}

void Manager::GameServicesSignIn() {
    Services::Instance().Authenticate([](bool ok) {
        if (ok) {
            Services::Instance().SetPopupGravity(Services::PopupGravity::CenterHorizontal);
            Services::Instance().ShowLeaderboards();
        }
        vt::engine().events().Log(ok ? "SUCCESS" : "FAILED");
    });
}

// Goes through the sign-in so that the leaderboards open only after the service has accepted the
// player.
void Manager::ShowLeaderBoardUI() { GameServicesSignIn(); }
