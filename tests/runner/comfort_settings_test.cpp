// The comfort settings change what is drawn and nothing that is played: a
// run to the finish and a death with every one of them on gives the dump
// and events of the same run with them off. A text scale out of range is
// refused by name.

#include <gtest/gtest.h>

#include "engine/demo_moment.h"
#include "tests/support/run_game.h"

namespace vt::test {
namespace {

TEST(ComfortSettings, ChangeNothingThatIsPlayed) {
    // the demo's winning run, then a death on the next level
    std::string script = DemoScript(ReadDemoMoment(VANTREL_CONTENT_DIR)) + "1000 press\n";
    std::vector<std::string> on = {"--setting", "comfort.reducedMotion=true",    "--setting",
                                   "comfort.reducedFlashing=true",                "--setting",
                                   "comfort.textScale=2",                         "--setting",
                                   "comfort.colourSafePalette=true",              "--setting",
                                   "comfort.cameraShake=false"};
    GameRun plain = RunGame(script, {.frames = 1800});
    GameRun comfortable = RunGame(script, {.frames = 1800, .extraArgs = on});
    ASSERT_EQ(plain.exitCode, 0) << plain.errorOutput;
    ASSERT_EQ(comfortable.exitCode, 0) << comfortable.errorOutput;
    ASSERT_FALSE(plain.FirstEvent("gameState", {{"value", "Finish"}}).is_null()) << "the run reaches the finish";
    EXPECT_TRUE(plain.dumpText == comfortable.dumpText) << "the dumps differ";
    EXPECT_TRUE(plain.eventsText == comfortable.eventsText) << "the events differ";
}

TEST(ComfortSettings, ATextScaleOutOfRangeIsRefusedByName) {
    for (const char* bad : {"comfort.textScale=0.2", "comfort.textScale=4", "comfort.reducedMotion=yes"}) {
        GameRun run = RunGame("", {.frames = 1, .extraArgs = {"--setting", bad}});
        EXPECT_EQ(run.exitCode, 2) << bad;
        EXPECT_NE(run.errorOutput.find(std::string(bad).substr(0, std::string(bad).find('='))), std::string::npos)
            << run.errorOutput;
    }
}

}  // namespace
}  // namespace vt::test
