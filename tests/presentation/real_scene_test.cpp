// The presentation classes in the game's own scene, played headless.

#include <gtest/gtest.h>

#include "engine/audio_source.h"
#include "player/player.h"
#include "presentation/music_keep_alive.h"
#include "tests/game/scene_play.h"

namespace vt::test {
namespace {

// Every line ends in a newline, so a test can append its own steps, as the coin test does with its
// press.
const std::string kPlayScreen =
    std::string(kBareTrack) + "0 set homescreen str homescreen\n0 set gameplaystart str gameplaystart\n0 set sound str on\n";

TEST(RealScene, TheKeptMusicPlaysOnOverReloads) {
    ScenePlay play(kPlayScreen);
    play.RunTo(10);
    Singleton* kept = Singleton::Instance();
    Singleton2* kept2 = Singleton2::Instance();
    ASSERT_NE(kept, nullptr);
    ASSERT_NE(kept2, nullptr);
    AudioSource* music = kept->object().Get<AudioSource>();
    EXPECT_EQ(play.manager().audioListenerBGM.get(), music) << "the kept source is the controller's world-1 track";
    ASSERT_TRUE(music->IsPlaying()) << "world 1's music started";
    // Compared after the reloads: IsPlaying alone could not tell music that played on from music
    // that was stopped and started again.
    uint64_t serial = music->playSerial();
    int loads = play.engine().sceneLoads();
    for (int reload = 0; reload < 2; ++reload) {
        play.engine().LoadScene("test reload");
        // The target is counted from the current frame, which gives each reload 10 frames to take
        // effect before the next one or the checks.
        play.RunTo(play.frame() + 10);
    }
    EXPECT_EQ(play.engine().sceneLoads(), loads + 2);
    EXPECT_EQ(Singleton::Instance(), kept);
    EXPECT_EQ(Singleton2::Instance(), kept2);
    // Each reload brings the scene's own music objects again, so one object per tag means the
    // copies are gone and only the kept ones remain.
    EXPECT_EQ(play.engine().FindAllByTag("bgm1").size(), 1u);
    EXPECT_EQ(play.engine().FindAllByTag("bgm2").size(), 1u);
    EXPECT_TRUE(music->IsPlaying());
    EXPECT_EQ(music->playSerial(), serial) << "no restart, no break";
    // Counts over the whole run and by object name, so a copy that sounded briefly before it was
    // removed would show up as a second start.
    int starts = 0;
    for (const Json& e : play.engine().events().events())
        if (e["type"] == "sound" && e["object"] == "BGM1") ++starts;
    EXPECT_EQ(starts, 1) << "the newcomers never sounded";
}

TEST(RealScene, ACoinOnTheRoadIsPickedUpAndGoes) {
    std::string content = PatchedContent([](Json& scene) {
        scene["objects"].push_back({{"id", "test_coin"},
                                    {"name", "TestCoin"},
                                    {"tag", "coin"},
                                    {"position", {0, 1, 8}},
                                    {"scale", {0.8, 0.1, 0.8}},
                                    {"components", Json::array({{{"type", "MeshRenderer"}, {"shape", "Cylinder"}},
                                                                {{"type", "ContactVolume"}, {"shape", "Box"}, {"size", {1, 10, 1}}},
                                                                {{"type", "Coin"}, {"cointSpeedRotation", 5}}})}});
    });
    // The flag is static and outlives a scene, so a value left by an earlier test would carry over
    // into this one.
    Player::coinTouch = false;
    ScenePlay play(kPlayScreen + "3 press\n", "", 1, content);
    play.RunTo(3);
    // Without this check, a coin that never got into the scene would count as picked up at once.
    ASSERT_NE(play.engine().FindByName("TestCoin"), nullptr);
    bool gone = play.RunUntil([&] { return play.engine().FindByName("TestCoin") == nullptr; }, 900);
    EXPECT_TRUE(gone) << "the coin stayed on the road";
    EXPECT_FALSE(Player::coinTouch) << "the coin cleared the flag";
    // The cleared flag would look the same had the coin never been touched; the score event shows
    // that it was.
    bool coinScore = false;
    for (const Json& e : play.engine().events().events()) coinScore = coinScore || (e["type"] == "score" && e["reason"] == "coin");
    EXPECT_TRUE(coinScore);
}

}  // namespace
}  // namespace vt::test
