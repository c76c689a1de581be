// Level finish and advance on the real scene: the tally stored one second
// after the finish, the level counter, the heart given back, the prompt, the
// next-level press with its interstitial after every third level, and a hit
// after the finish mark.

#include <gtest/gtest.h>

#include "tests/game_flow/flow_support.h"

namespace vt::test {
namespace {

using nlohmann::json;

TEST(Finish, StoresTheTotalOneSecondLaterAdvancesTheLevelAndShowsThePrompt) {
    ContentCopy content;
    content.SetLevel("w1_level02", {Volume("coin", {0, 1, 30}, {0.6f, 0.6f, 0.2f})});
    std::string script = Preset({{"level", 1}, {"score", 20}, {"continue", 2}}, {{"world", "world1"}, {"save", "save"}}) +
                         PressEvery(30, 30, 1, true);
    auto run = RunGame(script, {.frames = 1150, .contentDir = content.dir});
    ASSERT_EQ(run.exitCode, 0) << run.errorOutput;
    int finish = StateFrame(run, "Finish");
    ASSERT_GT(finish, 0);

    json stored = run.FirstEvent("totalStored");
    ASSERT_FALSE(stored.is_null());
    EXPECT_NEAR(Frame(stored) - finish, 60, 2);
    int coinPoints = 0;
    for (const auto& s : run.Events("score"))
        if (s["reason"] == "coin") coinPoints += 10;
    EXPECT_GT(coinPoints, 0);
    EXPECT_EQ(stored["total"], 20 + coinPoints + 1) << "saved total + coins + the finish point";
    EXPECT_EQ(Key(run, "score"), 20 + coinPoints + 1);
    EXPECT_EQ(Key(run, "level"), 2);
    EXPECT_EQ(Key(run, "continue"), 3) << "the heart of the finish comes back";
    EXPECT_EQ(Key(run, "worldscore1"), 20 + coinPoints + 1);
    EXPECT_EQ(run.FirstEvent("heartGiven")["hearts"], 3);
    EXPECT_EQ(Frame(run.FirstEvent("heartGiven")), finish + 1);

    const json& shown = run.dump["outcome"]["shown"];
    EXPECT_EQ(shown["finishButton"], true);
    EXPECT_EQ(shown["blackPanel"], true);
    EXPECT_EQ(shown["levelCompletedBanner"], true);
    EXPECT_EQ(shown["rewardHeart"], true);
    EXPECT_EQ(shown["totalScoreRect"], false);
    EXPECT_EQ(shown["world2Notice"], false);
    EXPECT_EQ(run.dump["outcome"]["texts"]["score"], "Your Score :  " + std::to_string(20 + coinPoints + 1));
    EXPECT_EQ(run.dump["outcome"]["texts"]["total"], std::to_string(20 + coinPoints + 1)) << "the count-up ends there";
    EXPECT_EQ(run.dump["manager"]["gameState"], "Finish");
    EXPECT_TRUE(run.Events("death").empty());
}

TEST(Finish, AFinishWithNoPointsStillAddsTheFinishPoint) {
    ContentCopy content;
    content.SetLevel("w1_level01", {});
    auto run = RunGame(Preset({}, {{"world", "world1"}}) + PressEvery(30, 30, 1, true),
                       {.frames = 1150, .contentDir = content.dir});
    ASSERT_EQ(run.exitCode, 0) << run.errorOutput;
    EXPECT_EQ(run.FirstEvent("totalStored")["total"], 1);
    EXPECT_EQ(Key(run, "level"), 1);
}

// The next-level press after the prompt: an interstitial after the 3rd, 6th,
// 9th ... level of the world, otherwise the fade and the load.
struct AdvanceCase {
    const char* world;
    int levelBefore;  // index of the level that is finished
    bool interstitial;
};

void PrintTo(const AdvanceCase& c, std::ostream* os) { *os << c.world << " level index " << c.levelBefore; }

class NextLevelPress : public ::testing::TestWithParam<AdvanceCase> {};

TEST_P(NextLevelPress, AsksForAnInterstitialAfterEveryThirdLevel) {
    const AdvanceCase& c = GetParam();
    bool world1 = std::string(c.world) == "world1";
    auto templateName = [&](int index) {
        char name[32];
        std::snprintf(name, sizeof name, "%s_level%02d", world1 ? "w1" : "w2", index + 1);
        return std::string(name);
    };
    ContentCopy content;
    content.SetLevel(templateName(c.levelBefore), {});
    content.SetLevel(templateName(c.levelBefore + 1), {});
    const char* levelKey = world1 ? "level" : "level2";
    std::string script = Preset({{levelKey, c.levelBefore}}, {{"world", c.world}, {"save", "save"}}) +
                         PressEvery(30, 550, 10, true);
    // Long enough for one level and its prompt, too short to finish the next.
    auto run = RunGame(script, {.frames = 600, .contentDir = content.dir});
    ASSERT_EQ(run.exitCode, 0) << run.errorOutput;
    EXPECT_EQ(Key(run, levelKey), c.levelBefore + 1);
    json request = run.FirstEvent("interstitialRequest", {{"reason", "finish"}});
    auto fades = Loads(run, "next level after fade");
    if (c.interstitial) {
        ASSERT_FALSE(request.is_null());
        EXPECT_EQ(request["level"], c.levelBefore + 1);
        EXPECT_TRUE(fades.empty() || Frame(fades[0]) > Frame(request)) << "the advertisement comes first";
    } else {
        EXPECT_TRUE(request.is_null());
        ASSERT_EQ(fades.size(), 1u);
        // The fade takes five frames and 0.3 real seconds.
        EXPECT_EQ(run.Events("levelBuilt").back()["template"], templateName(c.levelBefore + 1));
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, NextLevelPress,
                         ::testing::Values(AdvanceCase{"world1", 0, false}, AdvanceCase{"world1", 1, false},
                                           AdvanceCase{"world1", 2, true}, AdvanceCase{"world1", 5, true},
                                           AdvanceCase{"world1", 7, false}, AdvanceCase{"world1", 8, true},
                                           AdvanceCase{"world2", 2, true}, AdvanceCase{"world2", 3, false}));

TEST(NextLevelPress, FadesToBlackInFiveFramesAndThreeTenthsOfASecond) {
    ContentCopy content;
    content.SetLevel("w1_level01", {});
    content.SetLevel("w1_level02", {});
    auto run = RunGame(Preset({}, {{"world", "world1"}}) + PressEvery(30, 550, 10, true),
                       {.frames = 600, .contentDir = content.dir});
    ASSERT_EQ(run.exitCode, 0) << run.errorOutput;
    int restart = StateFrame(run, "Restart");
    auto fades = Loads(run, "next level after fade");
    ASSERT_EQ(fades.size(), 1u);
    // Press frame, then five frames of 0.2 alpha each and 18 frames of waiting.
    EXPECT_NEAR(Frame(fades[0]) - restart, 5 + 18, 2);
    EXPECT_EQ(run.Events("levelBuilt").back()["template"], "w1_level02");
    EXPECT_EQ(run.dump["outcome"]["texts"]["level"], "2");
}

TEST(Finish, AHitAfterTheFinishMarkEndsTheRunButTheLevelIsAlreadyWon) {
    ContentCopy content;
    content.SetLevel("w1_level01", {LethalBlock(93)});
    auto run = RunGame(Preset({}, {{"world", "world1"}}) + PressEvery(30, 30, 1, true),
                       {.frames = 1300, .contentDir = content.dir});
    ASSERT_EQ(run.exitCode, 0) << run.errorOutput;
    int finish = StateFrame(run, "Finish");
    int gameOver = StateFrame(run, "GameOver");
    ASSERT_GT(finish, 0);
    EXPECT_GT(gameOver, finish);
    EXPECT_EQ(run.Events("death").size(), 1u);
    EXPECT_EQ(Key(run, "level"), 1) << "the counter advanced in the first finish frame";
    auto retries = Loads(run, "retry level after game over");
    ASSERT_EQ(retries.size(), 1u);
    EXPECT_EQ(run.Events("levelBuilt").back()["template"], "w1_level02") << "the load opens the next level";
}

TEST(Finish, AHitInTheFrameOfTheFinishLetsTheFinishBranchRunOnce) {
    // Blocks just past the point where the finish mark comes within 5 units:
    // for some of them the fatal contact falls in the very frame of the finish.
    int sameFrame = 0;
    for (float z = 91.1f; z < 91.7f; z += 0.04f) {
        SCOPED_TRACE(z);
        ContentCopy content;
        content.SetLevel("w1_level01", {LethalBlock(z)});
        auto run = RunGame(Preset({}, {{"world", "world1"}}) + PressEvery(30, 30, 1, true),
                           {.frames = 400, .contentDir = content.dir});
        ASSERT_EQ(run.exitCode, 0) << run.errorOutput;
        int finish = StateFrame(run, "Finish");
        int gameOver = StateFrame(run, "GameOver");
        ASSERT_GT(gameOver, 0);
        EXPECT_EQ(run.dump["manager"]["gameState"], "GameOver") << "GameOver holds";
        if (finish < 0 || gameOver != finish + 1) continue;
        ++sameFrame;
        // The one Finish frame advanced the level and gave the heart back.
        EXPECT_EQ(Key(run, "level"), 1);
        EXPECT_EQ(run.Events("heartGiven").size(), 1u);
    }
    EXPECT_GT(sameFrame, 0);
}

}  // namespace
}  // namespace vt::test
