// The mixer back end on SDL's dummy audio device (it consumes samples in real
// time like a sound card, without one): each source has one voice, a new
// Play restarts it instead of adding a second, Stop and leaving the scene
// silence it, a looped clip keeps sounding, pause holds every voice.

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>
#include <memory>
#include <thread>

#include "engine/audio_source.h"
#include "engine/content.h"
#include "engine/engine.h"
#include "engine/media/audio_player.h"

namespace vt {
namespace {

class AudioPlayback : public ::testing::Test {
protected:
    void SetUp() override {
        SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
        Json doc = {
            {"assets",
             {{{"id", "long"}, {"type", "AudioClip"}, {"tone", "click"}, {"length", 3.0}},
              {{"id", "blip"}, {"type", "AudioClip"}, {"tone", "click"}, {"length", 0.05}},
              {{"id", "tune"}, {"type", "AudioClip"}, {"tone", "music1"}, {"length", 0.05}}}},
            {"objects",
             {{{"id", "a"}, {"components", {{{"type", "AudioSource"}, {"clip", "long"}}}}},
              {{"id", "b"}, {"components", {{{"type", "AudioSource"}, {"clip", "long"}}}}},
              {{"id", "short"}, {"components", {{{"type", "AudioSource"}, {"clip", "blip"}}}}},
              {{"id", "music"}, {"components", {{{"type", "AudioSource"}, {"clip", "tune"}, {"loop", true}}}}}}}};
        auto content = std::make_shared<Content>();
        std::vector<std::string> errors;
        content->AddDocument("audio.json", doc, errors);
        for (const auto& e : errors) ADD_FAILURE() << e;
        engine.UseContent(content);
        engine.Start();
        player = std::make_unique<media::AudioPlayer>(VANTREL_CONTENT_DIR);
        if (!player->available()) GTEST_SKIP() << "SDL has no dummy audio driver here";
        a = Source("a");
        b = Source("b");
        music = Source("music");
        shortOne = Source("short");
        Sync();
    }
    void TearDown() override { player.reset(); }

    AudioSource* Source(const char* id) { return engine.FindBySceneId(id)->Get<AudioSource>(); }
    void Sync() {
        engine.RunFrame(1.0 / 60.0);
        player->Sync(engine);
    }
    static int Sounding() { return Mix_Playing(-1); }
    // Waits (real time) until at most `n` voices sound; false after 3 s.
    static bool WaitUntilSounding(int n) {
        for (int i = 0; i < 300 && Sounding() > n; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return Sounding() <= n;
    }

    Engine engine;
    std::unique_ptr<media::AudioPlayer> player;
    AudioSource *a = nullptr, *b = nullptr, *music = nullptr;  // a and b: 3 s clips
    AudioSource* shortOne = nullptr;                              // 0.05 s
};

TEST_F(AudioPlayback, OneVoicePerSourceAndPlayRestartsIt) {
    EXPECT_EQ(Sounding(), 0);
    a->Play();
    Sync();
    EXPECT_EQ(Sounding(), 1);
    a->Play();
    a->Play();
    Sync();
    EXPECT_EQ(Sounding(), 1) << "played again: the same voice from the start, not a second one";
    b->Play();
    Sync();
    EXPECT_EQ(Sounding(), 2) << "another source sounds beside it";
    a->Stop();
    Sync();
    EXPECT_EQ(Sounding(), 1);
    b->Stop();
    shortOne->Play();
    Sync();
    EXPECT_TRUE(WaitUntilSounding(0)) << "a 0.05 s clip ends by itself";
}

TEST_F(AudioPlayback, LoopedClipKeepsSoundingUntilStopped) {
    music->Play();
    shortOne->Play();
    Sync();
    EXPECT_TRUE(WaitUntilSounding(1)) << "the short clip ends";
    std::this_thread::sleep_for(std::chrono::milliseconds(150));  // three lengths of the looped clip
    EXPECT_EQ(Sounding(), 1) << "the looped one goes on";
    music->Stop();
    Sync();
    EXPECT_EQ(Sounding(), 0);
}

TEST_F(AudioPlayback, LeavingTheSceneOrSwitchingOffSilences) {
    music->Play();
    a->Play();
    Sync();
    ASSERT_EQ(Sounding(), 2);
    music->object().SetActive(false);
    Sync();
    EXPECT_EQ(Sounding(), 1) << "an inactive object's source stops";
    engine.Destroy(&a->object());
    Sync();
    EXPECT_EQ(Sounding(), 0) << "a destroyed object's voice is freed";
}

TEST_F(AudioPlayback, PauseHoldsEveryVoice) {
    music->Play();
    Sync();
    player->SetPaused(true);
    EXPECT_EQ(Mix_Paused(-1), Sounding());
    EXPECT_GE(Mix_Paused(-1), 1);
    player->SetPaused(false);
    EXPECT_EQ(Mix_Paused(-1), 0);
    EXPECT_EQ(Sounding(), 1);
}

// Where no sound device opens, the player says so in one line: ALSA's own
// lines (eight of them before SDL gives up) are not printed. Played in a
// child process whose stderr is a file, with ALSA asked for a card that no
// machine has.
TEST(AudioWithoutDevice, SaysSoInOneLine) {
    // one file per process: two copies of this test may run at once
    std::string path = ::testing::TempDir() + "/vantrel-audio-stderr-" + std::to_string(getpid()) + ".txt";
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (!std::freopen(path.c_str(), "w", stderr)) _exit(3);
        SDL_setenv("SDL_AUDIODRIVER", "alsa", 1);
        SDL_setenv("AUDIODEV", "hw:97,0", 1);
        { media::AudioPlayer player(VANTREL_CONTENT_DIR); }
        std::fflush(stderr);
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    std::remove(path.c_str());
    ASSERT_EQ(lines.size(), 1u) << (lines.empty() ? "no line" : lines[0] + " ...");
    EXPECT_NE(lines[0].find("playing silent"), std::string::npos) << lines[0];
    EXPECT_EQ(lines[0].find("ALSA lib"), std::string::npos) << lines[0];
}

}  // namespace
}  // namespace vt
