// Every level of both worlds has at least one press moment that wins it,
// found by the level-analysis tool playing the real game headless.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "tests/support/run_game.h"

extern char** environ;

namespace {

TEST(LevelAnalysis, EveryLevelHasAWinningPressMoment) {
    std::string out = vt::test::MakeTempDir("vantrel-levels-report");
    std::vector<std::string> args = {VANTREL_LEVELS_BINARY, "--binary", VANTREL_BINARY, "--first-win",
                                     "--first", "1", "--last", "240", "--step", "3", "--out", out};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    waitpid(pid, &status, 0);

    std::ifstream in(out + "/report.json");
    ASSERT_TRUE(in) << "no report written";
    auto report = nlohmann::json::parse(in);
    ASSERT_EQ(report["levels"].size(), 50u);
    for (const auto& level : report["levels"]) {
        EXPECT_GT(level["wins"].get<int>(), 0) << level["level"] << " has no winning press moment";
        for (const auto& run : level["runs"])
            EXPECT_NE(run["outcome"], "failed") << level["level"] << " press " << run["press"];
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

}  // namespace
