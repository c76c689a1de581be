/*
 * Checks sign-in, score reports, the kept boards and the event records of the game services, one
 * process-wide object. It outlives the engine that each test builds for itself, so the fixture
 * resets it before and after every test. A test initialises the services, makes its calls and then
 * runs a frame where it needs the answers, because callbacks run inside RunFrame. Boards go to the
 * engine's store, either in memory or in a file under the fixture's temporary directory.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "engine/engine.h"
#include "platform/game_services.h"
#include "tests/support/run_game.h"

namespace vt::platform {
namespace {

class GameServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameServices::Instance().Reset();
        dir_ = test::MakeTempDir("vantrel-gameservices");
    }
    // The engine is a local of the test body, so it is already destroyed, and its store file no
    // longer in use, when the directory is removed.
    void TearDown() override {
        GameServices::Instance().Reset();
        std::filesystem::remove_all(dir_);
    }
    EngineConfig FileStore() const {
        EngineConfig c;
        c.storePath = dir_ + "/store.sqlite";
        return c;
    }
    // Sign-in and report answers, as they arrive.
    static std::function<void(bool)> Into(std::optional<bool>& answer) {
        // The callback writes through a reference, so the optional must outlive the frame that
        // delivers the answer. An optional that stays empty means no answer came, which differs
        // from a refusal.
        return [&answer](bool ok) { answer = ok; };
    }
    std::string dir_;
};

TEST_F(GameServicesTest, AnswersArriveBetweenFramesNotDuringTheCall) {
    Engine engine(FileStore());
    GameServices& gs = GameServices::Instance();
    gs.Initialize({});
    std::optional<bool> signedIn;
    gs.Authenticate(Into(signedIn));
    EXPECT_FALSE(signedIn.has_value());
    engine.RunFrame();
    ASSERT_TRUE(signedIn.has_value());
    EXPECT_TRUE(*signedIn);
}

TEST_F(GameServicesTest, ReportsNeedASignedInUserAndReachableServices) {
    struct Case {
        const char* name;
        bool signIn;
        GameServices::Settings settings;
        bool expectSignedIn;
        bool expectReported;
    } cases[] = {
        {"signed in", true, {}, true, true},
        {"never signed in", false, {}, false, false},
        {"sign-in set to fail", true, {.signInFails = true}, false, false},
        {"services unreachable", true, {.unreachable = true}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameServices::Instance().Reset();
        Engine engine;  // in-memory store: the boards are kept in memory
        GameServices& gs = GameServices::Instance();
        gs.Configure(c.settings);
        gs.Initialize({});
        std::optional<bool> signedIn, reported;
        if (c.signIn) gs.Authenticate(Into(signedIn));
        engine.RunFrame();
        // Without a sign-in call there is no answer at all; value_or counts that as not signed in.
        EXPECT_EQ(signedIn.value_or(false), c.expectSignedIn);
        gs.ReportScore(42, "board", Into(reported));
        engine.RunFrame();
        ASSERT_TRUE(reported.has_value());
        EXPECT_EQ(*reported, c.expectReported);
        EXPECT_EQ(gs.Scores("board").size(), c.expectReported ? 1u : 0u);
    }
}

TEST_F(GameServicesTest, BoardsKeepTheBestScoreInTheStoresFile) {
    {
        Engine engine(FileStore());
        GameServices& gs = GameServices::Instance();
        gs.Initialize({});
        // No frame runs between sign-in and the reports, so they are accepted before the sign-in
        // answer is delivered.
        gs.Authenticate({});
        // The best score is in the middle: keeping the first would leave 30, keeping the latest
        // 75.
        for (int64_t s : {30, 120, 75}) gs.ReportScore(s, "vantrel_world1", {});
        // A board name is data, never SQL.
        gs.ReportScore(5, "w2'); DROP TABLE leaderboard_scores; --", {});
        engine.RunFrame();
    }
    GameServices::Instance().Reset();
    Engine reopened(FileStore());
    auto scores = GameServices::Instance().Scores("vantrel_world1");
    ASSERT_EQ(scores.size(), 1u);
    EXPECT_EQ(scores[0].value, 120);
    EXPECT_EQ(scores[0].player, "local player");
    EXPECT_EQ(GameServices::Instance().Scores("w2'); DROP TABLE leaderboard_scores; --").at(0).value, 5);
}

TEST_F(GameServicesTest, CallsAreWrittenToTheEvents) {
    Engine engine;
    GameServices& gs = GameServices::Instance();
    gs.Initialize({});
    gs.EnableDebugLog(true);
    gs.Activate();
    gs.Authenticate({});
    gs.SetPopupGravity(GameServices::PopupGravity::CenterHorizontal);
    gs.ReportScore(9, "b", {});
    gs.ShowLeaderboards();
    std::vector<std::string> calls;
    Json shown;
    // No frame runs before this, so calls are recorded as they are made. The debug log switch
    // leaves no record and is checked separately.
    for (const Json& e : engine.events().events()) {
        if (e["type"] == "gameServices") calls.push_back(e["call"]);
        if (e["type"] == "leaderboardPost") calls.push_back("post " + e["leaderboard"].get<std::string>());
        if (e.value("call", "") == "showLeaderboards") shown = e;
    }
    EXPECT_EQ(calls, (std::vector<std::string>{"initialize", "activate", "authenticate", "popupGravity", "post b",
                                               "showLeaderboards"}));
    EXPECT_TRUE(gs.debugLog());
    EXPECT_EQ(shown["leaderboards"]["b"][0]["score"], 9);
}

}  // namespace
}  // namespace vt::platform
