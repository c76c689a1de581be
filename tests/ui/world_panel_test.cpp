// The home screen's world panel on the real scene: score lines, the world-2
// lock, the selection frame and picking a world.

#include <gtest/gtest.h>

#include "tests/game_flow/flow_support.h"

namespace vt::test {
namespace {

using nlohmann::json;

// `fromFrame` is inclusive. It lets a test leave out the click at frame 5 that opened the panel
// and count only what followed.
int Clicks(const GameRun& run, int fromFrame) {
    int n = 0;
    for (const auto& e : run.Events("sound"))
        n += e.value("clip", "") == "clip_click" && e["frame"].get<int>() >= fromFrame;
    return n;
}

struct LockCase {
    int worldScore1;
    bool open;
};

// GoogleTest finds this by argument-dependent lookup and prints the score for a case instead of
// its raw bytes.
void PrintTo(const LockCase& c, std::ostream* os) { *os << "worldscore1 " << c.worldScore1; }

class WorldTwoLock : public ::testing::TestWithParam<LockCase> {};

// Each case sets the world-1 score and checks that every widget tied to the lock agrees. The 42
// for world 2 shows that the second line has its own source.
TEST_P(WorldTwoLock, OpensAtExactlyTheLimitScore) {
    const LockCase& c = GetParam();
    // In world 1 the panel score follows the running total every frame.
    auto run = RunGame(Preset({{"score", c.worldScore1}, {"worldscore2", 42}}, {{"world", "world1"}}) +
                           "5 click WorldButton\n",
                       {.frames = 20});
    ASSERT_EQ(run.exitCode, 0) << run.errorOutput;
    const json& panel = run.dump["worldPanel"];
    EXPECT_EQ(panel["shown"], true);
    EXPECT_EQ(panel["limitScore"], 150);
    EXPECT_EQ(panel["world2Interactable"], c.open);
    EXPECT_EQ(panel["lockShown"], !c.open);
    EXPECT_EQ(panel["requirementShown"], !c.open);
    EXPECT_EQ(panel["world2ScoreShown"], c.open);
    EXPECT_EQ(panel["world3Interactable"], false) << "there is no third world";
    EXPECT_EQ(panel["scoreLines"], json::array({"High Score : " + std::to_string(c.worldScore1), "High Score : 42"}));
    // The saved world is world1, so the frame sits on that card whether or not world 2 is open.
    EXPECT_EQ(panel["selectionOn"], "World1Card");
}

// 149 and 150 sit on either side of the limit: the comparison is >=, so 150 already opens world 2.
INSTANTIATE_TEST_SUITE_P(Scores, WorldTwoLock,
                         ::testing::Values(LockCase{0, false}, LockCase{149, false}, LockCase{150, true},
                                           LockCase{151, true}));

// ToWorld1 returns early when world1 is already saved, before the frame moves or a sequence
// starts. The 100 frames left after the click exceed the 80 in which the next test sees the panel
// close.
TEST(WorldPanel, PickingTheSavedWorldDoesNothing) {
    auto run = RunGame(Preset({{"score", 200}}, {{"world", "world1"}}) + "5 click WorldButton\n20 click World1Card\n",
                       {.frames = 120});
    ASSERT_EQ(run.exitCode, 0) << run.errorOutput;
    EXPECT_TRUE(run.Events("worldPick").empty());
    EXPECT_EQ(Clicks(run, 20), 0) << "no button sound either";
    EXPECT_EQ(run.dump["worldPanel"]["shown"], true) << "the panel stays open";
    EXPECT_EQ(Key(run, "world"), "world1");
}

// A score of 160 is over the limit of 150, so the world-2 card can be clicked. The checks then
// cover both halves of ApplyWorld: the saved key and hearts from before its wait, the level, score
// and music from after it.
TEST(WorldPanel, PickingWorldTwoReloadsWhatDependsOnTheWorldAndClosesHalfASecondLater) {
    auto run = RunGame(Preset({{"score", 160}, {"level2", 4}, {"score2", 33}}, {{"world", "world1"}, {"save", "save"}}) +
                           "5 click WorldButton\n20 click World2Card\n",
                       {.frames = 100});
    ASSERT_EQ(run.exitCode, 0) << run.errorOutput;
    json pick = run.FirstEvent("worldPick");
    // FirstEvent gives null when nothing matches, so stop here before reading a field.
    ASSERT_FALSE(pick.is_null());
    EXPECT_EQ(pick["world"], "world2");
    EXPECT_EQ(Clicks(run, 21), 1);
    EXPECT_EQ(Key(run, "world"), "world2");
    // The first hearts load of world 2 with saved hearts opens it with three.
    EXPECT_EQ(Key(run, "world2open"), "world2open");
    EXPECT_EQ(Key(run, "continue2"), 3);
    EXPECT_EQ(run.dump["manager"]["hearts"]["continueHealth2"], 3);
    EXPECT_EQ(run.dump["outcome"]["texts"]["hearts"], "3");
    // Closed 0.5 real seconds after the pick, although time stands still here.
    const json& panel = run.dump["worldPanel"];
    EXPECT_EQ(panel["shown"], false);
    EXPECT_EQ(panel["selectionOn"], "World2Card");
    EXPECT_EQ(run.dump["timeScale"], 0);
    // The saved level2 of 4 shows as 5: the text is one above the stored value.
    EXPECT_EQ(run.dump["outcome"]["texts"]["level"], "5");
    EXPECT_EQ(run.dump["manager"]["gameStatus"]["globalScore"], 33);
    EXPECT_EQ(run.dump["manager"]["shared"]["audioSystem"], true) << "cleared by the pick, the world-2 music then starts";
}

// Closing plays one click sound but emits no worldPick, unlike choosing a card.
TEST(WorldPanel, ClosesAtOnceWithoutAChoice) {
    auto run = RunGame("5 click WorldButton\n20 click WorldPanelClose\n", {.frames = 30});
    ASSERT_EQ(run.exitCode, 0) << run.errorOutput;
    EXPECT_EQ(run.dump["worldPanel"]["shown"], false);
    EXPECT_EQ(Clicks(run, 21), 1);
    EXPECT_TRUE(run.Events("worldPick").empty());
}

}  // namespace
}  // namespace vt::test
