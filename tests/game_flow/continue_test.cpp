// Game over and continue on the real scene: hearts, the automatic retry, the
// watch-video offer and its decline, Retry, and the death interstitial.

#include <gtest/gtest.h>

#include "tests/game_flow/flow_support.h"

namespace vt::test {
namespace {

using nlohmann::json;

// No heart count is preset, so the expected 2, 1 and 0 also show that a world starts with three
// hearts. The same lethal level serves all three attempts, and the two reloads between them come
// from the game itself, without a click.
TEST(Hearts, ThreeHeartsGiveTwoAutomaticRetriesAndTheThirdGameOverOffersTheVideo) {
    ContentCopy content;
    content.SetLevel("w1_level01", {LethalBlock()});
    // A death counter of 1 keeps the death interstitial away from the third game over.
    auto run = RunGame(Preset({{"deadcounter", 1}}) + PressEvery(30, 1100, 20, true),
                       {.frames = 1150, .contentDir = content.dir});
    ASSERT_EQ(run.exitCode, 0) << run.errorOutput;

    auto taken = run.Events("heartTaken");
    ASSERT_EQ(taken.size(), 3u);
    EXPECT_EQ(taken[0]["hearts"], 2);
    EXPECT_EQ(taken[1]["hearts"], 1);
    EXPECT_EQ(taken[2]["hearts"], 0);
    // The first retry is the game over's own, 1.8 + 1 s after it; the second
    // game over is the third of the death counter, so the interstitial it asks
    // for (none is available offline: the fade) brings the reload first.
    auto loads = run.Events("sceneLoad");
    ASSERT_EQ(loads.size(), 3u);
    EXPECT_EQ(loads[1]["reason"], "retry level after game over");
    // At 60 frames a second, 2.8 s is 168 frames; loads[0] is the opening load, so loads[1] is the
    // first retry.
    EXPECT_NEAR(Frame(loads[1]) - Frame(taken[0]), 168, 2);
    // The death counter goes from the preset 1 to 2 at the first game over and to 3 at the second,
    // which brings the request 60 frames, one second, later. A missing request fails the check
    // too: Frame gives -1 for null, so the difference is negative.
    json request = run.FirstEvent("interstitialRequest", {{"reason", "deaths"}});
    EXPECT_EQ(Frame(request) - Frame(taken[1]), 60);
    // The second reload must fall between the request and the third lost heart; otherwise the
    // third game over would not belong to a freshly loaded level.
    EXPECT_GT(Frame(loads[2]), Frame(request));
    EXPECT_LT(Frame(loads[2]), Frame(taken[2]));
    EXPECT_EQ(run.Events("levelBuilt").size(), 3u);
    for (const auto& built : run.Events("levelBuilt")) EXPECT_EQ(built["template"], "w1_level01");

    json offer = run.FirstEvent("rewardedOffer");
    ASSERT_FALSE(offer.is_null());
    EXPECT_NEAR(Frame(offer) - Frame(taken[2]), 108, 2);
    EXPECT_EQ(run.dump["outcome"]["shown"]["watchAdWindow"], true);
    EXPECT_EQ(run.dump["outcome"]["shown"]["gameOverWindow"], false);
    EXPECT_EQ(run.dump["manager"]["hearts"]["continueHealth"], 0);
    // Key returns null for an absent key and null does not equal 0, so this also proves that the
    // key is still stored.
    EXPECT_EQ(Key(run, "continue"), 0);
    EXPECT_EQ(Key(run, "save"), "save");
    EXPECT_EQ(Key(run, "homebutton"), "homebutton");
    EXPECT_EQ(Key(run, "level"), nullptr) << "a failed level never advances";
    EXPECT_EQ(Key(run, "deadcounter"), 1) << "1, then 2, 3 (wraps to none), 1";
    EXPECT_EQ(run.Events("interstitialRequest").size(), 1u);
}

TEST(Hearts, FinishedLevelsGiveHeartsWithoutUpperBound) {
    ContentCopy content;
    // An empty level lets the run reach the finish, where 7 hearts become 8, well above the
    // starting three.
    content.SetLevel("w1_level01", {});
    auto run = RunGame(Preset({{"continue", 7}}, {{"save", "save"}}) + PressEvery(30, 30, 1, true),
                       {.frames = 1150, .contentDir = content.dir});
    ASSERT_EQ(run.exitCode, 0) << run.errorOutput;
    EXPECT_EQ(Key(run, "continue"), 8);
    auto given = run.Events("heartGiven");
    ASSERT_EQ(given.size(), 1u) << "written every finish frame, reported once";
    EXPECT_EQ(given[0]["hearts"], 8);
    EXPECT_EQ(run.dump["manager"]["hearts"]["continueHealth"], 7) << "the extra heart counts from the next load";
}

// After the hearts ran out: decline the video, then Retry.
struct RetryCase {
    // Becomes the suffix of the test name, so it must be unique in the suite and hold just
    // letters, digits and underscores.
    const char* name;
    const char* world;
    std::vector<std::pair<std::string, int>> preset;
    // The larger of the saved total and the saved best: 40 against 500 keeps 500, 40 against 30
    // gives 40, and with no saved best the total is taken.
    int expectHigh;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// RetryCase; without it a failure would print the raw bytes of the parameter.
void PrintTo(const RetryCase& c, std::ostream* os) { *os << c.name; }

class Retry : public ::testing::TestWithParam<RetryCase> {};

TEST_P(Retry, SendsTheWorldToItsFirstLevelAndKeepsTheHighScores) {
    const RetryCase& c = GetParam();
    bool world1 = std::string(c.world) == "world1";
    ContentCopy content;
    // The level keys count from 0, so the preset 3 opens level 04 of the world; both must change
    // together, or the run would not play the prepared level.
    content.SetLevel(world1 ? "w1_level04" : "w2_level04", {LethalBlock()});
    // With 0 hearts saved, the first game over leads straight to the video offer. The decline at
    // frame 300 must come before the click at 320, since declining is what opens the game-over
    // window with its button.
    std::string script = Preset(c.preset, {{"world", c.world}, {"save", "save"}, {"world2open", "world2open"}}) +
                         PressEvery(30, 30, 1, true) + "300 click NoThanksButton\n320 click RetryButton\n";
    auto run = RunGame(script, {.frames = 380, .contentDir = content.dir});
    ASSERT_EQ(run.exitCode, 0) << run.errorOutput;
    ASSERT_EQ(run.Events("heartTaken").size(), 1u);
    EXPECT_FALSE(run.FirstEvent("rewardedOffer").is_null()) << "no hearts left: the video is offered";

    auto retry = Loads(run, "retry world from its first level");
    ASSERT_EQ(retry.size(), 1u);
    EXPECT_EQ(run.dump["manager"]["homeMenuManager"], "HomeMenu") << "the retry opens the home screen";
    const char* level = world1 ? "level" : "level2";
    const char* score = world1 ? "score" : "score2";
    const char* high = world1 ? "highscore" : "highscore2";
    const char* worldScore = world1 ? "worldscore1" : "worldscore2";
    EXPECT_FALSE(HasKey(run, level));
    EXPECT_FALSE(HasKey(run, score));
    EXPECT_FALSE(HasKey(run, "homescreen"));
    EXPECT_FALSE(HasKey(run, "save"));
    EXPECT_FALSE(HasKey(run, "continue")) << "the world-1 hearts go in every world";
    EXPECT_EQ(Key(run, high), c.expectHigh);
    // The retry writes the best total into the world's panel score; in world 1
    // that score then follows the (deleted) running total every frame.
    EXPECT_EQ(Key(run, worldScore), world1 ? 0 : c.expectHigh);
    if (!world1) {
        // The one game over took 0 to -1, and the retry leaves that value in the store.
        EXPECT_EQ(Key(run, "continue2"), -1) << "world 2's saved hearts are never deleted";
    }
    // The next hearts load gives the world three hearts again.
    EXPECT_EQ(run.dump["manager"]["hearts"][world1 ? "continueHealth" : "continueHealth2"], 3);
}

// The world 2 case also stores a world 1 best of 77: a retry that took its best from the wrong
// world's key would not give the expected 90.
INSTANTIATE_TEST_SUITE_P(
    Worlds, Retry,
    ::testing::Values(RetryCase{"world1_best_kept", "world1", {{"level", 3}, {"score", 40}, {"highscore", 500}, {"continue", 0}}, 500},
                      RetryCase{"world1_new_best", "world1", {{"level", 3}, {"score", 40}, {"highscore", 30}, {"continue", 0}}, 40},
                      RetryCase{"world1_first_best", "world1", {{"level", 3}, {"score", 40}, {"continue", 0}}, 40},
                      RetryCase{"world2_best_kept", "world2",
                                {{"level2", 3}, {"score2", 12}, {"highscore2", 90}, {"continue2", 0}, {"highscore", 77}},
                                90}),
    [](const ::testing::TestParamInfo<RetryCase>& info) { return std::string(info.param.name); });

TEST(GameOverWindow, ShowsTheTotalFromBeforeTheFailedLevel) {
    ContentCopy content;
    // The coin lies at z 8, before the block at z 12, so the failed level has points to lose.
    content.SetLevel("w1_level03", {Volume("coin", {0, 1, 8}, {0.6f, 0.6f, 0.2f}), LethalBlock()});
    std::string script = Preset({{"level", 2}, {"score", 40}, {"highscore", 35}, {"continue", 0}},
                                {{"world", "world1"}, {"save", "save"}}) +
                         PressEvery(30, 30, 1, true) + "300 click NoThanksButton\n";
    auto run = RunGame(script, {.frames = 310, .contentDir = content.dir});
    ASSERT_EQ(run.exitCode, 0) << run.errorOutput;
    EXPECT_GT(run.dump["manager"]["gameStatus"]["score"].get<int>(), 0) << "the coin's points of the failed level";
    EXPECT_EQ(run.dump["outcome"]["shown"]["gameOverWindow"], true);
    EXPECT_EQ(run.dump["outcome"]["shown"]["gameOverButton"], true);
    EXPECT_EQ(run.dump["outcome"]["shown"]["watchAdWindow"], false);
    // The saved total of 40 is shown without the coin, and it also beats the saved best of 35, so
    // both texts read 40.
    EXPECT_EQ(run.dump["outcome"]["texts"]["gameOverCurrent"], "40");
    EXPECT_EQ(run.dump["outcome"]["texts"]["gameOverHigh"], "40");
    EXPECT_EQ(run.dump["outcome"]["texts"]["score"], "Your Score :  40");
    EXPECT_EQ(Key(run, "score"), 40) << "the failed level's points are dropped";
    EXPECT_EQ(Key(run, "highscore"), 40);
}

// Every third game over, counted across loads, asks for an interstitial one
// second after the death.
struct DeadCounterCase {
    int before;
    bool requested;
    json after;  // "deadcounter" after the game over (null: deleted)
};

void PrintTo(const DeadCounterCase& c, std::ostream* os) { *os << "deadcounter " << c.before; }

class DeathInterstitial : public ::testing::TestWithParam<DeadCounterCase> {};

TEST_P(DeathInterstitial, ComesOneSecondAfterEveryThirdGameOver) {
    const DeadCounterCase& c = GetParam();
    ContentCopy content;
    content.SetLevel("w1_level01", {LethalBlock()});
    auto run = RunGame(Preset({{"deadcounter", c.before}}) + PressEvery(30, 30, 1, true),
                       {.frames = 260, .contentDir = content.dir});
    ASSERT_EQ(run.exitCode, 0) << run.errorOutput;
    json taken = run.FirstEvent("heartTaken");
    ASSERT_FALSE(taken.is_null());
    json request = run.FirstEvent("interstitialRequest", {{"reason", "deaths"}});
    EXPECT_EQ(!request.is_null(), c.requested);
    if (c.requested) {
        EXPECT_EQ(Frame(request) - Frame(taken), 60);
    }
    // An expected null matches a deleted key, because Key returns null for one that is not in the
    // store.
    EXPECT_EQ(Key(run, "deadcounter"), c.after);
}

INSTANTIATE_TEST_SUITE_P(Counts, DeathInterstitial,
                         ::testing::Values(DeadCounterCase{0, false, 1}, DeadCounterCase{1, false, 2},
                                           DeadCounterCase{2, true, nullptr}));

}  // namespace
}  // namespace vt::test
