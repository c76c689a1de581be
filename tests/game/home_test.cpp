// The home screen and the menus on the real scene: layout, Play, credits,
// sound switch, music and world decorations.

#include <gtest/gtest.h>

#include "engine/animator.h"
#include "engine/audio_source.h"
#include "engine/camera.h"
#include "engine/light.h"
#include "engine/ui.h"
#include "game/manager.h"
#include "game/saved_keys.h"
#include "tests/game/scene_play.h"
#include "tests/support/run_game.h"

namespace vt::test {
namespace {

using Json = nlohmann::json;

TEST(HomeScreen, FirstStartShowsTheHomeLayoutWithTimeStopped) {
    ScenePlay play;
    play.RunTo(3);
    Manager& m = play.manager();
    EXPECT_TRUE(m.playObjectButton->activeSelf());
    EXPECT_TRUE(m.imageLogo->activeSelf());
    EXPECT_TRUE(m.leaderboardButtonObject->activeSelf());
    EXPECT_TRUE(m.creditsButtonObject->activeSelf());
    EXPECT_TRUE(m.muteObjectButton->activeSelf());
    EXPECT_TRUE(m.shadingHomeScreen->activeSelf());
    EXPECT_TRUE(m.homeScreenObjectButton->activeSelf());
    EXPECT_TRUE(m.highScoretext->enabled());
    // The two cameras are checked as a pair, since the home and play layouts each enable one and
    // disable the other.
    EXPECT_TRUE(m.homeScreenCamera->enabled());
    EXPECT_FALSE(m.gameplayCamera->enabled());
    EXPECT_FALSE(m.levelText->enabled());
    EXPECT_FALSE(m.levelGeneratorManager->enabled());
    EXPECT_FALSE(m.levelPanelObject->activeSelf());
    EXPECT_FALSE(m.debuggingMode.debugWindow->activeSelf());
    EXPECT_TRUE(m.playerAnimationManager.playerAnim->unscaledTime) << "the character animates on a frozen screen";
    EXPECT_DOUBLE_EQ(play.engine().time().timeScale, 0.0);
    EXPECT_TRUE(m.soundObject->activeSelf());
    // The light picture stands for sound switched on, the default of a first start.
    EXPECT_EQ(m.muteManager.imageMuteButton->sprite, m.muteManager.lightMuteSprite);
}

TEST(HomeScreen, PlaySwitchesToThePlayLayoutWithTheGameplayCamera) {
    ScenePlay play("5 click PlayButton\n");
    // Frame 6 is the frame in which the click takes effect. It lies before the "homescreen"
    // marker, which follows 0.1 s later, so the state in between can be seen: the screen is
    // already Gameplay while the home camera is still on.
    play.RunTo(6);
    Manager& m = play.manager();
    EXPECT_EQ(m.homeMenuManager, Manager::HomeMenuManager::Gameplay);
    EXPECT_EQ(m.playButtonImage->sprite, m.playeSprites[1]);
    EXPECT_TRUE(m.homeScreenCamera->enabled()) << "the play layout waits for the marker";
    EXPECT_TRUE(m.levelPanelObject->activeSelf());
    // At 60 frames a second the 0.1 s wait is about 6 frames, so by frame 20 the marker is written
    // and the play layout applied.
    play.RunTo(20);
    EXPECT_FALSE(m.playObjectButton->activeSelf());
    EXPECT_FALSE(m.homeScreenCamera->enabled());
    EXPECT_TRUE(m.gameplayCamera->enabled());
    // Enabling the other camera is not enough: the controller's own main camera reference has to
    // move with it, as code that uses it would otherwise still work on the home camera.
    EXPECT_EQ(m.mainCamera.get(), m.gameplayCamera.get());
    EXPECT_FALSE(m.imageLogo->activeSelf());
    EXPECT_FALSE(m.shadingHomeScreen->activeSelf());
    EXPECT_TRUE(m.levelGeneratorManager->enabled());
    EXPECT_TRUE(m.continueSystemText->enabled());
    EXPECT_FALSE(m.playerAnimationManager.playerAnim->unscaledTime);
    // The stored level 0 is shown to the player as 1.
    EXPECT_EQ(m.levelText->text, "1");
}

TEST(HomeScreen, DebugWindowShowsOnTheHomeScreenOnlyWithLevelDebugging) {
    ScenePlay play("5 click PlayButton\n");
    play.Step();
    Manager& m = play.manager();
    m.debuggingMode.debuggingModeLevel = true;
    play.Step();
    EXPECT_TRUE(m.debuggingMode.debugWindow->activeSelf());
    // Level debugging is still switched on here, and at frame 8 the delayed marker is not yet due.
    // The window therefore goes away with the change to Gameplay itself, not with the later change
    // of layout.
    play.RunTo(8);
    EXPECT_FALSE(m.debuggingMode.debugWindow->activeSelf());
}

TEST(HomeScreen, MuteButtonDecidesFromItsPicture) {
    ScenePlay play("5 click MuteButton\n10 click MuteButton\n");
    // Stops between the two clicks: the first, at frame 5, has switched sound off, and the second,
    // at frame 10, will switch it on again.
    play.RunTo(6);
    Manager& m = play.manager();
    EXPECT_EQ(play.store().GetString(keys::kSound), keys::kSoundOff);
    EXPECT_EQ(m.muteManager.imageMuteButton->sprite, m.muteManager.muteSprite);
    EXPECT_FALSE(m.soundObject->activeSelf());
    EXPECT_EQ(m.audioListenerBGM->volume, 0.0f);
    EXPECT_EQ(m.audioListenerBGM2->volume, 0.0f);
    play.RunTo(11);
    EXPECT_EQ(play.store().GetString(keys::kSound), keys::kSoundOn);
    EXPECT_TRUE(m.soundObject->activeSelf());
    EXPECT_EQ(m.audioListenerBGM->volume, 1.0f);
    // the picture, not the stored value, decides
    play.store().SetString(keys::kSound, keys::kSoundOff);
    // Picture and store now disagree: the picture shows sound on, the store says off. Deciding
    // from the picture writes off again; deciding from the store would have written on. The
    // operation is posted directly, as the script was fixed when the scene was created.
    play.engine().Post({PlatformEvent::Kind::Operation, "Manager.MuteButton"});
    play.Step();
    EXPECT_EQ(play.store().GetString(keys::kSound), keys::kSoundOff);
}

TEST(HomeScreen, FirstFrameAppliesTheStoredSound) {
    // Stored at frame 0, so the setting is in place before the first frame applies it to the
    // picture, the sound object and the volumes.
    ScenePlay play("0 set sound str off\n");
    play.RunTo(2);
    Manager& m = play.manager();
    EXPECT_FALSE(m.soundObject->activeSelf());
    EXPECT_EQ(m.muteManager.imageMuteButton->sprite, m.muteManager.muteSprite);
    EXPECT_EQ(m.audioListenerBGM->volume, 0.0f);
    EXPECT_FALSE(m.audioListenerBGM->IsPlaying()) << "no track starts while sound is off";
}

TEST(HomeScreen, MusicOfTheChosenWorldStartsFromItsBeginningAfterEveryLoad) {
    GameRun run = RunGame("0 set world str world2\n5 click PlayButton\n", {.frames = 20});
    ASSERT_EQ(run.exitCode, 0) << run.errorOutput;
    Json track = run.FirstEvent("sound", {{"object", "BGM2"}});
    ASSERT_FALSE(track.is_null());
    // The music starts in frame 1, ahead of the click at frame 5, so it belongs to the load and
    // not to Play.
    EXPECT_EQ(track["frame"], 1);
    EXPECT_TRUE(run.FirstEvent("sound", {{"object", "BGM1"}}).is_null());

    GameRun muted = RunGame("0 set sound str off\n10 click MuteButton\n", {.frames = 20});
    ASSERT_EQ(muted.exitCode, 0) << muted.errorOutput;
    Json started = muted.FirstEvent("sound", {{"object", "BGM1"}});
    ASSERT_FALSE(started.is_null());
    // This is the first sound event of BGM1 in the run, so it also shows that the track was not
    // started during the ten silent frames before.
    EXPECT_EQ(started["frame"], 11) << "switching sound on starts the track at the next tick";
}

TEST(HomeScreen, CreditsLinksOpenTheirPagesOnlyWhileTheWindowIsOpen) {
    // The operations at frames 3 and 17 call the link methods directly, before the window opens
    // and after it closes. They show that the methods themselves check the window, and that hiding
    // the link buttons is not what holds the pages back.
    GameRun run = RunGame(
        "3 op Manager.CreditsWindowManagerA\n"
        "5 click CreditsButton\n8 click CreditsLinkA\n11 click CreditsLinkB\n14 click CreditsClose\n"
        "17 op Manager.CreditsWindowManagerB\n",
        {.frames = 20});
    ASSERT_EQ(run.exitCode, 0) << run.errorOutput;
    auto opened = run.Events("openUrl");
    // Four attempts, two pages: the direct calls outside the open window leave no event at all.
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0]["frame"], 9);
    EXPECT_EQ(opened[0]["address"], "https://freesound.org/");
    EXPECT_EQ(opened[1]["address"], "https://www.youtube.com/");
    EXPECT_TRUE(opened[0]["opened"].get<bool>());
}

TEST(HomeScreen, ACreditAddressThatIsNoWebAddressIsALoadError) {
    std::string content = PatchedContent([](Json& scene) {
        (*SceneComponent(scene, "manager", "Manager"))["creditsAddressB"] = "file:///etc/passwd";
    });
    // Runs on altered content in which one address has a file scheme. The load has to end with
    // exit code 2 and a message that names the object, the field and the expected form, so that a
    // content author can find the mistake.
    GameRun run = RunGame("", {.frames = 2, .contentDir = content});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.errorOutput.find("object 'manager'"), std::string::npos) << run.errorOutput;
    EXPECT_NE(run.errorOutput.find("creditsAddressB"), std::string::npos) << run.errorOutput;
    EXPECT_NE(run.errorOutput.find("expected an http(s) address"), std::string::npos) << run.errorOutput;
}

TEST(HomeScreen, WorldButtonOpensTheWorldPanel) {
    ScenePlay play("5 click WorldButton\n");
    play.RunTo(6);
    EXPECT_TRUE(play.manager().homeScreenUIWorld->activeSelf());
}

// One stored world with the decorations and the light strength it must produce. The two flags are
// kept apart so that a world showing both areas, or neither, fails.
struct DecorationCase {
    const char* world;
    bool world1Shown;
    bool world2Shown;
    float heroLight;
};

TEST(HomeScreen, WorldDecorationsAndTheHeroLightFollowTheWorld) {
    const DecorationCase cases[] = {{"world1", true, false, 1.0f}, {"world2", false, true, 0.2f},
                                    {"elsewhere", true, false, 1.0f}};  // unknown: the scene's setting
    for (const DecorationCase& c : cases) {
        ScenePlay play(std::string("0 set world str ") + c.world + "\n");
        play.RunTo(2);
        Manager& m = play.manager();
        EXPECT_EQ(m.worldManagerClass.world1AreaSelections->activeSelf(), c.world1Shown) << c.world;
        EXPECT_EQ(m.worldManagerClass.World2AreaSelections->activeSelf(), c.world2Shown) << c.world;
        // The light is dimmed to 0.2 for world2 and stays at 1 for the other two rows, so an
        // unknown name looks the same as world1.
        EXPECT_FLOAT_EQ(m.world2Manager.lightOfTheVantrelMan->intensity, c.heroLight) << c.world;
    }
}

}  // namespace
}  // namespace vt::test
