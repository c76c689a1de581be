// The off-screen demo presses at the moment the level analyser chose, and
// that moment still wins the level: a change to the level that breaks it
// fails here (run `vantrel-levels --demo content/demo.json` to choose anew).

#include <gtest/gtest.h>

#include <fstream>

#include "engine/demo_moment.h"
#include "tests/support/run_game.h"

namespace vt::test {
namespace {

// Plays the shipped moment through the same script the demo uses, for 9000 frames past the press.
// The first Finish or GameOver decides and later states are ignored. If neither comes in that
// time, outcome stays empty and the comparison with "Finish" fails.
TEST(DemoMoment, TheDemosPressWinsItsLevel) {
    DemoMoment moment = ReadDemoMoment(VANTREL_CONTENT_DIR);
    auto run = RunGame(DemoScript(moment), {.frames = moment.pressFrame + 9000});
    ASSERT_EQ(run.exitCode, 0) << run.errorOutput;
    std::string outcome;
    for (const auto& e : run.Events("gameState")) {
        std::string value = e.value("value", "");
        if (value == "Finish" || value == "GameOver") {
            outcome = value;
            break;
        }
    }
    EXPECT_EQ(outcome, "Finish") << "world " << moment.world << " level " << moment.level << ", press at frame "
                                 << moment.pressFrame;
    const char* counter = moment.world == 1 ? "level" : "level2";
    // The stored counter starts at 0 and each finish adds one, while moment.level counts from 1.
    // Finishing level 7 therefore leaves 7 in the store, and a run that never finished would leave
    // 6.
    EXPECT_EQ(run.dump["store"][counter]["value"], moment.level) << "the finish advanced the level";
}

TEST(DemoMoment, ABadFileIsAnErrorNamingTheField) {
    struct Case {
        const char* text;
        const char* why;
    };
    // The upper limit for level depends on the world: 31 is refused against 30 when no world is
    // given, because world defaults to 1, and 21 is refused against 20 in world 2.
    const std::vector<Case> cases = {
        {"{\"level\": 31}", "field 'level': expected a whole number from 1 to 30"},
        {"{\"world\": 2, \"level\": 21}", "field 'level': expected a whole number from 1 to 20"},
        {"{\"pressFrame\": 10, \"playFrame\": 30}", "field 'pressFrame': expected a frame after playFrame"},
        {"{\"press\": 10}", "field 'press': unknown field"},
        {"[]", "expected a JSON object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string dir = MakeTempDir("vantrel-demo");
        std::ofstream(DemoMomentPath(dir)) << c.text;
        try {
            ReadDemoMoment(dir);
            ADD_FAILURE() << "read without an error";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(DemoMomentPath(dir)), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.why), std::string::npos) << e.what();
        }
    }
    // Unlike a missing bands file, a folder without a demo file is not an error: the reader falls
    // back to the first level of world 1.
    DemoMoment none = ReadDemoMoment(MakeTempDir("vantrel-demo"));
    EXPECT_EQ(none.world, 1);
    EXPECT_EQ(none.level, 1);
}

}  // namespace
}  // namespace vt::test
