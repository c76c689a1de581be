// The home screen and the menus: screen layout, Play, back to home, credits,
// sound switch, the two music tracks and the world decorations.

#include "engine/animator.h"
#include "engine/audio_source.h"
#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/light.h"
#include "engine/ui.h"
#include "game/manager.h"
#include "game/saved_keys.h"
#include "levels/level_generator.h"
#include "platform/services.h"
#include "presentation/sound_manager.h"

using vt::Store;

// Turns the stored home-screen marker into the menu state, so a controller that comes up while the
// marker exists goes to gameplay and not to the menu. It only moves towards Gameplay; the way back
// is HomeButtonManagerInPlayScreen, which deletes the marker.
void Manager::AssesmentHomeScreenManager() {
    if (keys::Has(keys::kHomeScreen)) homeMenuManager = HomeMenuManager::Gameplay;
}

// Lays the screen out from two inputs, the stored marker and homeMenuManager. They disagree for
// about 0.1 seconds after Play is pressed: the state is already Gameplay while PlayPressed has not
// yet written the marker. The first block follows the marker and the second mainly the state, so a
// change to one must be checked against that short overlap.
void Manager::HomeScreenManager() {
    vt::Animator& anim = *playerAnimationManager.playerAnim;
    if (keys::Has(keys::kHomeScreen)) {
        leaderboardButtonObject->SetActive(false);
        creditsButtonObject->SetActive(false);
        totalScoreText->SetEnabled(true);
        levelText->SetEnabled(true);
        levelGeneratorManager->SetEnabled(true);
        playObjectButton->SetActive(false);
        continueManager.heartPanel->SetActive(true);
        continueManager.heartContinue->SetActive(true);
        continueSystemText->SetEnabled(true);
        imageLogo->SetActive(false);
        anim.unscaledTime = false;
        // StartCameraAngleChange and CameraOperationAndThenMove measure their distances from
        // mainCamera, so it has to point at the gameplay camera before the start press.
        mainCamera = gameplayCamera;
        muteObjectButton->SetActive(false);
        homeScreenCamera->SetEnabled(false);
        gameplayCamera->SetEnabled(true);
        levelTextCaption->SetEnabled(true);
    } else {
        // Without the marker Play stays visible, also during the wait in PlayPressed, which is
        // what lets the swapped sprite be seen.
        playObjectButton->SetActive(true);
    }

    if (homeMenuManager == HomeMenuManager::Gameplay) {
        if (debuggingMode.debuggingModeLevel) debuggingMode.debugWindow->SetActive(false);
        leaderboardButtonObject->SetActive(false);
        creditsButtonObject->SetActive(false);
        HomeButtonManager();
        TapToRunWhenOnLevel1();
        highScoretext->SetEnabled(false);
        totalScoreText->SetEnabled(true);
        levelText->SetEnabled(true);
        levelGeneratorManager->SetEnabled(true);
        // Runs once for each time startTapOperation is clear. Without this latch every call would
        // put motionState back to Normal and undo any later change to it.
        if (!logic.startTapOperation) {
            logic.startTapOperation = true;
            levelPanelObject->SetActive(true);
            motionState = MotionState::Normal;
        }
        shadingHomeScreen->SetActive(false);
        homeScreenObjectButton->SetActive(false);
    } else {
        // The menu layout is the reverse of the marker block above. Applying it while the marker
        // exists would switch the same objects and cameras back within one call.
        if (!keys::Has(keys::kHomeScreen)) {
            // A time scale of 0 holds the game still behind the menu, so the player's animator is
            // moved to unscaled time to keep playing. The marker block sets it back.
            engine().SetTimeScale(0);
            anim.unscaledTime = true;
            highScoretext->SetEnabled(true);
            shadingHomeScreen->SetActive(true);
            leaderboardButtonObject->SetActive(true);
            creditsButtonObject->SetActive(true);
            totalScoreText->SetEnabled(false);
            levelText->SetEnabled(false);
            levelGeneratorManager->SetEnabled(false);
            continueManager.heartPanel->SetActive(false);
            continueManager.heartContinue->SetActive(false);
            continueSystemText->SetEnabled(false);
            imageLogo->SetActive(true);
            muteObjectButton->SetActive(true);
            homeScreenCamera->SetEnabled(true);
            gameplayCamera->SetEnabled(false);
            levelTextCaption->SetEnabled(false);
            scoreTextManagerCaption->SetEnabled(false);
            heartPanel->SetActive(false);
            levelPanelObject->SetActive(false);
            debuggingMode.debugWindow->SetActive(debuggingMode.debuggingModeLevel);
        }
        buttonToHome->SetActive(false);
        buttonToHomeScreenSensor->SetActive(false);
        homeScreenObjectButton->SetActive(true);
    }
}

void Manager::PlayOperation() {
    scoreTextManagerCaption->SetEnabled(true);
    StartSequence(PlayPressed());
}

// The state changes before the wait and the home-screen marker is written after it.
// StartCameraAngleChange accepts a start press only when that marker exists, so the press on Play
// itself is not taken as the press that starts the run.
vt::Sequence Manager::PlayPressed() {
    buttonToHome->SetActive(true);
    buttonToHomeScreenSensor->SetActive(true);
    homeMenuManager = HomeMenuManager::Gameplay;
    // LevelGenerator::OnFirstFrame looks for this marker and selects the level by itself when it
    // is there.
    keys::SetMarker(keys::kGameplayStart);
    // HomeButtonManager shows the back buttons again whenever this marker exists. Here they are
    // shown directly, so that ButtonToHomeManager can later hide them for good.
    Store().DeleteKey(keys::kHomeButton);
    levelGenerator->LevelSelection();
    playButtonImage->sprite = playeSprites[1];
    co_await vt::WaitSeconds(0.1);
    playObjectButton->SetActive(false);
    keys::SetMarker(keys::kHomeScreen);
}

// The marker must be gone before the scene loads, or AssesmentHomeScreenManager would send the new
// controller straight to gameplay. The high score of the chosen world is copied to that world's
// score key, and any world other than "world1" counts as the second.
void Manager::HomeButtonManagerInPlayScreen() {
    homeMenuManager = HomeMenuManager::HomeMenu;
    Store().DeleteKey(keys::kHomeScreen);
    if (keys::IsWorld1())
        Store().SetInt(keys::kWorldScore1, keys::GetInt(keys::kHighScore));
    else
        Store().SetInt(keys::kWorldScore2, keys::GetInt(keys::kHighScore2));
    engine().LoadScene("back to the home screen");
}

void Manager::HomeScreenWorldUiAppear() {
    soundManager->ButtonPressed();
    homeScreenUIWorld->SetActive(true);
}

void Manager::OpenCreditsWindow() {
    if (!creditsWindow->activeSelf()) creditsWindow->SetActive(true);
}

void Manager::CloseButton() {
    if (creditsWindow->activeSelf()) creditsWindow->SetActive(false);
}

// The address opens only while the credits window itself is switched on; otherwise the call does
// nothing.
void Manager::CreditsWindowManagerA() {
    if (creditsWindow->activeSelf()) vt::platform::Addresses().Open(creditsAddressA);
}

void Manager::CreditsWindowManagerB() {
    if (creditsWindow->activeSelf()) vt::platform::Addresses().Open(creditsAddressB);
}

namespace {
// Gives null when no object has the tag or the object carries no audio source, so callers test the
// result before using it.
vt::AudioSource* SourceTagged(const char* tag) {
    vt::Object* o = vt::engine().FindByTag(tag);
    return o ? o->Get<vt::AudioSource>() : nullptr;
}
}  // namespace

// The button's current sprite, not the stored text, decides what a press does. With
// lightMuteSprite showing, sound counts as on: "off" is stored, muteSprite appears, soundObject
// goes inactive and both tracks get volume 0. The next press reverses all four.
void Manager::MuteButton() {
    audioListenerBGM = SourceTagged("bgm1");
    audioListenerBGM2 = SourceTagged("bgm2");
    bool soundOn = muteManager.imageMuteButton->sprite == muteManager.lightMuteSprite;
    Store().SetString(keys::kSound, soundOn ? keys::kSoundOff : keys::kSoundOn);
    muteManager.imageMuteButton->sprite = soundOn ? muteManager.muteSprite : muteManager.lightMuteSprite;
    soundObject->SetActive(!soundOn);
    float volume = soundOn ? 0.0f : 1.0f;
    if (audioListenerBGM) audioListenerBGM->volume = volume;
    if (audioListenerBGM2) audioListenerBGM2->volume = volume;
}

// Brings button, sound object and track volumes in line with the stored switch. If the store holds
// neither "on" nor "off", everything stays as it is.
void Manager::MuteManagerOperation() {
    std::string sound = Store().GetString(keys::kSound);
    float volume;
    if (sound == keys::kSoundOn) {
        soundObject->SetActive(true);
        muteManager.imageMuteButton->sprite = muteManager.lightMuteSprite;
        volume = 1;
    } else if (sound == keys::kSoundOff) {
        soundObject->SetActive(false);
        muteManager.imageMuteButton->sprite = muteManager.muteSprite;
        volume = 0;
    } else {
        return;
    }
    if (audioListenerBGM) audioListenerBGM->volume = volume;
    if (audioListenerBGM2) audioListenerBGM2->volume = volume;
}

// Returning early when sound is off keeps the volumes at the 0 set by the mute methods; going on
// would make the chosen world's track audible again.
void Manager::BGMWorldManager() {
    bool soundOn = keys::TextIs(keys::kSound, keys::kSoundOn);
    vt::AudioSource* one = audioListenerBGM.get();
    vt::AudioSource* two = audioListenerBGM2.get();
    if (!soundOn || (!one && !two)) return;
    auto start = [](vt::AudioSource* play, vt::AudioSource* stop, vt::AudioSource* loud, vt::AudioSource* quiet) {
        if (loud) loud->volume = 1;
        if (quiet) quiet->volume = 0;
        // Volumes are set on each call, but starting and stopping happens once. The flag is
        // static, so it outlives this controller and a new one does not restart the music.
        if (Logic::audioSystem) return;
        Logic::audioSystem = true;
        if (play) play->Play();
        if (stop) stop->Stop();
    };
    if (keys::IsWorld1())
        start(one, two, one, two);
    else if (keys::IsWorld2())
        start(two, one, two, one);
}

// A stored world that is neither of the two leaves the areas and the light unchanged. World 2 is
// lit at a fifth of world 1's intensity.
void Manager::WorldAreaManager() {
    if (keys::IsWorld1()) {
        worldManagerClass.world1AreaSelections->SetActive(true);
        worldManagerClass.World2AreaSelections->SetActive(false);
        world2Manager.lightOfTheVantrelMan->intensity = 1.0f;
    } else if (keys::IsWorld2()) {
        worldManagerClass.world1AreaSelections->SetActive(false);
        worldManagerClass.World2AreaSelections->SetActive(true);
        world2Manager.lightOfTheVantrelMan->intensity = 0.2f;
    }
}
