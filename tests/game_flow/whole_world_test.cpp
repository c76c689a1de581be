// A whole world played headless on the real scene, one process per attempt
// on one saved state: from its first level to its last and over the
// end-of-world reset, dying and retrying on the way. After every attempt the
// saved keys are what the game's key table says they are.

#include <gtest/gtest.h>

#include "tests/game_flow/flow_support.h"

namespace vt::test {
namespace {

using nlohmann::json;

// What the saved state must hold between attempts.
struct Model {
    int level = 0;   // "level" (absent reads 0)
    int total = 0;   // "score"
    int hearts = 3;  // "continue" once "save" is written
    bool saved = false;
    int deadCounter = 0;
};

void ExpectKeys(const GameRun& run, const Model& m, const std::string& step) {
    SCOPED_TRACE(step);
    EXPECT_EQ(Key(run, "world"), "world1");
    EXPECT_EQ(Key(run, "sound"), "on");
    EXPECT_EQ(Key(run, "level").is_null() ? 0 : Key(run, "level").get<int>(), m.level);
    EXPECT_EQ(Key(run, "score").is_null() ? 0 : Key(run, "score").get<int>(), m.total);
    EXPECT_EQ(Key(run, "worldscore1").is_null() ? 0 : Key(run, "worldscore1").get<int>(), m.total);
    EXPECT_EQ(HasKey(run, "save"), m.saved);
    if (m.saved) EXPECT_EQ(Key(run, "continue"), m.hearts);
    EXPECT_EQ(Key(run, "deadcounter").is_null() ? 0 : Key(run, "deadcounter").get<int>(), m.deadCounter);
    EXPECT_EQ(Key(run, "tutorial"), "tutorial") << "the first start press answers the tap hint";
    EXPECT_EQ(Key(run, "gameplaystart"), "gameplaystart");
    EXPECT_FALSE(HasKey(run, "additionalvalue"));
    EXPECT_FALSE(HasKey(run, "exit"));
}

// One attempt: the play screen opens on the saved level; one press starts
// the run, a press every 10 frames from 1150 on answers the next-level
// prompt; the process ends once the next load has happened.
GameRun Attempt(const ContentCopy& content, const std::string& dataDir, bool clickPlay, int frames) {
    std::string script = PressEvery(30, 30, 1, clickPlay) + PressEvery(1150, frames - 60, 10, false);
    return RunGame(script, {.frames = frames, .dataDir = dataDir, .contentDir = content.dir});
}

TEST(WholeWorld, PlaysFromTheFirstLevelToTheLastAndOverTheReset) {
    ContentCopy clean, deadly;
    char name[32];
    for (int i = 1; i <= 30; ++i) {
        std::snprintf(name, sizeof name, "w1_level%02d", i);
        clean.SetLevel(name, {Volume("coin", {0, 1, 20}, {0.6f, 0.6f, 0.2f})});
        deadly.SetLevel(name, {LethalBlock(20)});
    }
    std::string data = MakeTempDir("vantrel-world");
    Model m;
    // The levels where the runs die first, and how often.
    auto deathsAt = [](int level) { return level == 4 ? 2 : level == 17 ? 1 : 0; };
    bool first = true;
    for (int level = 0; level <= 30; ++level) {
        for (int d = 0; d < deathsAt(level); ++d) {
            auto run = Attempt(deadly, data, first, 400);
            first = false;
            ASSERT_EQ(run.exitCode, 0) << run.errorOutput;
            ASSERT_EQ(run.Events("death").size(), 1u) << "level " << level;
            m.hearts -= 1;
            m.saved = true;
            m.deadCounter = (m.deadCounter + 1) % 3;
            ExpectKeys(run, m, "death on level " + std::to_string(level + 1));
            EXPECT_EQ(Key(run, "homebutton"), "homebutton");
        }
        auto run = Attempt(clean, data, first, 1300);
        first = false;
        ASSERT_EQ(run.exitCode, 0) << run.errorOutput;
        std::string step = "finish of level " + std::to_string(level + 1);
        ASSERT_GT(StateFrame(run, "Finish"), 0) << step;
        json stored = run.FirstEvent("totalStored");
        ASSERT_FALSE(stored.is_null()) << step;
        int points = 0;
        for (const auto& s : run.Events("score"))
            if (Frame(s) <= Frame(stored)) points = s["score"];
        EXPECT_EQ(stored["total"], m.total + points) << step;
        ASSERT_EQ(Loads(run, "next level after fade").size() + run.Events("interstitialRequest").size() > 0, true)
            << step;
        m.total += points;
        m.hearts += 1;
        m.saved = true;
        m.level += 1;
        if (level < 30) {
            ExpectKeys(run, m, step);
            continue;
        }
        // Past the last level (index 30 has no content): the counter reaches 31
        // and the world starts over on the home screen.
        EXPECT_EQ(run.Events("levelBuilt").empty() ? "" : run.Events("levelBuilt")[0].value("template", ""), "")
            << "nothing is cloned past the last level";
        SCOPED_TRACE("end-of-world reset");
        EXPECT_FALSE(HasKey(run, "level"));
        EXPECT_FALSE(HasKey(run, "homescreen"));
        // The reset comes in the frame after the counter passed 30; the Finish
        // frames that follow still save the hearts, and the tally still stores
        // the total a second later. Level 1 ignores a saved total.
        EXPECT_EQ(Key(run, "score"), m.total);
        EXPECT_EQ(Key(run, "save"), "save");
        EXPECT_EQ(Key(run, "continue"), m.hearts);
        EXPECT_EQ(run.dump["manager"]["homeMenuManager"], "HomeMenu");
    }
    // The world starts over from the home screen: Play opens its first level,
    // whose total starts at 0.
    auto again = Attempt(clean, data, true, 1300);
    ASSERT_EQ(again.exitCode, 0) << again.errorOutput;
    EXPECT_EQ(again.Events("levelBuilt").at(0)["template"], "w1_level01");
    json stored = again.FirstEvent("totalStored");
    ASSERT_FALSE(stored.is_null());
    EXPECT_LT(stored["total"].get<int>(), 100) << "only this level's points";
    EXPECT_EQ(Key(again, "level"), 1);
}

}  // namespace
}  // namespace vt::test
