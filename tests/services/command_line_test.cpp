// The game's command line for the services: --setting and --notifications.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

#include "tests/support/run_game.h"

namespace vt::test {
namespace {

// Covers values that are not numbers, numbers out of range, a clock that cannot be read and a
// misspelt key. The misspelt key has to be an error as well: if it were ignored, the run would go
// on with a default and nobody would notice.
TEST(CommandLine, ABadSettingStopsTheGameAndNamesTheKey) {
    struct Case {
        const char* setting;
        const char* message;
    } cases[] = {
        {"ads.fillRate=lots", "setting 'ads.fillRate': expected a number"},
        {"ads.fillRate=1.5", "setting 'ads.fillRate': expected a share from 0 to 1"},
        {"probe.adress=http://127.0.0.1/", "unknown setting 'probe.adress'"},
        {"headless.clock=yesterday", "setting 'headless.clock'"},
        {"remoteConfig.timeoutSeconds=99999999999",
         "setting 'remoteConfig.timeoutSeconds': expected 1 to 3600 seconds, got 99999999999"},
        {"remoteConfig.timeoutSeconds=0", "setting 'remoteConfig.timeoutSeconds': expected 1 to 3600"},
        {"remoteConfig.throttleSeconds=-5", "setting 'remoteConfig.throttleSeconds': expected 0 to 86400 seconds, got -5"},
    };
    // The run is asked for two frames, but a refused setting must end it with exit code 2, and the
    // message must name the key so the user knows which --setting to mend.
    for (const Case& c : cases) {
        GameRun run = RunGame("", {.frames = 2, .extraArgs = {"--setting", c.setting}});
        EXPECT_EQ(run.exitCode, 2) << c.setting;
        EXPECT_NE(run.errorOutput.find(c.message), std::string::npos) << run.errorOutput;
    }
}

// Two runs share one data directory: the first plays five frames and leaves its plan there, the
// second only lists it. The expected line holds a full date and time, so it can match only if the
// headless run plans from a fixed clock and not from the time of day.
TEST(CommandLine, NotificationsListsThePlanOfTheLastLoad) {
    GameRun run = RunGame("", {.frames = 5});
    ASSERT_EQ(run.exitCode, 0) << run.errorOutput;
    // Starts at -1 so that a status that was never filled in cannot pass for success.
    int status = -1;
    std::string out = CommandOutput(std::string(VANTREL_BINARY) + " --notifications --data-dir " + run.dataDir, &status);
    EXPECT_EQ(status, 0);
    EXPECT_NE(out.find("2026-01-05T10:20:30Z  scheduled  reminder_channel1  We miss you!  You've been away for 30 "
                       "seconds"),
              std::string::npos)
        << out;
    // Counts line breaks, so the last notification must end its line too to make five.
    int lines = 0;
    for (char ch : out) lines += ch == '\n';
    EXPECT_EQ(lines, 5);
    // the analytics of the load went to the data directory too
    std::ifstream analytics(run.dataDir + "/analytics.jsonl");
    // Only the first record is read: the login has to be logged ahead of the load's other
    // analytics.
    std::string first;
    std::getline(analytics, first);
    EXPECT_NE(first.find("\"login\""), std::string::npos);
    std::filesystem::remove_all(run.dataDir);
}

// Listing must only read. One folder is empty and the other does not exist; as the second would be
// made inside the first, the single emptiness check at the end catches both a new save file and a
// new folder.
TEST(CommandLine, NotificationsOnAFolderWithoutASaveSaysNothingIsPlanned) {
    std::string dir = MakeTempDir("vantrel-empty");
    for (const std::string& folder : {dir, dir + "/never-made"}) {
        int status = -1;
        std::string out = CommandOutput(std::string(VANTREL_BINARY) + " --notifications --data-dir " + folder, &status);
        EXPECT_EQ(status, 0) << out;
        EXPECT_NE(out.find("no notifications are planned"), std::string::npos) << out;
    }
    EXPECT_TRUE(std::filesystem::is_empty(dir)) << "listing makes no file";
    std::filesystem::remove_all(dir);
}

// The home, data and temporary folders all point at fresh directories, so whatever a run without
// --data-dir writes can be found. The data folder must never appear, and nothing named
// "vantrel-run-" may be left in the temporary one.
TEST(CommandLine, RunsWithoutADataDirKeepAStateOfTheirOwn) {
    namespace fs = std::filesystem;
    std::string home = MakeTempDir("vantrel-home");
    std::string tmp = MakeTempDir("vantrel-tmp");
    std::ofstream(tmp + "/script.txt") << "0 set level int 4\n5 click PlayButton\n";
    // Mesa keeps a few allocations of its GL context to the end of the
    // process: the leak check is not for them.
    std::string env = "HOME=" + home + " XDG_DATA_HOME=" + home + "/data TMPDIR=" + tmp +
                      " ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" ";
    // Both ways of running without a window to play in are tried with the same script. Only the
    // headless case writes a dump, so the level checked after the loop comes from that run.
    struct Case {
        const char* what;
        std::string args;
    } cases[] = {
        {"headless", " --headless --frames 30 --dump " + tmp + "/dump.json"},
        {"screenshot", " --screenshot " + tmp + "/shot.png --frames 10"},
    };
    for (const Case& c : cases) {
        int status = -1;
        // Error output is joined to standard output so that a failing case shows its reason in the
        // message below.
        std::string out = CommandOutput(env + VANTREL_BINARY + c.args + " --script " + tmp + "/script.txt 2>&1", &status);
        EXPECT_EQ(status, 0) << c.what << ": " << out;
        EXPECT_FALSE(fs::exists(home + "/data")) << c.what << ": the player's saved game is left alone";
        for (const auto& e : fs::directory_iterator(tmp))
            EXPECT_EQ(e.path().filename().string().rfind("vantrel-run-", 0), std::string::npos)
                << c.what << ": the run's own folder is removed at its end";
    }
    std::ifstream dump(tmp + "/dump.json");
    nlohmann::json d = nlohmann::json::parse(dump, nullptr, false);
    // Level 4 is what the script wrote at frame 0; reading it back shows that the run had a
    // working store although it was given no folder.
    EXPECT_EQ(d["store"]["level"]["value"], 4) << "the run played on its own store";
    fs::remove_all(home);
    fs::remove_all(tmp);
}

}  // namespace
}  // namespace vt::test
