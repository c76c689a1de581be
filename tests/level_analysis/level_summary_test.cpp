// A level's numbers over its runs, and the rules --check holds it to.

#include <gtest/gtest.h>

#include "apps/vantrel-levels/level_summary.h"

namespace vt::levels {
namespace {

// Every run built here is of level {1, 4}. Levels count from 0, so the messages below call it
// w1-05.
RunResult Won(int press, unsigned long seed, double seconds) {
    RunResult r;
    r.plan = {{1, 4}, press, seed};
    r.outcome = Outcome::Win;
    r.runSeconds = seconds;
    r.slowSeconds = seconds / 2;
    return r;
}

// The death takes the place of the times: a lost run has no run seconds set, so the won-run
// figures must come from wins alone.
RunResult Lost(int press, unsigned long seed, const char* killer, const char* variant = "fall") {
    RunResult r;
    r.plan = {{1, 4}, press, seed};
    r.outcome = Outcome::Death;
    r.killedBy = killer;
    r.deathVariant = variant;
    return r;
}

// Two obstacles, so that a test can let one of them kill and leave the other idle. Runs that name
// only h1 leave h2 without a death, which CheckLevel reports.
LevelFacts Facts() {
    LevelFacts f;
    f.templateId = "w1_level05";
    f.obstacles = {"h1", "h2"};
    return f;
}

// Ten runs, five press moments for each of two seeds, worked through by hand. A level is judged by
// its worst seed, so the good numbers of seed 1 must not hide those of seed 2.
TEST(LevelSummary, TakesTheLowestSeedAndCountsEveryDeath) {
    // seed 1: wins at 1-4, seed 2: wins at 1 and 3 only
    std::vector<RunResult> runs = {Won(1, 1, 10), Won(2, 1, 11), Won(3, 1, 12), Won(4, 1, 13), Lost(5, 1, "h1"),
                                   Won(1, 2, 20), Lost(2, 2, "h1", "sideleft"), Won(3, 2, 21), Lost(4, 2, "h1"),
                                   Lost(5, 2, "h1")};
    // The last argument is the number of frames between press moments, here 2. Windows are
    // measured in frames, so each winning moment in a row counts for 2.
    LevelSummary s = Summarise({1, 4}, Facts(), runs, 2);
    ASSERT_EQ(s.seeds.size(), 2u);
    EXPECT_EQ(s.lowest.seed, 2u);
    // Seed 2 wins 2 of its 5 moments, 0.4, against 4 of 5 for seed 1.
    EXPECT_DOUBLE_EQ(s.lowest.share, 0.4);
    EXPECT_EQ(s.lowest.longestWindow, 2) << "one winning moment, 2 frames apart";
    // Four wins in a row at 2 frames each make 8.
    EXPECT_EQ(s.seeds[0].longestWindow, 8);
    EXPECT_EQ(s.deathsByObstacle.at("h1"), 4);
    // An obstacle without a death still has an entry, at zero. at() would throw if only killers
    // were listed.
    EXPECT_EQ(s.deathsByObstacle.at("h2"), 0);
    EXPECT_EQ(s.deathVariants.at("fall"), 3);
    EXPECT_EQ(s.deathVariants.at("sideleft"), 1);
    EXPECT_EQ(s.runSeconds.count, 6);
    EXPECT_DOUBLE_EQ(s.runSeconds.min, 10);
    EXPECT_DOUBLE_EQ(s.runSeconds.max, 21);
    // The won times are 10, 11, 12, 13, 20 and 21. With an even count the median is the mean of
    // the middle two, (12 + 13) / 2.
    EXPECT_DOUBLE_EQ(s.runSeconds.median, 12.5);
}

// The expected lists are compared whole, so they fix the wording, the order of the messages and
// that no further rule fires. Each case therefore has to keep every rule it does not name: the
// last one wins 1 of 4 moments, 25 %, inside its wide band of 0-60 %.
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
        // Summarise is given no band, so it has to be set before CheckLevel compares the share
        // with it.
        s.band = c.band;
        EXPECT_EQ(CheckLevel(s, false), c.failures);
    }
}

// A level of world 1 winning `wins` of 20 press moments.
LevelSummary Share(int index, int wins, const char* enters = "") {
    // With 20 moments each win is worth 5 points, which lets the tests land exactly on a limit.
    // The wins come first and without a gap, and the deaths all fall to h1.
    std::vector<RunResult> runs;
    for (int press = 1; press <= 20; ++press) runs.push_back(press <= wins ? Won(press, 1, 12) : Lost(press, 1, "h1"));
    LevelSummary s = Summarise({1, index}, Facts(), runs, 1);
    s.level = {1, index};
    // The band spans everything, so a test on another rule gets no band failure.
    s.band = Band{0, 100, enters};
    return s;
}

// The limit holds in both directions and includes 15 itself: 10 wins to 7 is 50 % to 35 % and
// passes, 10 to 6 is 50 % to 30 % and fails. What newly enters is read from the later level's
// band.
TEST(LevelSummary, NeighboursLieAtMostFifteenPointsApartUnlessSomethingNewEnters) {
    struct Case {
        const char* name;
        int before, after;  // wins of 20
        const char* enters;
        std::vector<std::string> failures;
    };
    const std::vector<Case> cases = {
        {"15 points harder", 10, 7, "", {}},
        {"15 points easier", 7, 10, "", {}},
        {"20 points harder", 10, 6, "", {"w1-06: 20 points from w1-05 (at most 15 where nothing new enters)"}},
        {"20 points easier", 6, 10, "", {"w1-06: 20 points from w1-05 (at most 15 where nothing new enters)"}},
        {"20 points easier where windmills enter", 6, 10, "windmills", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CheckStep(Share(4, c.before), Share(5, c.after, c.enters)), c.failures);
    }
}

TEST(LevelSummary, CheckNamesSwitchesAndKeysThatDecideNothing) {
    LevelSummary s = Share(4, 10);
    // Each entry holds the tag, the moments compared and the moments whose outcome changed.
    s.whatIfs = {{"switch", 5, 0}, {"key", 5, 2}, {"key", 0, 0}};
    std::vector<std::string> without;
    // Share leaves h2 without a kill, which CheckLevel reports as well, so only the messages about
    // this rule are collected.
    for (const std::string& f : CheckLevel(s, false))
        if (f.find("without") != std::string::npos) without.push_back(f);
    EXPECT_EQ(without, std::vector<std::string>{"w1-05: without its switches no outcome changes (5 press moments)"})
        << "keys that changed 2 moments decide something; none compared says nothing";
}

// The band of 0-100 % would allow a level without a win, so this lower limit holds apart from the
// band. One win of 20 is exactly 5 % and passes.
TEST(LevelSummary, CheckHoldsEveryLevelAboveFivePercent) {
    LevelSummary s = Share(4, 0);
    EXPECT_EQ(CheckLevel(s, false)[0], "w1-05: 0 % of press moments win (at least 5 %)");
    s = Share(4, 1);
    // Other rules still fail here, such as a window of 1 frame, so the loop looks only for the
    // text of this one.
    for (const std::string& f : CheckLevel(s, false)) EXPECT_EQ(f.find("at least 5 %"), std::string::npos) << f;
}

// The whole game: one summary standing for every level, with every kind and
// variant on its one obstacle, which kills.
LevelSummary WholeGame() {
    // The wins take 12 and 18 s, a median of 15 s, and the one death is the knife death, so the
    // game-wide rules on both are met.
    LevelSummary s = Summarise({1, 0}, Facts(), {Won(1, 1, 12), Won(2, 1, 18), Lost(3, 1, "h1", "knife")}, 1);
    s.facts.kinds = ObstacleKinds();
    s.facts.variants = ObstacleVariants();
    std::vector<std::string> flags = ObstacleKinds();
    // The two iterators come from separate calls, so this relies on ObstacleVariants() handing
    // back the same container each time.
    flags.insert(flags.end(), ObstacleVariants().begin(), ObstacleVariants().end());
    s.facts.flagsOf = {{"h1", flags}};
    s.level = {1, 14};  // the middle of world 1, away from the curve's ends
    return s;
}

// Starts from a game that passes every rule and spoils one part at a time, so each failure can be
// traced to the change just above it.
TEST(LevelSummary, CheckGameNamesWhatTheWholeGameLacks) {
    EXPECT_EQ(CheckGame({WholeGame()}), std::vector<std::string>{});

    LevelSummary unplaced = WholeGame();
    // Only the lists of what is placed are cut. The flags stay on h1, which kills, so no message
    // about a harmless obstacle joins these two.
    std::erase(unplaced.facts.kinds, "bumperSmash");
    std::erase(unplaced.facts.variants, "goLeft");
    EXPECT_EQ(CheckGame({unplaced}), (std::vector<std::string>{"game: no level places 'bumperSmash'",
                                                               "game: no level places 'goLeft'"}));

    // the hammer h2 alone is a trap door, and it never kills; the switch,
    // on no obstacle that can kill, needs only to be placed
    LevelSummary harmless = WholeGame();
    std::erase(harmless.facts.flagsOf["h1"], "trapDoor");
    std::erase(harmless.facts.flagsOf["h1"], "switchConditon");
    harmless.facts.flagsOf["h2"] = {"trapDoor"};
    EXPECT_EQ(CheckGame({harmless}), std::vector<std::string>{"game: no obstacle with 'trapDoor' kills in any level"});

    LevelSummary slow = WholeGame();
    // The median of these is 21 s, over the limit of 20 s. Replacing the death variants below also
    // drops the knife death.
    slow.wonRunSeconds = {12, 21, 22};
    slow.deathVariants = {{"fall", 1}};
    EXPECT_EQ(CheckGame({slow}), (std::vector<std::string>{
                                     "game: the median won run lasts 21.0 s (at most 20.0 s)",
                                     "game: no run dies the knife death (the character in pieces)"}));
    // the curve's ends: world 1's first level too hard, world 2's last too easy
    LevelSummary first = Share(0, 15);  // 75 %
    LevelSummary last = Share(0, 3);    // 15 %
    last.level = {2, 19};
    // WholeGame() goes along to place every kind and supply the knife death. Without it the two
    // Share levels would fail those rules too.
    EXPECT_EQ(CheckGame({WholeGame(), first, last}),
              (std::vector<std::string>{"game: w1-01 wins 75 % (world 1 starts at 80 % or more)",
                                        "game: w2-20 wins 15 % (world 2 ends at 10 % or less)"}));
    // Both limits are inclusive: 16 of 20 is exactly 80 %, 2 of 20 exactly 10 %.
    first = Share(0, 16);  // 80 %
    last = Share(0, 2);    // 10 %
    last.level = {2, 19};
    EXPECT_EQ(CheckGame({WholeGame(), first, last}), std::vector<std::string>{});

    // over two levels: the median of every won run of both, a knife death in either
    LevelSummary quick = WholeGame();
    quick.wonRunSeconds = {9, 10, 11};
    // Pooled, the times are 9, 10, 11, 12, 21 and 22, with a median of 11.5 s, and quick still has
    // the knife death that slow lacks.
    EXPECT_EQ(CheckGame({slow, quick}), std::vector<std::string>{});
}

TEST(LevelSummary, FramingCountsOnlyWhenAskedFor) {
    RunResult r = Won(1, 1, 12);
    r.framingMeasured = true;
    // In order: slow-motion frames, those framed, frames cut by the near plane, then the first
    // example of each problem. 90 of 100 gives the 90 % below.
    r.framing = {100, 90, 2, "frame 300: h1 out of view", "frame 400: in h1"};
    // Apart from its framing the level keeps every rule: half the moments win, both obstacles
    // kill, and a single win at a step of 3 frames just reaches the smallest window.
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
