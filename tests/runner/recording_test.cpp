// --record writes a script that replays a headless run to the same dump and
// events with nothing but --script: the seed, the settings and the saved
// state the run started from are in it.

#include <gtest/gtest.h>

#include <filesystem>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "tests/support/run_game.h"

namespace vt::test {
namespace {

std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

TEST(Recording, AHeadlessRunReplaysFromItsScriptAlone) {
    std::string dir = MakeTempDir("vantrel-recording");
    // a saved game to start from: world 1 level 4, consent given (no frame
    // runs, so no notification is planned: the notification queue's own
    // state is not part of a recording)
    RunGame("0 set level int 3\n0 set personalizedads str personalizedads\n", {.frames = 0, .dataDir = dir + "/save"});
    std::string recording = dir + "/run.txt";
    GameRun played = RunGame("5 click PlayButton\n70 press\n400 focus-lost\n401 focus-gained\n",
                             {.frames = 1500,
                              .seed = 77,
                              .dataDir = dir + "/save",
                              .extraArgs = {"--record", recording, "--setting", "ads.loadDelaySeconds=2.5"}});
    ASSERT_EQ(played.exitCode, 0) << played.errorOutput;
    std::string script = ReadFile(recording);
    for (const char* line : {"\n0 seed 77\n", "\n0 setting ads.loadDelaySeconds=2.5\n", "\n0 set level int 3\n",
                             "\n5 click PlayButton\n", "\n70 press\n", "\n400 focus-lost\n", "\n# 1500 frames\n"})
        EXPECT_NE(script.find(line), std::string::npos) << line << " in:\n" << script;
    EXPECT_EQ(script.find(" dt "), std::string::npos) << "headless frames last 1/60 s: nothing to write";

    GameRun replay = RunGame(script, {.frames = 1500, .seed = std::nullopt});
    ASSERT_EQ(replay.exitCode, 0) << replay.errorOutput;
    EXPECT_TRUE(replay.dumpText == played.dumpText) << "the dumps differ";
    EXPECT_TRUE(replay.eventsText == played.eventsText) << "the events differ";
    EXPECT_EQ(replay.dump["levelGenerator"]["currentLevel"], played.dump["levelGenerator"]["currentLevel"]);

    // --seed on the command line still wins over the script's
    GameRun reseeded = RunGame(script, {.frames = 1500, .seed = 78});
    EXPECT_TRUE(reseeded.dumpText != played.dumpText || reseeded.eventsText != played.eventsText);
    std::filesystem::remove_all(dir);
}

TEST(Recording, ARunShorterThanItsScriptSaysSo) {
    GameRun run = RunGame("900 press\n", {.frames = 100});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(run.errorOutput.find("the script goes on to frame 900, past --frames 100; give --frames 900"),
              std::string::npos)
        << run.errorOutput;
}

TEST(Recording, AnUnwritableRecordingStopsTheRun) {
    GameRun run = RunGame("", {.frames = 2, .extraArgs = {"--record", "/nonexistent-folder/run.txt"}});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.errorOutput.find("/nonexistent-folder/run.txt: cannot write the recording"), std::string::npos)
        << run.errorOutput;
}

// The executable reads the script once (its settings first, then its
// events), so a script can come down a pipe.
TEST(Recording, AScriptCanComeDownAPipe) {
    std::string dir = MakeTempDir("vantrel-pipe");
    std::string command = "printf '0 set personalizedads str personalizedads\\n5 click PlayButton\\n' | " +
                          std::string(VANTREL_BINARY) + " --headless --script /dev/stdin --frames 30 --data-dir " + dir +
                          "/data --dump " + dir + "/dump.json";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::string dump = ReadFile(dir + "/dump.json");
    EXPECT_NE(dump.find("\"homeMenuManager\": \"Gameplay\""), std::string::npos) << dump.substr(0, 400);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace vt::test
