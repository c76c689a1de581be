// The same seed and script give byte-identical dump and events on the real
// scene, across scene loads; the seed is what varies a run.

#include <gtest/gtest.h>

#include <set>

#include "tests/support/run_game.h"

namespace {

using vt::test::RunGame;

// Play, the start press, and a long run that reaches the level's end or a
// death and the loads that follow.
const char* kScript =
    "30 click PlayButton\n"
    "90 press\n"
    "2000 press\n";

TEST(Determinism, SameSeedAndScriptGiveIdenticalBytes) {
    auto a = RunGame(kScript, {.frames = 3000, .seed = 7});
    auto b = RunGame(kScript, {.frames = 3000, .seed = 7});
    ASSERT_EQ(a.exitCode, 0) << a.errorOutput;
    ASSERT_EQ(b.exitCode, 0) << b.errorOutput;
    ASSERT_FALSE(a.dumpText.empty());
    EXPECT_EQ(a.dumpText, b.dumpText);
    EXPECT_EQ(a.eventsText, b.eventsText);
    EXPECT_GE(a.dump["sceneLoads"].get<int>(), 1);
}

TEST(Determinism, TheSeedChangesTheDraws) {
    // over a handful of seeds the weather drawn at the first load is not always the same
    std::set<std::string> dumps;
    for (unsigned long seed = 1; seed <= 6; ++seed) {
        auto run = RunGame("", {.frames = 2, .seed = seed});
        ASSERT_EQ(run.exitCode, 0) << run.errorOutput;
        dumps.insert(run.dumpText);
    }
    EXPECT_GT(dumps.size(), 1u);
}

}  // namespace
