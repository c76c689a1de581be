// The watch-video offer answered with a rewarded video, through the
// advertising stand-in of the platform: whatever the saved hearts had come
// to, the reward leaves the world being played with exactly one.

#include <gtest/gtest.h>

#include "tests/game_flow/flow_support.h"
#include "tests/support/loopback_server.h"

namespace vt::test {
namespace {

using nlohmann::json;

struct RewardCase {
    const char* world;
    int savedHearts;  // before the level that fails
};

void PrintTo(const RewardCase& c, std::ostream* os) { *os << c.world << " with " << c.savedHearts << " hearts saved"; }

class RewardedVideo : public ::testing::TestWithParam<RewardCase> {};

TEST_P(RewardedVideo, LeavesExactlyOneHeart) {
    const RewardCase& c = GetParam();
    bool world1 = std::string(c.world) == "world1";
    LoopbackServer probe;  // the connectivity probe finds the game online
    probe.Answer("/probe", 200);
    ContentCopy content;
    content.SetLevel(world1 ? "w1_level01" : "w2_level01", {LethalBlock()});
    const char* heartsKey = world1 ? "continue" : "continue2";
    const char* otherKey = world1 ? "continue2" : "continue";
    std::string script =
        Preset({{heartsKey, c.savedHearts}, {otherKey, 6}},
               {{"world", c.world}, {"save", "save"}, {"world2open", "world2open"}, {"personalizedads", "personalizedads"}}) +
        // The offer waits for its answer: the click comes late enough in wall
        // time for the probe's answer, which the video's load waits for.
        PressEvery(30, 30, 1, true) + "6000 click WatchVideoButton\n";
    auto run = RunGame(script, {.frames = 6160,
                                .contentDir = content.dir,
                                .extraArgs = {"--setting", "probe.address=" + probe.Address("/probe"), "--setting",
                                              "ads.rewardedSeconds=1", "--setting", "ads.loadDelaySeconds=0.2", "--setting",
                                              "ads.fillRate=1"}});
    ASSERT_EQ(run.exitCode, 0) << run.errorOutput;
    json offer = run.FirstEvent("rewardedOffer");
    ASSERT_FALSE(offer.is_null());
    EXPECT_EQ(offer["hearts"], c.savedHearts - 1);
    json reward = run.FirstEvent("reward");
    ASSERT_FALSE(reward.is_null()) << "the video ran to its end";
    auto loads = Loads(run, "reward earned");
    ASSERT_EQ(loads.size(), 1u);
    // The load after the reward plays the same level again with one heart.
    EXPECT_EQ(run.dump["manager"]["hearts"][world1 ? "continueHealth" : "continueHealth2"], 1);
    EXPECT_EQ(run.dump["outcome"]["texts"]["hearts"], "1");
    EXPECT_FALSE(HasKey(run, "additionalvalue")) << "added once, then deleted";
    EXPECT_EQ(Key(run, heartsKey), 0);
    EXPECT_EQ(Key(run, otherKey), 6) << "the other world's hearts are untouched";
    EXPECT_EQ(run.Events("levelBuilt").back()["template"], world1 ? "w1_level01" : "w2_level01");
}

INSTANTIATE_TEST_SUITE_P(Hearts, RewardedVideo,
                         ::testing::Values(RewardCase{"world1", 0}, RewardCase{"world1", -7}, RewardCase{"world2", 0},
                                           RewardCase{"world2", -3}));

}  // namespace
}  // namespace vt::test
