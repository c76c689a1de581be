// Every level of both worlds has at least one press moment that wins it,
// found by the level analyser over every third press frame (in the normal
// build; the sanitizer build checks the analyser on a few runs).

#include <gtest/gtest.h>

#include "tests/level_analysis/levels_tool.h"

namespace vt::test {
namespace {

TEST(LevelAnalysis, EveryLevelHasAWinningPressMoment) {
#ifdef VANTREL_SANITIZED_BUILD
    GTEST_SKIP() << "a sweep of every level runs in the normal build only";
#endif
    auto run = RunLevels({"--first", "1", "--last", "240", "--step", "3"});
    ASSERT_EQ(run.exitCode, 0) << run.errorOutput;
    ASSERT_TRUE(run.report.is_object()) << "no report written";
    ASSERT_EQ(run.report["levels"].size(), 50u);
    for (const auto& level : run.report["levels"]) {
        EXPECT_GT(level["wins"].get<int>(), 0) << level["level"] << " has no winning press moment";
        EXPECT_EQ(level["unfinished"], 0) << level["level"] << " has runs without an outcome";
    }
}

}  // namespace
}  // namespace vt::test
