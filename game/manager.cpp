/*
 * Runs the game scene as a state machine: gameState selects the work of a frame and motionState
 * sets the speed of time. The tables bind scene data and named operations to the class when it is
 * loaded. OnCreate then prepares the store and the scene, OnFirstFrame applies saved settings, and
 * OnFrame calls the steps in a fixed order. Steps talk to one another through the two states, the
 * flags in logic and a few static flags, so moving a call can shift its effect by a frame.
 * Progress that must outlive the scene goes through Store().
 */
#include "game/manager.h"

#include "engine/animator.h"
#include "engine/audio_source.h"
#include "engine/camera.h"
#include "engine/effects.h"
#include "engine/engine.h"
#include "engine/light.h"
#include "engine/mesh_renderer.h"
#include "engine/skybox.h"
#include "engine/ui.h"
#include "engine/process_state.h"
#include "game/saved_keys.h"
#include "levels/level_generator.h"
#include "obstacles/obstacle.h"
#include "platform/http_client.h"
#include "player/player.h"
#include "presentation/sound_manager.h"

using vt::Store;

// None of these is marked Required, unlike the object references in the tables below. globalScore
// is the value shown as the score during play and written to the store on game over.
void Manager::GameStatus::DescribeFields(vt::FieldTable<GameStatus>& t) {
    t.Field("score", &GameStatus::score);
    t.Field("globalScore", &GameStatus::globalScore);
    t.Field("scoreIncrement", &GameStatus::scoreIncrement);
}

// The two cameras are Required because DebuggingModeManager calls them without a null check. The
// flag picks which of them is active.
void Manager::DebuggingMode::DescribeFields(vt::FieldTable<DebuggingMode>& t) {
    t.Field("debuggingMode", &DebuggingMode::debuggingMode);
    t.Field("debuggingModeLevel", &DebuggingMode::debuggingModeLevel);
    t.Field("realCamera", &DebuggingMode::realCamera).Required();
    t.Field("debuggingCameraObject", &DebuggingMode::debuggingCameraObject).Required();
    t.Field("debugWindow", &DebuggingMode::debugWindow).Required();
}

// targetTransform is the finish point: Finish measures the player's distance to it on each tick
// until the finish is reached, with no null check, so it has to be set. The speeds and flags may
// be left out.
void Manager::CameraMovementManager::DescribeFields(vt::FieldTable<CameraMovementManager>& t) {
    t.Field("cameraSpeed", &CameraMovementManager::cameraSpeed);
    t.Field("targetTransform", &CameraMovementManager::targetTransform).Required();
    t.Field("cameraMovementSpeed", &CameraMovementManager::cameraMovementSpeed);
    t.Field("cameraRotationSpeed", &CameraMovementManager::cameraRotationSpeed);
    t.Field("customPivot", &CameraMovementManager::customPivot).Required();
    t.Field("cameraForwardTarget", &CameraMovementManager::cameraForwardTarget).Required();
    t.Field("cameraNearPosShootPlayer", &CameraMovementManager::cameraNearPosShootPlayer).Required();
    t.Field("limiMove", &CameraMovementManager::limiMove);
    t.Field("startPressed", &CameraMovementManager::startPressed);
}

// Only per-instance flags are listed. The static ones, such as gameOverGlobal, belong to the whole
// process and are cleared in the reset block below, so scene data does not set them through this
// table. A flag added to this group needs a line here if the data is to give its starting value.
void Manager::Logic::DescribeFields(vt::FieldTable<Logic>& t) {
    t.Field("deadCounter", &Logic::deadCounter);
    t.Field("moveCondition", &Logic::moveCondition);
    t.Field("cameraFollowControl", &Logic::cameraFollowControl);
    t.Field("cameraForwardCondition", &Logic::cameraForwardCondition);
    t.Field("operateTheGame", &Logic::operateTheGame);
    t.Field("cameraLowerShoot", &Logic::cameraLowerShoot);
    t.Field("getCurrentCameraPos", &Logic::getCurrentCameraPos);
    t.Field("conditionRotationManager", &Logic::conditionRotationManager);
    t.Field("fadeOutOperation", &Logic::fadeOutOperation);
    t.Field("executeAnimation", &Logic::executeAnimation);
    t.Field("beforeTap", &Logic::beforeTap);
    t.Field("finishLimitEvent", &Logic::finishLimitEvent);
    t.Field("runCameraToFinish", &Logic::runCameraToFinish);
    t.Field("runCameraToFinishTransform", &Logic::runCameraToFinishTransform);
    t.Field("animationPlayRandom", &Logic::animationPlayRandom);
    t.Field("zoomOutOperation", &Logic::zoomOutOperation);
    t.Field("gameOverOperation", &Logic::gameOverOperation);
    t.Field("startTapOperation", &Logic::startTapOperation);
    t.Field("backNormalToFinish", &Logic::backNormalToFinish);
    t.Field("incrementingOperation", &Logic::incrementingOperation);
    t.Field("reportScoringOperation", &Logic::reportScoringOperation);
    t.Field("spawnParticleRender", &Logic::spawnParticleRender);
    t.Field("applyLevelCondition", &Logic::applyLevelCondition);
    t.Field("meshCloneObject", &Logic::meshCloneObject);
}

// heartPanel here is a different field from Manager's own heartPanel. The GameOver branch switches
// off both, so a change to one of them has to consider the other.
void Manager::ContinueManager::DescribeFields(vt::FieldTable<ContinueManager>& t) {
    t.Field("heartPanel", &ContinueManager::heartPanel).Required();
    t.Field("heartContinue", &ContinueManager::heartContinue).Required();
    t.Field("continueHealth", &ContinueManager::continueHealth);
    t.Field("continueHealth2", &ContinueManager::continueHealth2);
    t.Field("decreasing", &ContinueManager::decreasing);
}

void Manager::PlayerAnimationManager::DescribeFields(vt::FieldTable<PlayerAnimationManager>& t) {
    t.Field("playerAnim", &PlayerAnimationManager::playerAnim).Required();
}

void Manager::CameraMode::DescribeFields(vt::FieldTable<CameraMode>& t) {
    t.Field("modeNormal", &CameraMode::modeNormal);
    t.Field("modeSide", &CameraMode::modeSide);
    t.Field("cameraSideTransform", &CameraMode::cameraSideTransform).Required();
}

void Manager::MaterialStandardReferences::DescribeFields(vt::FieldTable<MaterialStandardReferences>& t) {
    // RandomSkyboxManager reads entries 0 and 1 without looking at the length, and the minimum of
    // 2 is what makes those two reads valid.
    t.Field("materialNightAndDays", &MaterialStandardReferences::materialNightAndDays).MinLength(2);
}

void Manager::ScoreManagerTotal::DescribeFields(vt::FieldTable<ScoreManagerTotal>& t) {
    t.Field("scoreTextTotal", &ScoreManagerTotal::scoreTextTotal).Required();
    t.Field("scoreMeshTransform", &ScoreManagerTotal::scoreMeshTransform).Required();
    t.Field("scoreMeshText", &ScoreManagerTotal::scoreMeshText).Required();
    t.Field("scoreMeshAnim", &ScoreManagerTotal::scoreMeshAnim).Required();
    t.Field("totalScoreAnimatorGameplay", &ScoreManagerTotal::totalScoreAnimatorGameplay).Required();
    t.Field("totalScoreGameplayTransform", &ScoreManagerTotal::totalScoreGameplayTransform).Required();
    t.Field("totalScoreGameplayObject", &ScoreManagerTotal::totalScoreGameplayObject).Required();
}

void Manager::GameOverManagerClass::DescribeFields(vt::FieldTable<GameOverManagerClass>& t) {
    t.Field("currentScoreText", &GameOverManagerClass::currentScoreText).Required();
    t.Field("highScoreText", &GameOverManagerClass::highScoreText).Required();
}

void Manager::MuteManager::DescribeFields(vt::FieldTable<MuteManager>& t) {
    t.Field("imageMuteButton", &MuteManager::imageMuteButton).Required();
    t.Field("lightMuteSprite", &MuteManager::lightMuteSprite).Required();
    t.Field("muteSprite", &MuteManager::muteSprite).Required();
}

void Manager::CelebrationManager::DescribeFields(vt::FieldTable<CelebrationManager>& t) {
    // The list must be present and hold at least 5 entries; a shorter one is rejected here instead
    // of failing at the end of a level.
    t.Field("celebrationManagers", &CelebrationManager::celebrationManagers).Required().MinLength(5);
    t.Field("startCelebrationTimerSpawn", &CelebrationManager::startCelebrationTimerSpawn);
    t.Field("intervalCelebrationTimerSpawn", &CelebrationManager::intervalCelebrationTimerSpawn);
}

void Manager::TutorialWorld2::DescribeFields(vt::FieldTable<TutorialWorld2>& t) {
    t.Field("keyTutorial", &TutorialWorld2::keyTutorial).Required();
    t.Field("sawTutorial", &TutorialWorld2::sawTutorial).Required();
}

void Manager::World2Manager::DescribeFields(vt::FieldTable<World2Manager>& t) {
    t.Field("lightOfTheVantrelMan", &World2Manager::lightOfTheVantrelMan).Required();
}

void Manager::WorldManagerClass::DescribeFields(vt::FieldTable<WorldManagerClass>& t) {
    t.Field("world1AreaSelections", &WorldManagerClass::world1AreaSelections).Required();
    // The name is spelled with a capital W, unlike its neighbour. The string has to match the data
    // exactly, so it can't be tidied up without changing the data too.
    t.Field("World2AreaSelections", &WorldManagerClass::World2AreaSelections).Required();
}

// Nearly all scene references are Required, and the methods below rely on it: they call through
// these pointers without null checks. Dropping a Required means adding a check wherever the field
// is used.
void Manager::DescribeFields(vt::FieldTable<Manager>& t) {
    t.Field("speed", &Manager::speed);
    t.Field("personPlayer", &Manager::personPlayer).Required();
    t.Field("playerTransform", &Manager::playerTransform).Required();
    t.Field("destinationTransform", &Manager::destinationTransform).Required();
    t.Field("mainCamera", &Manager::mainCamera).Required();
    t.Field("gameOverText", &Manager::gameOverText).Required();
    t.Field("gameOverButton", &Manager::gameOverButton).Required();
    t.Field("ScoreText", &Manager::ScoreText).Required();
    t.Field("levelText", &Manager::levelText).Required();
    t.Field("firstShootCameraTransform", &Manager::firstShootCameraTransform).Required();
    t.Field("fadeOutBlackOperation", &Manager::fadeOutBlackOperation).Required();
    t.Field("finishButtonObject", &Manager::finishButtonObject).Required();
    // Not to be confused with levelGeneratorManager further down: OnCreate calls LevelAssignData
    // through this one, while OnFrame prints its debug text through the other. Both have to be
    // set.
    t.Field("levelGenerator", &Manager::levelGenerator).Required();
    t.Field("meshObject", &Manager::meshObject).Required();
    t.Field("disableMeshObjectText", &Manager::disableMeshObjectText).Required();
    t.Field("totalScoreText", &Manager::totalScoreText).Required();
    t.Field("totalScoreRect", &Manager::totalScoreRect).Required();
    t.Field("skyBoxComponent", &Manager::skyBoxComponent).Required();
    t.Field("lightPointMode", &Manager::lightPointMode).Required();
    t.Field("shadingHomeScreen", &Manager::shadingHomeScreen).Required();
    t.Field("gameOverWindow", &Manager::gameOverWindow).Required();
    t.Field("watchAdWindow", &Manager::watchAdWindow).Required();
    t.Field("highScoretext", &Manager::highScoretext).Required();
    t.Field("playObjectButton", &Manager::playObjectButton).Required();
    t.Field("blackPanelObject", &Manager::blackPanelObject).Required();
    t.Field("playButtonImage", &Manager::playButtonImage).Required();
    t.Field("retryButtonImage", &Manager::retryButtonImage).Required();
    t.Field("leaderboardButtonObject", &Manager::leaderboardButtonObject).Required();
    t.Field("creditsButtonObject", &Manager::creditsButtonObject).Required();
    t.Field("imageLogo", &Manager::imageLogo).Required();
    t.Field("levelGeneratorManager", &Manager::levelGeneratorManager).Required();
    t.Field("creditsWindow", &Manager::creditsWindow).Required();
    // Both sprite lists need at least two entries, but neither is marked Required as the single
    // references around them are.
    t.Field("playeSprites", &Manager::playeSprites).MinLength(2);
    t.Field("retrySprites", &Manager::retrySprites).MinLength(2);
    t.Field("soundManager", &Manager::soundManager).Required();
    t.Field("tapToRunObject", &Manager::tapToRunObject).Required();
    t.Field("continueSystemText", &Manager::continueSystemText).Required();
    t.Field("homeScreenCamera", &Manager::homeScreenCamera).Required();
    t.Field("gameplayCamera", &Manager::gameplayCamera).Required();
    t.Field("muteObjectButton", &Manager::muteObjectButton).Required();
    t.Field("levelCompletedBannerObject", &Manager::levelCompletedBannerObject).Required();
    t.Field("rewardHeart", &Manager::rewardHeart).Required();
    t.Field("heartPanel", &Manager::heartPanel).Required();
    t.Field("heartSessionContinue", &Manager::heartSessionContinue).Required();
    t.Field("levelTextCaption", &Manager::levelTextCaption).Required();
    t.Field("scoreTextManagerCaption", &Manager::scoreTextManagerCaption).Required();
    t.Field("levelPanelObject", &Manager::levelPanelObject).Required();
    t.Field("continuePanelObject", &Manager::continuePanelObject).Required();
    t.Field("fingerTouchObjectImage", &Manager::fingerTouchObjectImage).Required();
    t.Field("levelForegroundManager", &Manager::levelForegroundManager).Required();
    t.Field("soundObject", &Manager::soundObject).Required();
    t.Field("homeScreenUIWorld", &Manager::homeScreenUIWorld).Required();
    t.Field("homeScreenObjectButton", &Manager::homeScreenObjectButton).Required();
    t.Field("buttonToHome", &Manager::buttonToHome).Required();
    t.Field("buttonToHomeScreenSensor", &Manager::buttonToHomeScreenSensor).Required();
    t.Field("audioListenerBGM", &Manager::audioListenerBGM).Required();
    t.Field("audioListenerBGM2", &Manager::audioListenerBGM2).Required();
    t.Field("particleSystemOne", &Manager::particleSystemOne).Required();
    t.Field("particleSystemTwo", &Manager::particleSystemTwo).Required();
    t.Field("world2CanvasGroup", &Manager::world2CanvasGroup).Required();
    t.Field("homeMenuManager", &Manager::homeMenuManager);
    t.Field("worldManagerClass", &Manager::worldManagerClass);
    t.Field("world2Manager", &Manager::world2Manager);
    // The two states are loaded like other fields, so the data can choose where the scene starts.
    // GameStateManager acts on the loaded state in the first tick, unless a set-up step has
    // changed it by then.
    t.Field("motionState", &Manager::motionState);
    t.Field("gameState", &Manager::gameState);
    t.Field("gameStatus", &Manager::gameStatus);
    t.Field("debuggingMode", &Manager::debuggingMode);
    t.Field("cameraMovementManager", &Manager::cameraMovementManager);
    t.Field("logic", &Manager::logic);
    t.Field("continueManager", &Manager::continueManager);
    t.Field("playerAnimationManager", &Manager::playerAnimationManager);
    t.Field("cameraMode", &Manager::cameraMode);
    // Required on the group as well as a minimum length on its list: RandomSkyboxManager indexes
    // that list during OnCreate, before any frame has run.
    t.Field("materialStandardReferences", &Manager::materialStandardReferences).Required();
    t.Field("scoreManagerTotal", &Manager::scoreManagerTotal);
    t.Field("gameOverManagerClass", &Manager::gameOverManagerClass);
    t.Field("muteManager", &Manager::muteManager);
    t.Field("celebrationManager", &Manager::celebrationManager);
    t.Field("tutorialWorld2", &Manager::tutorialWorld2);
    t.Field("creditsAddressA", &Manager::creditsAddressA);
    t.Field("creditsAddressB", &Manager::creditsAddressB);
    // Checks both credits addresses and reports a bad one under its own field name. The loop does
    // not stop at the first failure, so two bad addresses give two errors in one load. Pointers
    // are used so that the pairs refer to the strings in m without copying them.
    t.Validate([](const Manager& m, vt::LoadContext& ctx) {
        for (auto [field, address] : {std::pair{"creditsAddressA", &m.creditsAddressA},
                                      std::pair{"creditsAddressB", &m.creditsAddressB}})
            if (!vt::platform::IsWebAddress(*address))
                vt::FieldError(ctx, field, "expected an http(s) address, got '" + *address + "'");
    });
    // From here on, methods are registered under a text name. Renaming a method in C++ leaves its
    // string as it was, and changing the string breaks whatever refers to the operation by that
    // name.
    t.Operation("Quit", &Manager::Quit);
    t.Operation("SystemReset", &Manager::SystemReset);
    t.Operation("RandomSkyboxManager", &Manager::RandomSkyboxManager);
    t.Operation("ResetLastObstacleValue", &Manager::ResetLastObstacleValue);
    t.Operation("StartWorld", &Manager::StartWorld);
    t.Operation("SoundStart", &Manager::SoundStart);
    t.Operation("DebuggingModeManager", &Manager::DebuggingModeManager);
    t.Operation("ApplicationNeverSleep", &Manager::ApplicationNeverSleep);
    t.Operation("GetCameraSet", &Manager::GetCameraSet);
    t.Operation("GameStateManager", &Manager::GameStateManager);
    t.Operation("CameraRotationMovement", &Manager::CameraRotationMovement);
    t.Operation("GetGameOverInformation", &Manager::GetGameOverInformation);
    t.Operation("Finish", &Manager::Finish);
    t.Operation("StartCameraAngleChange", &Manager::StartCameraAngleChange);
    t.Operation("PlayerMovement", &Manager::PlayerMovement);
    t.Operation("TapToRunObjectWhileClickManager", &Manager::TapToRunObjectWhileClickManager);
    t.Operation("TapToRunWhenOnLevel1", &Manager::TapToRunWhenOnLevel1);
    t.Operation("HomeButtonManager", &Manager::HomeButtonManager);
    t.Operation("CameraLowerShootManager", &Manager::CameraLowerShootManager);
    t.Operation("RunCameraToFinish", &Manager::RunCameraToFinish);
    t.Operation("CameraForwardMovement", &Manager::CameraForwardMovement);
    t.Operation("CameraDIstanceManager", &Manager::CameraDIstanceManager);
    t.Operation("LockOnCameraManager", &Manager::LockOnCameraManager);
    t.Operation("ZoomOut", &Manager::ZoomOut);
    t.Operation("FinishAction", &Manager::FinishAction);
    t.Operation("LoadScore", &Manager::LoadScore);
    t.Operation("TotalScoreGameplayManager", &Manager::TotalScoreGameplayManager);
    t.Operation("TotalScoreGameplayOnPlay", &Manager::TotalScoreGameplayOnPlay);
    t.Operation("AnimationManager", &Manager::AnimationManager);
    t.Operation("IncrementingScore", &Manager::IncrementingScore);
    t.Operation("RotateMeshWhenAnimationNotPlayed", &Manager::RotateMeshWhenAnimationNotPlayed);
    t.Operation("SaveScoreLeaderboardUI", &Manager::SaveScoreLeaderboardUI);
    t.Operation("GameServicesInit", &Manager::GameServicesInit);
    t.Operation("GameServicesSignInStart", &Manager::GameServicesSignInStart);
    t.Operation("GameServicesSignIn", &Manager::GameServicesSignIn);
    t.Operation("ShowLeaderBoardUI", &Manager::ShowLeaderBoardUI);
    t.Operation("GetContinueData", &Manager::GetContinueData);
    t.Operation("ContinueManagerPrinted", &Manager::ContinueManagerPrinted);
    t.Operation("LoadDeadCounter", &Manager::LoadDeadCounter);
    t.Operation("GameOverOperation", &Manager::GameOverOperation);
    t.Operation("DecreaseContinueOperation", &Manager::DecreaseContinueOperation);
    t.Operation("DeadCounterIntertitialLogic", &Manager::DeadCounterIntertitialLogic);
    t.Operation("SavingLabelData", &Manager::SavingLabelData);
    t.Operation("GameOverManager", &Manager::GameOverManager);
    t.Operation("OnThanksPressed", &Manager::OnThanksPressed);
    t.Operation("RestartSceneViaButton", &Manager::RestartSceneViaButton);
    t.Operation("BackNormalBeforeFinish", &Manager::BackNormalBeforeFinish);
    t.Operation("ApplyToNextLevel", &Manager::ApplyToNextLevel);
    t.Operation("RandomAnimationSetter", &Manager::RandomAnimationSetter);
    t.Operation("CelebrationManagerOperation", &Manager::CelebrationManagerOperation);
    t.Operation("NextLevelOperationManager", &Manager::NextLevelOperationManager);
    t.Operation("FadeoutOperation", &Manager::FadeoutOperation);
    t.Operation("SetUnlockScoreEachFinish", &Manager::SetUnlockScoreEachFinish);
    t.Operation("NewWorldCheckManagerWhenFinish", &Manager::NewWorldCheckManagerWhenFinish);
    t.Operation("CurrentLevelManager", &Manager::CurrentLevelManager);
    t.Operation("NextLevelOperation", &Manager::NextLevelOperation);
    t.Operation("AssesmentHomeScreenManager", &Manager::AssesmentHomeScreenManager);
    t.Operation("HomeScreenManager", &Manager::HomeScreenManager);
    t.Operation("PlayOperation", &Manager::PlayOperation);
    t.Operation("HomeButtonManagerInPlayScreen", &Manager::HomeButtonManagerInPlayScreen);
    t.Operation("HomeScreenWorldUiAppear", &Manager::HomeScreenWorldUiAppear);
    t.Operation("OpenCreditsWindow", &Manager::OpenCreditsWindow);
    t.Operation("CreditsWindowManagerA", &Manager::CreditsWindowManagerA);
    t.Operation("CreditsWindowManagerB", &Manager::CreditsWindowManagerB);
    t.Operation("CloseButton", &Manager::CloseButton);
    t.Operation("MuteButton", &Manager::MuteButton);
    t.Operation("MuteManagerOperation", &Manager::MuteManagerOperation);
    t.Operation("BGMWorldManager", &Manager::BGMWorldManager);
    t.Operation("WorldAreaManager", &Manager::WorldAreaManager);
}

VT_REGISTER(Manager, -100)
VT_PROCESS_STATE_RESET([] {
    // Static flags outlive a Manager, so creating a new one does not clear them by itself.
    // SystemReset also clears the first for each new scene, and OnFirstFrame the second; a static
    // flag added to Logic should get a line here.
    Manager::Logic::gameOverGlobal = false;
    Manager::Logic::audioSystem = false;
    Manager::Logic::intertitialLoad = false;
    Manager::Logic::intertitialLoadViaDead = false;
})

// --- creation-time set-up ------------------------------------------------------------

void Manager::OnCreate() {
    // The order matters in the store: Quit may delete the home screen and gameplay start keys, so
    // it comes before the other steps that could read saved state. StartWorld makes sure a world
    // is saved before the first frame, when WorldAreaManager is called again.
    levelGenerator->LevelAssignData();
    Quit();
    LoadScore();
    SystemReset();
    RandomSkyboxManager();
    ResetLastObstacleValue();
    TotalScoreGameplayManager();
    WorldAreaManager();
    StartWorld();
}

// A cold start after the process ended while out of front opens the home screen.
void Manager::Quit() {
    // OnFocus and OnPause set this marker when the game leaves the front and delete it when it
    // returns. Finding it here means the return was not recorded. The marker itself is left in
    // place, and it goes away with the next focus or resume.
    if (keys::MarkerEquals(keys::kExit)) {
        Store().DeleteKey(keys::kHomeScreen);
        Store().DeleteKey(keys::kGameplayStart);
    }
}

void Manager::SystemReset() {
    // The previous scene may have ended in slow motion, which leaves the engine's scale at 0.1;
    // the scale is the engine's, not this object's.
    engine().SetTimeScale(1);
    gameOverText->SetEnabled(false);
    // Were this left true, GetGameOverInformation would put the new run into GameOver on its first
    // tick.
    Logic::gameOverGlobal = false;
}

void Manager::RandomSkyboxManager() {
    int32_t draw = vt::RandomInt(0, 3);
    // A draw of 1 takes material 1 and turns the point light on; any other draw takes material 0
    // with the light off. Material and light are changed together so that they stay matched.
    if (draw == 1) {
        skyBoxComponent->material = materialStandardReferences.materialNightAndDays[1];
        lightPointMode->SetEnabled(true);
    } else {
        skyBoxComponent->material = materialStandardReferences.materialNightAndDays[0];
        lightPointMode->SetEnabled(false);
    }
}

// The sign is a static of Obstacle, so it would otherwise carry over from the obstacles of the
// previous run.
void Manager::ResetLastObstacleValue() { Obstacle::lastObstacleSign = false; }

void Manager::StartWorld() {
    // Written only when the key is missing, so a player who has reached another world keeps it.
    if (!Store().HasKey(keys::kWorld)) Store().SetString(keys::kWorld, keys::kWorld1);
}

// --- first-frame set-up ------------------------------------------------------------------

void Manager::OnFirstFrame() {
    engine().renderSettings.runInBackground = false;
    // Cleared before the sound steps below, because the flag is static and may still hold the
    // value of an earlier scene.
    Logic::audioSystem = false;
    // Runs ahead of MuteManagerOperation so that a sound setting is in the store by then, even on
    // a first start.
    SoundStart();
    ApplicationNeverSleep();
    MuteManagerOperation();
    DebuggingModeManager();
    AssesmentHomeScreenManager();
    GetCameraSet();
    GetContinueData();
    ContinueManagerPrinted();
    LoadDeadCounter();
    // Comes last so that the first log entries show the states as the set-up left them, not as
    // they were loaded.
    NoteStateChanges();
}

void Manager::SoundStart() {
    // Sound defaults to on, but a choice saved earlier is kept.
    if (!Store().HasKey(keys::kSound)) Store().SetString(keys::kSound, keys::kSoundOn);
}

void Manager::ApplicationNeverSleep() { engine().renderSettings.screenNeverSleeps = true; }

void Manager::DebuggingModeManager() {
    // Exactly one of the two cameras ends up active: with debuggingMode false the real camera is
    // on and the debugging one off, and with true the reverse.
    bool debugCamera = debuggingMode.debuggingMode;
    debuggingMode.realCamera->SetActive(!debugCamera);
    debuggingMode.debuggingCameraObject->SetActive(debugCamera);
}

void Manager::GetCameraSet() { engine().SetMainCamera(mainCamera.get()); }

// --- frame tick -----------------------------------------------------------------------------

void Manager::OnFrame() {
    // Logs changes made since the last after-frame pass, for example by an operation called
    // between ticks, before the steps below can overwrite them.
    NoteStateChanges();
    StartCameraAngleChange();
    WorldAreaManager();
    TotalScoreGameplayOnPlay();
    // Acts on the state as it stands at this point. GetGameOverInformation and Finish come later
    // in the tick, so a state set by them gets its branch on the next tick: a player who arrives
    // at the finish in tick 10 sees the Finish branch in tick 11.
    GameStateManager();
    CameraLowerShootManager();
    RotateMeshWhenAnimationNotPlayed();
    RunCameraToFinish();
    PlayerMovement();
    CameraRotationMovement();
    GetGameOverInformation();
    CameraForwardMovement();
    CameraDIstanceManager();
    HomeScreenManager();
    RandomAnimationSetter();
    GameOverManager();
    IncrementingScore();
    levelGeneratorManager->DebugCurrentTextPrinting();
    BGMWorldManager();
    FadeoutOperation();
    DeadCounterIntertitialLogic();
    SetUnlockScoreEachFinish();
    Finish();
    // Logs what this tick changed. A state that was set and replaced again between two such calls
    // leaves no entry; only the value that remains is compared.
    NoteStateChanges();
}

// Other classes write the states after this tick (obstacles in their after-frame pass).
void Manager::OnAfterFrame() { NoteStateChanges(); }

void Manager::GameStateManager() {
    // A branch runs on every tick for as long as its state lasts, not once on entry. Whatever is
    // added to one must bear being repeated, or keep its own flag as Finish does with
    // finishLimitEvent.
    switch (gameState) {
        case GameState::Play:
            ScoreText->text = "Your Score : " + std::to_string(gameStatus.globalScore);
            BackNormalBeforeFinish();
            break;
        case GameState::GameOver:
            levelForegroundManager->SetActive(false);
            // Ends slow motion: CameraRotationMovement, later in the tick, turns Normal into a
            // time scale of 1. Without this a run lost in slow motion would show its game over at
            // a tenth of the speed.
            motionState = MotionState::Normal;
            continuePanelObject->SetActive(false);
            continueManager.heartPanel->SetActive(false);
            continueManager.heartContinue->SetActive(false);
            heartPanel->SetActive(false);
            heartSessionContinue->SetActive(false);
            continueSystemText->SetEnabled(false);
            scoreTextManagerCaption->SetEnabled(false);
            scoreManagerTotal.scoreTextTotal->SetEnabled(false);
            soundManager->StartupRunStop();
            ZoomOut();
            ScoreText->text = "Your Score :  " + std::to_string(gameStatus.globalScore);
            // ForWorld is given the score keys of both worlds and picks one, so the two scores are
            // stored apart. Repeating the write on later ticks stores the same number while
            // globalScore stands still.
            Store().SetInt(keys::ForWorld(keys::kScore, keys::kScore2), gameStatus.globalScore);
            keys::SetMarker(keys::kHomeButton);
            GameOverOperation();
            DecreaseContinueOperation();
            break;
        case GameState::Finish:
            continuePanelObject->SetActive(false);
            levelPanelObject->SetActive(false);
            SaveScoreLeaderboardUI();
            soundManager->StartupRunStop();
            // Set before AnimationManager is called below, so the flag is already true in the
            // first tick of the finish.
            logic.animationPlayRandom = true;
            scoreTextManagerCaption->SetEnabled(false);
            NextLevelOperationManager();
            AnimationManager();
            ScoreText->SetEnabled(true);
            ApplyToNextLevel();
            CelebrationManagerOperation();
            LockOnCameraManager();
            SavingLabelData();
            FinishAction();
            SetUnlockScoreEachFinish();
            NewWorldCheckManagerWhenFinish();
            break;
        // Nothing to do per frame; the case is listed so that the switch names this state too.
        case GameState::Restart: break;
    }
}

// Writes the time scale again on each tick, so a scale set elsewhere lasts only until this step
// while the state is Slow or Normal. At 0.1, one real second advances the game by a tenth of a
// second. Going back to Normal does not clear cameraFollowControl here.
void Manager::CameraRotationMovement() {
    if (motionState == MotionState::Slow) {
        engine().SetTimeScale(0.1);
        logic.cameraFollowControl = true;
    } else if (motionState == MotionState::Normal) {
        engine().SetTimeScale(1);
    }
}

void Manager::GetGameOverInformation() {
    // Code without access to this object can end the run by setting the static flag. While it
    // stays true the state is put back to GameOver on each tick, so leaving that state for good
    // means clearing the flag first.
    if (Logic::gameOverGlobal) gameState = GameState::GameOver;
}

void Manager::Finish() {
    // The finish counts once. Without this latch, a player standing near the target would be put
    // back into Finish on each tick, undoing any later change of state.
    if (logic.finishLimitEvent) return;
    // The limit is inclusive: a distance of 5.0 finishes the level, 5.1 does not. A player who
    // moves more than the 10 units across this range in one tick could pass it unseen, so keep
    // that in mind when raising the speed.
    if (vt::Distance(playerTransform->Position(), cameraMovementManager.targetTransform->Position()) <= 5.0f) {
        logic.finishLimitEvent = true;
        gameState = GameState::Finish;
    }
}

// --- focus and pause ---------------------------------------------------------------------------

void Manager::OnFocus(bool focused) {
    // The marker means "away" by being there, so coming back deletes it instead of storing another
    // value. Quit reads it at the next creation.
    if (focused)
        Store().DeleteKey(keys::kExit);
    else
        keys::SetMarker(keys::kExit);
}

// Handles the same marker as OnFocus with the sense turned round: paused equals not focused.
// Whichever of the two events arrives last decides whether the marker stays.
void Manager::OnPause(bool paused) {
    if (paused)
        keys::SetMarker(keys::kExit);
    else
        Store().DeleteKey(keys::kExit);
}

// --- event log -------------------------------------------------------------------------------------

void Manager::NoteStateChanges() {
    // Compares the three states with the values last logged and emits one event for each that
    // differs. It is called at several points of a frame, and repeated calls are harmless: if
    // gameState goes from Play to GameOver within a tick, the call at its end logs that once and
    // the after-frame call adds nothing.
    auto& events = engine().events();
    // While noted_ is false the old values mean nothing yet, so all three states are logged
    // whatever they are.
    if (!noted_ || gameState != notedGameState_) events.Emit("gameState", {{"value", vt::EnumName(gameState)}});
    if (!noted_ || motionState != notedMotionState_)
        events.Emit("motionState", {{"value", vt::EnumName(motionState)}});
    if (!noted_ || homeMenuManager != notedHomeMenu_)
        events.Emit("homeMenuManager", {{"value", vt::EnumName(homeMenuManager)}});
    // The copies are updated after the comparisons; doing it earlier would make each state equal
    // to its copy and silence the log.
    noted_ = true;
    notedGameState_ = gameState;
    notedMotionState_ = motionState;
    notedHomeMenu_ = homeMenuManager;
}
