// The game's command line for the services: --setting and --notifications.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

#include "tests/support/run_game.h"

namespace vt::test {
namespace {

std::string Capture(const std::string& command, int* status) {
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    if (!p) return out;
    char buf[4096];
    while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    *status = pclose(p);
    return out;
}

TEST(CommandLine, ABadSettingStopsTheGameAndNamesTheKey) {
    struct Case {
        const char* setting;
        const char* message;
    } cases[] = {
        {"ads.fillRate=lots", "setting 'ads.fillRate': expected a number"},
        {"ads.fillRate=1.5", "setting 'ads.fillRate': expected a share from 0 to 1"},
        {"probe.adress=http://127.0.0.1/", "unknown setting 'probe.adress'"},
        {"headless.clock=yesterday", "setting 'headless.clock'"},
    };
    for (const Case& c : cases) {
        GameRun run = RunGame("", {.frames = 2, .extraArgs = {"--setting", c.setting}});
        EXPECT_EQ(run.exitCode, 2) << c.setting;
        EXPECT_NE(run.errorOutput.find(c.message), std::string::npos) << run.errorOutput;
    }
}

TEST(CommandLine, NotificationsListsThePlanOfTheLastLoad) {
    GameRun run = RunGame("", {.frames = 5});
    ASSERT_EQ(run.exitCode, 0) << run.errorOutput;
    int status = -1;
    std::string out = Capture(std::string(VANTREL_BINARY) + " --notifications --data-dir " + run.dataDir, &status);
    EXPECT_EQ(status, 0);
    EXPECT_NE(out.find("2026-01-05T10:20:30Z  scheduled  reminder_channel1  We miss you!  You've been away for 30 "
                       "seconds"),
              std::string::npos)
        << out;
    int lines = 0;
    for (char ch : out) lines += ch == '\n';
    EXPECT_EQ(lines, 5);
    // the analytics of the load went to the data directory too
    std::ifstream analytics(run.dataDir + "/analytics.jsonl");
    std::string first;
    std::getline(analytics, first);
    EXPECT_NE(first.find("\"login\""), std::string::npos);
    std::filesystem::remove_all(run.dataDir);
}

}  // namespace
}  // namespace vt::test
