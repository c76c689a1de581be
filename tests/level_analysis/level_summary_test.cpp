// A level's numbers over its runs, and the rules --check holds it to.

#include <gtest/gtest.h>

#include "apps/vantrel-levels/level_summary.h"

namespace vt::levels {
namespace {

RunResult Won(int press, unsigned long seed, double seconds) {
    RunResult r;
    r.spec = {{1, 4}, press, seed};
    r.outcome = Outcome::Win;
    r.runSeconds = seconds;
    r.slowSeconds = seconds / 2;
    return r;
}

RunResult Lost(int press, unsigned long seed, const char* killer, const char* variant = "fall") {
    RunResult r;
    r.spec = {{1, 4}, press, seed};
    r.outcome = Outcome::Death;
    r.killedBy = killer;
    r.deathVariant = variant;
    return r;
}

LevelFacts Facts() {
    LevelFacts f;
    f.templateId = "w1_level05";
    f.obstacles = {"h1", "h2"};
    return f;
}

TEST(LevelSummary, TakesTheLowestSeedAndCountsEveryDeath) {
    // seed 1: wins at 1-4, seed 2: wins at 1 and 3 only
    std::vector<RunResult> runs = {Won(1, 1, 10), Won(2, 1, 11), Won(3, 1, 12), Won(4, 1, 13), Lost(5, 1, "h1"),
                                   Won(1, 2, 20), Lost(2, 2, "h1", "sideleft"), Won(3, 2, 21), Lost(4, 2, "h1"),
                                   Lost(5, 2, "h1")};
    LevelSummary s = Summarise({1, 4}, Facts(), runs, 2);
    ASSERT_EQ(s.seeds.size(), 2u);
    EXPECT_EQ(s.lowest.seed, 2u);
    EXPECT_DOUBLE_EQ(s.lowest.share, 0.4);
    EXPECT_EQ(s.lowest.longestWindow, 2) << "one winning moment, 2 frames apart";
    EXPECT_EQ(s.seeds[0].longestWindow, 8);
    EXPECT_EQ(s.deathsByObstacle.at("h1"), 4);
    EXPECT_EQ(s.deathsByObstacle.at("h2"), 0);
    EXPECT_EQ(s.deathVariants.at("fall"), 3);
    EXPECT_EQ(s.deathVariants.at("sideleft"), 1);
    EXPECT_EQ(s.runSeconds.count, 6);
    EXPECT_DOUBLE_EQ(s.runSeconds.min, 10);
    EXPECT_DOUBLE_EQ(s.runSeconds.max, 21);
    EXPECT_DOUBLE_EQ(s.runSeconds.median, 12.5);
}

TEST(LevelSummary, CheckNamesEveryRuleTheLevelBreaks) {
    struct Case {
        const char* name;
        std::vector<RunResult> runs;
        int step;  // frames between the press moments
        Band band;
        std::vector<std::string> failures;
    };
    const std::vector<Case> cases = {
        {"inside every rule", {Won(1, 1, 12), Won(2, 1, 14), Lost(3, 1, "h1"), Lost(4, 1, "h2")}, 3, {40, 60}, {}},
        {"out of its band and an obstacle that never kills",
         {Won(1, 1, 12), Won(2, 1, 14), Won(3, 1, 12), Lost(4, 1, "h1")},
         3,
         {40, 60},
         {"w1-05: 75 % of press moments win (seed 1), outside its band 40-60 %", "w1-05: obstacle 'h2' never kills"}},
        {"a won run too long and a window too narrow",
         {Won(1, 1, 31), Lost(2, 1, "h1"), Lost(3, 1, "h2"), Lost(4, 1, "h2")},
         1,
         {0, 60},
         {"w1-05: its longest winning window is 1 frames (at least 3)", "w1-05: won runs last 31.0 s to 31.0 s (8-30 s)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LevelSummary s = Summarise({1, 4}, Facts(), c.runs, c.step);
        s.band = c.band;
        EXPECT_EQ(CheckLevel(s, false), c.failures);
    }
}

TEST(LevelSummary, FramingCountsOnlyWhenAskedFor) {
    RunResult r = Won(1, 1, 12);
    r.framingMeasured = true;
    r.framing = {100, 90, 2, "frame 300: h1 out of view", "frame 400: in h1"};
    std::vector<RunResult> runs = {r, Lost(4, 1, "h1"), Lost(7, 1, "h2"), Won(10, 1, 12)};
    LevelSummary s = Summarise({1, 4}, Facts(), runs, 3);
    s.band = Band{0, 100};
    EXPECT_TRUE(CheckLevel(s, false).empty());
    EXPECT_EQ(CheckLevel(s, true),
              (std::vector<std::string>{
                  "w1-05: 90 % of slow-motion frames framed (at least 95 %; press 1, frame 300: h1 out of view)",
                  "w1-05: the near plane cuts something in 2 frames (press 1, frame 400: in h1)"}));
}

}  // namespace
}  // namespace vt::levels
