/*
 * Checks which voice each SoundManager operation plays, and when voices restart, stop or stay
 * silent. SoundScene gives the clips known lengths and the fixture steps the engine in frames of
 * 1/60 s, so each expectation follows from counting frames against clip length. Two readings work
 * together: playSerial counts how often a voice was started, and IsPlaying tells whether it still
 * sounds.
 */
#include <gtest/gtest.h>

#include "engine/audio_source.h"
#include "presentation/sound_manager.h"
#include "tests/presentation/scene_fixture.h"

namespace {

using vt::Json;

Json Source(const std::string& id, const std::string& clip, bool loop = false) {
    return {{"id", id}, {"components", Json::array({{{"type", "AudioSource"}, {"clip", clip}, {"loop", loop}}})}};
}

// Voices 0..5 with clips of 0.2 s, a start sound of 0.5 s and a loop.
Json SoundScene() {
    // All the sources are children of SoundObject, while the manager is a separate object.
    // Switching SoundObject off therefore silences the voices and leaves the manager able to take
    // calls.
    Json voices = Json::array();
    for (int i = 0; i < 6; ++i) voices.push_back(Source("voice" + std::to_string(i), "short"));
    voices.push_back(Source("start", "long"));
    voices.push_back(Source("loop", "short", true));
    return {{"assets", Json::array({{{"id", "short"}, {"type", "AudioClip"}, {"tone", "click"}, {"length", 0.2}},
                                    {{"id", "long"}, {"type", "AudioClip"}, {"tone", "whoosh"}, {"length", 0.5}}})},
            {"objects", Json::array({{{"id", "sounds"}, {"name", "SoundObject"}, {"children", voices}},
                                     {{"id", "manager"},
                                      {"name", "SoundManager"},
                                      {"components", Json::array({{{"type", "SoundManager"},
                                                                   {"soundSettingsVoice", Json::array({"voice0", "voice1", "voice2", "voice3", "voice4", "voice5"})},
                                                                   {"runStartup", "start"},
                                                                   {"runLoopingSound", "loop"}}})}}})}};
}

// GoogleTest builds a new fixture for each test, so each starts with its own engine and with
// voices that have not played.
class SoundManagerTest : public ::testing::Test {
protected:
    std::unique_ptr<vt::Engine> engine = vt::test::StartScene(SoundScene());
    SoundManager& sounds() { return *engine->FindFirst<SoundManager>(); }
    // The index follows the order of soundSettingsVoice in the scene, and must stay within 0 to 5.
    vt::AudioSource& voice(int i) { return *sounds().soundSettingsVoice[static_cast<size_t>(i)]; }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine->RunFrame(1.0 / 60.0);
    }
};

TEST_F(SoundManagerTest, EachOperationPlaysItsVoiceAndIndexTwoNever) {
    struct Case {
        void (SoundManager::*op)();
        int voice;
    } cases[] = {{&SoundManager::ButtonPressed, 0}, {&SoundManager::ThunderSound, 1},
                 {&SoundManager::GettingHitSound, 3}, {&SoundManager::ScorePlusSound, 4}, {&SoundManager::CoinSound, 5}};
    for (const Case& c : cases) {
        // The serials are read again before each operation, so a case depends only on its own
        // call: one voice goes up by 1 and the other five stay as they were.
        uint64_t before[6];
        for (int i = 0; i < 6; ++i) before[i] = voice(i).playSerial();
        (sounds().*c.op)();
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(voice(i).playSerial(), before[i] + (i == c.voice ? 1 : 0)) << "voice " << i;
    }
    // A serial still at 0 after all five operations shows that voice 2 was not started by any of
    // them.
    EXPECT_EQ(voice(2).playSerial(), 0u);
}

TEST_F(SoundManagerTest, ASecondCoinRestartsTheCoinVoice) {
    Frames(1);
    sounds().CoinSound();
    Frames(9);  // 0.15 s into a 0.2 s clip
    ASSERT_TRUE(voice(5).IsPlaying());
    // Without a restart the clip would end 0.2 s after the first touch, before the check at 0.25
    // s.
    sounds().CoinSound();
    Frames(6);  // 0.25 s after the first touch, 0.1 s after the second
    EXPECT_TRUE(voice(5).IsPlaying()) << "the second touch plays the clip from its beginning";
    EXPECT_EQ(voice(5).playSerial(), 2u);
    // Now 15 frames, or 0.25 s, have passed since the second touch, so the 0.2 s clip is over.
    Frames(9);
    EXPECT_FALSE(voice(5).IsPlaying());
}

TEST_F(SoundManagerTest, ThunderRestartsEveryFrameWhileTheStartSoundLastsThenPlaysThroughOnce) {
    Frames(1);
    sounds().StartupRun();
    EXPECT_TRUE(sounds().runStartup->IsPlaying());
    EXPECT_TRUE(sounds().runLoopingSound->IsPlaying());
    // Read after StartupRun, so a play made by that call itself isn't counted among the ten
    // restarts.
    uint64_t before = voice(1).playSerial();
    Frames(10);
    EXPECT_EQ(voice(1).playSerial(), before + 10) << "restarted at every frame tick";
    Frames(30);  // the 0.5 s start sound has ended
    uint64_t atEnd = voice(1).playSerial();
    // The last restart falls near frame 30 and the clip lasts 12 frames, so it is well over by the
    // check at frame 70.
    Frames(30);
    EXPECT_EQ(voice(1).playSerial(), atEnd) << "no restart after the start sound";
    EXPECT_FALSE(voice(1).IsPlaying()) << "played through once";
    EXPECT_TRUE(sounds().runLoopingSound->IsPlaying()) << "the running loop goes on";
}

TEST_F(SoundManagerTest, ARunEndingDuringTheStartSoundStopsBothAndThunderPlaysThroughOnce) {
    Frames(1);
    sounds().StartupRun();
    Frames(5);
    // Five frames are only about 0.08 s, so the 0.5 s start sound is cut off in the middle.
    sounds().StartupRunStop();
    EXPECT_FALSE(sounds().runStartup->IsPlaying());
    EXPECT_FALSE(sounds().runLoopingSound->IsPlaying());
    uint64_t last = voice(1).playSerial();
    EXPECT_TRUE(voice(1).IsPlaying());
    // Six frames take the last thunder to about 0.1 s of its 0.2 s; the ten after that bring it to
    // about 0.27 s, past its end.
    Frames(6);
    EXPECT_EQ(voice(1).playSerial(), last) << "not restarted once the start sound stopped";
    EXPECT_TRUE(voice(1).IsPlaying());
    Frames(10);
    EXPECT_FALSE(voice(1).IsPlaying());
}

TEST_F(SoundManagerTest, WithTheSoundObjectInactiveEveryOperationIsSilent) {
    Frames(1);
    engine->FindByName("SoundObject")->SetActive(false);
    // Drops what the first frame may have logged, so the search below sees only events from the
    // calls that follow.
    engine->events().Clear();
    SoundManager& s = sounds();
    s.ButtonPressed();
    s.ThunderSound();
    s.GettingHitSound();
    s.ScorePlusSound();
    s.CoinSound();
    s.StartupRun();
    // Thunder's restarts come with the frames after StartupRun, so a few must pass before silence
    // proves anything.
    Frames(3);
    s.StartupRunStop();
    for (const Json& e : engine->events().events()) EXPECT_NE(e["type"], "sound") << e.dump();
    for (int i = 0; i < 6; ++i) EXPECT_FALSE(voice(i).IsPlaying());
    EXPECT_FALSE(s.runStartup->IsPlaying());
}

}  // namespace
