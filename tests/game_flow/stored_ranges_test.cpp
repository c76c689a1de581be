// Integer keys outside their ranges (a hand-edited save, a script): each is
// brought into its range with a log line, and the arithmetic of the finish,
// the game over and the hearts load never overflows (the sanitizer build
// runs the game with overflow checks that end it).

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <climits>

#include "tests/game_flow/flow_support.h"

namespace vt::test {
namespace {

using nlohmann::json;

bool LoggedAbout(const GameRun& run, const std::string& key) {
    // The quotes around the key are part of the search, so a line about "level2" does not count
    // for "level"; an event without a text is read as empty.
    for (const json& e : run.Events("log"))
        if (e.value("text", "").find("saved value \"" + key + "\"") != std::string::npos) return true;
    return false;
}

struct RangeCase {
    const char* name;
    std::vector<std::pair<std::string, int>> ints;
    const char* world;
    bool lethal;  // the level kills the run; otherwise it is empty and can be finished
    const char* key;  // the key brought into range
    // Runs after the exit code is known to be 0, but also when the log line is missing, since that
    // check does not stop the test.
    std::function<void(const GameRun&)> check;
};

void PrintTo(const RangeCase& c, std::ostream* os) { *os << c.name; }

class StoredRanges : public ::testing::TestWithParam<RangeCase> {};

TEST_P(StoredRanges, AValueOutsideItsRangeIsBroughtInAndPlayGoesOn) {
    const RangeCase& c = GetParam();
    const bool world1 = std::string(c.world) == "world1";
    ContentCopy content;
    // Prepares levels 01 and 02 alike, because the cases do not all start at index 0: the one with
    // a total presets level 1 and so plays level 02.
    for (int i = 1; i <= 2; ++i) {
        char id[16];
        std::snprintf(id, sizeof id, "%s_level%02d", world1 ? "w1" : "w2", i);
        content.SetLevel(id, c.lethal ? std::vector<json>{LethalBlock()} : std::vector<json>{});
    }
    std::vector<std::pair<std::string, std::string>> texts = {{"world", c.world}, {"save", "save"}};
    if (!world1) texts.push_back({"world2open", "world2open"});  // world 2's hearts as stored
    std::string script = Preset(c.ints, texts) + PressEvery(30, 30, 1, true);
    GameRun run = RunGame(script, {.frames = 1150, .contentDir = content.dir});
    ASSERT_EQ(run.exitCode, 0) << run.errorOutput;
    EXPECT_TRUE(LoggedAbout(run, c.key)) << "no log line names \"" << c.key << "\"";
    c.check(run);
}

// The expected numbers are the limit plus the arithmetic that follows. An additional value of
// INT_MAX comes in at 1000000, so 2 + 1000000 - 1 leaves 1000001 hearts after the game over;
// INT_MIN hearts become -1000000 and then -1000001; a total of INT_MAX becomes 1000000000 and the
// finish point makes it 1000000001. A result may thus lie one step outside the range, yet far from
// overflow. A level at the top is not just cut to a limit: the world starts again, and its first
// finish leaves 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, StoredRanges,
    ::testing::Values(
        RangeCase{"AdditionalValueAtTheTop",
                  {{"additionalvalue", INT_MAX}, {"continue", 2}},
                  "world1",
                  true,
                  "additionalvalue",
                  [](const GameRun& run) { EXPECT_EQ(run.FirstEvent("heartTaken")["hearts"], 2 + 1000000 - 1); }},
        RangeCase{"HeartsAtTheBottomAtAGameOver",
                  {{"continue", INT_MIN}},
                  "world1",
                  true,
                  "continue",
                  [](const GameRun& run) { EXPECT_EQ(Key(run, "continue"), -1000000 - 1); }},
        RangeCase{"HeartsAtTheTopAtAFinish",
                  {{"continue", INT_MAX}},
                  "world1",
                  false,
                  "continue",
                  [](const GameRun& run) { EXPECT_EQ(run.FirstEvent("heartGiven")["hearts"], 1000000 + 1); }},
        RangeCase{"WorldTwoHeartsAtTheTopAtAFinish",
                  {{"continue2", INT_MAX}},
                  "world2",
                  false,
                  "continue2",
                  [](const GameRun& run) { EXPECT_EQ(Key(run, "continue2"), 1000000 + 1); }},
        RangeCase{"LevelAtTheTopResetsTheWorld",
                  {{"level", INT_MAX}},
                  "world1",
                  false,
                  "level",
                  [](const GameRun& run) { EXPECT_EQ(Key(run, "level"), 1) << "reset, then level 1 finished"; }},
        RangeCase{"WorldTwoLevelAtTheTopResetsTheWorld",
                  {{"level2", INT_MAX}},
                  "world2",
                  false,
                  "level2",
                  [](const GameRun& run) { EXPECT_EQ(Key(run, "level2"), 1); }},
        RangeCase{"LevelAtTheBottomBuildsNothing",
                  {{"level", INT_MIN}},
                  "world1",
                  false,
                  "level",
                  [](const GameRun& run) {
                      // -1000000 is below any level index, so no level is built, yet the run can
                      // still finish and the counter moves up to -999999.
                      EXPECT_TRUE(run.Events("levelBuilt").empty());
                      EXPECT_EQ(Key(run, "level"), -1000000 + 1) << "the bare road finished";
                  }},
        RangeCase{"TotalAtTheTopAtAFinish",
                  {{"score", INT_MAX}, {"level", 1}},
                  "world1",
                  false,
                  "score",
                  [](const GameRun& run) { EXPECT_EQ(run.FirstEvent("totalStored")["total"], 1000000000 + 1); }},
        RangeCase{"DeathCounterAtTheTop",
                  {{"deadcounter", INT_MAX}},
                  "world1",
                  true,
                  "deadcounter",
                  [](const GameRun& run) {
                      // 3 asks for the death interstitial at once and starts again at 0
                      EXPECT_EQ(run.FirstEvent("interstitialRequest")["reason"], "deaths");
                      // Starting again deletes the key instead of storing 0.
                      EXPECT_FALSE(HasKey(run, "deadcounter"));
                  }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StoredRanges, RowsOfTheSaveFileAreBroughtIntoRangeToo) {
    // This run is there to create save.db with its tables, into which the rows below are written.
    GameRun first = RunGame("", {.frames = 2});
    ASSERT_EQ(first.exitCode, 0) << first.errorOutput;
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((first.dataDir + "/save.db").c_str(), &db), SQLITE_OK);
    // The statement names no columns, so the values must follow the table's own column order; OR
    // REPLACE overwrites a row that the first run already saved under the same key instead of
    // failing.
    ASSERT_EQ(sqlite3_exec(db,
                           "INSERT OR REPLACE INTO saved_values VALUES ('level', 0, 2147483647),"
                           " ('homescreen', 1, 'homescreen'), ('gameplaystart', 1, 'gameplaystart')",
                           nullptr, nullptr, nullptr),
              SQLITE_OK)
        << sqlite3_errmsg(db);
    sqlite3_close(db);
    // The same data directory and an empty script: the level can come from the edited file alone,
    // not from a set line.
    GameRun second = RunGame("", {.frames = 5, .dataDir = first.dataDir});
    ASSERT_EQ(second.exitCode, 0) << second.errorOutput;
    EXPECT_TRUE(LoggedAbout(second, "level"));
    EXPECT_FALSE(HasKey(second, "level")) << "31 resets world 1 at the first frame tick";
    EXPECT_FALSE(HasKey(second, "homescreen"));
}

}  // namespace
}  // namespace vt::test
