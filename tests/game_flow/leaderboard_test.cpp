// Leaderboard posts and sign-in through the game-services stand-in, on the
// real scene.

#include <gtest/gtest.h>

#include <sqlite3.h>

#include "tests/game_flow/flow_support.h"

namespace vt::test {
namespace {

using nlohmann::json;

int CountLogs(const GameRun& run, const std::string& text) {
    int n = 0;
    // Compares the whole text, so a count of "SUCCESS" leaves out "SCORE SUCCESS POSTING"; the
    // comparison adds 0 or 1.
    for (const auto& e : run.Events("log")) n += e["text"] == text;
    return n;
}

// The best score of `board` in the leaderboard table of the store's file.
json BoardScore(const std::string& dataDir, const std::string& board) {
    // The result stays null if the file, the table or the row is missing, which the test compares
    // with nullptr to say that no score was stored.
    sqlite3* db = nullptr;
    json out;
    // Read-only, so that looking at a missing save file does not create an empty one.
    if (sqlite3_open_v2((dataDir + "/save.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT score FROM leaderboard_scores WHERE leaderboard = ?1", -1, &st, nullptr) ==
                SQLITE_OK &&
            sqlite3_bind_text(st, 1, board.c_str(), -1, SQLITE_TRANSIENT) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            out = sqlite3_column_int64(st, 0);
        // Both calls accept null and run on every path: the statement has to go before the
        // connection, which would otherwise refuse to close, and even a failed open can leave a
        // handle to release.
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return out;
}

struct PostCase {
    const char* name;
    // Each entry is a key=value text that reaches the game behind its own --setting argument.
    std::vector<std::string> settings;
    const char* signIn;  // the log line of the silent sign-in
    bool posted;
};

void PrintTo(const PostCase& c, std::ostream* os) { *os << c.name; }

class LeaderboardPost : public ::testing::TestWithParam<PostCase> {};

TEST_P(LeaderboardPost, SendsTheWorldsHighScoreUntilASuccessArrives) {
    const PostCase& c = GetParam();
    ContentCopy content;
    content.SetLevel("w2_level01", {});
    std::vector<std::string> args;
    for (const auto& s : c.settings) args.insert(args.end(), {"--setting", s});
    // World 1's best of 5 is there to differ from 321, so a post of the wrong world's score would
    // show.
    auto run = RunGame(Preset({{"highscore2", 321}, {"highscore", 5}}, {{"world", "world2"}}) + PressEvery(30, 30, 1, true),
                       {.frames = 1150, .contentDir = content.dir, .extraArgs = args});
    ASSERT_EQ(run.exitCode, 0) << run.errorOutput;
    EXPECT_EQ(CountLogs(run, c.signIn), 1);
    int finish = StateFrame(run, "Finish");
    ASSERT_GT(finish, 0);
    auto posts = run.Events("leaderboardPost");
    ASSERT_FALSE(posts.empty());
    for (const auto& p : posts) {
        EXPECT_EQ(p["leaderboard"], "vantrel_world2");
        EXPECT_EQ(p["score"], 321) << "the best total as the game-over window left it";
    }
    if (c.posted) {
        // The answer comes between frames: one post, then the flag stops them.
        EXPECT_EQ(posts.size(), 1u);
        EXPECT_EQ(CountLogs(run, "SCORE SUCCESS POSTING"), 1);
        EXPECT_EQ(run.dump["manager"]["logic"]["reportScoringOperation"], true);
        EXPECT_EQ(BoardScore(run.dataDir, "vantrel_world2"), 321);
    } else {
        // Every Finish frame sends one more, and the level goes on regardless.
        int finishFrames = run.dump["frames"].get<int>() - finish;
        // Finish is the last state of this run, so the frames from it to the end all count as
        // Finish frames; the tolerance covers the frames at either edge.
        EXPECT_NEAR(static_cast<int>(posts.size()), finishFrames, 2);
        EXPECT_EQ(CountLogs(run, "SCORE FAILED POSTING"), static_cast<int>(posts.size()) - 1)
            << "the last answer is still on its way";
        EXPECT_EQ(run.dump["outcome"]["shown"]["finishButton"], true);
        EXPECT_EQ(BoardScore(run.dataDir, "vantrel_world2"), nullptr);
    }
}

// The two failures differ in where they start: with signInFails the silent sign-in already logs
// FAILED, while with unreachable it logs SUCCESS and the posts alone fail. Both must end in
// repeated posts and no stored score.
INSTANTIATE_TEST_SUITE_P(
    Services, LeaderboardPost,
    ::testing::Values(PostCase{"signed_in", {}, "SUCCESS", true},
                      PostCase{"sign_in_fails", {"gameServices.signInFails=true"}, "FAILED", false},
                      PostCase{"unreachable", {"gameServices.unreachable=true"}, "SUCCESS", false}),
    [](const ::testing::TestParamInfo<PostCase>& info) { return std::string(info.param.name); });

TEST(LeaderboardButton, SignsInAndShowsTheLeaderboards) {
    auto run = RunGame("10 click LeaderboardButton\n", {.frames = 20});
    ASSERT_EQ(run.exitCode, 0) << run.errorOutput;
    EXPECT_EQ(CountLogs(run, "SUCCESS"), 2) << "the silent sign-in at load, then the button's";
    json shown = run.FirstEvent("gameServices", {{"call", "showLeaderboards"}});
    ASSERT_FALSE(shown.is_null());
    EXPECT_EQ(shown["shown"], true);
    EXPECT_EQ(run.FirstEvent("gameServices", {{"call", "popupGravity"}})["gravity"], "centerHorizontal");
}

TEST(LeaderboardButton, ShowsNothingWhenTheSignInFails) {
    auto run = RunGame("10 click LeaderboardButton\n",
                       {.frames = 20, .extraArgs = {"--setting", "gameServices.signInFails=true"}});
    ASSERT_EQ(run.exitCode, 0) << run.errorOutput;
    // One failure from the silent sign-in at load and one from the button, which therefore tries
    // again instead of reusing the first answer.
    EXPECT_EQ(CountLogs(run, "FAILED"), 2);
    EXPECT_EQ(CountLogs(run, "SUCCESS"), 0);
    EXPECT_TRUE(run.FirstEvent("gameServices", {{"call", "showLeaderboards"}}).is_null());
}

}  // namespace
}  // namespace vt::test
