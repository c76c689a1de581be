// Contacts of the character on the real scene that do not end the run, and
// the ones that end it in a special way: coins, keys, the bumper launch, a
// hit after the finish mark.

#include <gtest/gtest.h>

#include "tests/support/content_fixture.h"
#include "tests/support/run_game.h"

namespace vt::test {
namespace {

using nlohmann::json;

int CountSounds(const GameRun& run, const std::string& clip) {
    int n = 0;
    for (const auto& e : run.Events("sound")) n += e.value("clip", "") == clip;
    return n;
}

// The frames of the touches of `tag`, as [begin, end] pairs, in order; the
// log hears of a touch when it begins and when it ends.
std::vector<std::pair<int, int>> Touches(const GameRun& run, const std::string& tag) {
    std::vector<std::pair<int, int>> out;
    for (const auto& e : run.Events("contact")) {
        if (e["tag"] != tag) continue;
        if (e["phase"] == "begin") {
            EXPECT_TRUE(out.empty() || out.back().second >= 0) << "a touch of " << tag << " began twice";
            out.emplace_back(e["frame"].get<int>(), -1);
        } else {
            EXPECT_EQ(e["phase"], "end");
            EXPECT_FALSE(out.empty() || out.back().second >= 0) << "a touch of " << tag << " ended unbegun";
            if (!out.empty()) out.back().second = e["frame"].get<int>();
        }
    }
    return out;
}

TEST(Coins, AddTenPointsForEveryPhysicsStepOfContact) {
    ContentCopy content;
    content.SetLevel("w1_level01", {Volume("coin", {0, 1, 12}, {0.6f, 0.6f, 0.2f}),
                                    Volume("coin", {0, 1, 20}, {0.6f, 0.6f, 0.2f})});
    // Both coins are behind the character and the finish still ahead.
    auto run = RunGame(PressEvery(30, 30, 1, true), {.frames = 250, .contentDir = content.dir});
    ASSERT_EQ(run.exitCode, 0) << run.errorOutput;
    // Every step of contact raises the score by 10 as it happens.
    auto scores = run.Events("score");
    int steps = static_cast<int>(scores.size());
    EXPECT_GT(steps, 4) << "a coin stays in contact for several steps of the run";
    EXPECT_EQ(run.dump["manager"]["gameStatus"]["score"], 10 * steps);
    for (size_t i = 0; i < scores.size(); ++i) {
        EXPECT_EQ(scores[i]["score"], 10 * static_cast<int>(i + 1));
        EXPECT_EQ(scores[i]["reason"], "coin");
    }
    // Each coin is one touch, and every point falls inside a touch.
    auto touches = Touches(run, "coin");
    ASSERT_EQ(touches.size(), 2u);
    for (const auto& score : scores) {
        int f = score["frame"];
        bool inside = false;
        for (auto [begin, end] : touches) inside |= f >= begin && f <= end;
        EXPECT_TRUE(inside) << "points at frame " << f << " outside every touch of a coin";
    }
    EXPECT_EQ(CountSounds(run, "clip_coin"), 1) << "only the run's first coin sounds";
    EXPECT_EQ(run.dump["player"]["shared"]["coinTouch"], true);
    EXPECT_TRUE(run.Events("death").empty());
    EXPECT_EQ(run.dump["manager"]["gameState"], "Play");
}

TEST(Keys, CountTowardAGateAndGoWhole) {
    ContentCopy content;
    json key = {{"name", "Key"},
                {"position", {0, 1, 12}},
                {"children", json::array({Volume("key", {0, 0, 0}, {0.5f, 0.5f, 0.5f})})}};
    content.SetLevel("w1_level01", {key});
    auto run = RunGame(PressEvery(30, 30, 1, true), {.frames = 400, .contentDir = content.dir});
    ASSERT_EQ(run.exitCode, 0) << run.errorOutput;
    // First touch only: the key is gone 0.1 s later, which ends the touch.
    auto touches = Touches(run, "key");
    ASSERT_EQ(touches.size(), 1u);
    const json& player = run.dump["player"];
    EXPECT_EQ(player["shared"]["keyTouch"], true);
    EXPECT_NEAR(player["keyEffectZ"].get<float>(), 12, 1e-4);
    EXPECT_NEAR(player["keyEffectY"].get<float>(), 1, 1e-4);
    EXPECT_GT(touches[0].second, touches[0].first);
    EXPECT_LE(touches[0].second - touches[0].first, 8) << "the key's whole object is destroyed 0.1 s after the touch";
    EXPECT_TRUE(run.Events("death").empty());
}

TEST(Bumper, ThrowsTheCharacterForwardAndHighAndItDiesOnLanding) {
    ContentCopy content;
    content.SetLevel("w1_level01", {Volume("bumper", {0, 0.2f, 15}, {2, 0.4f, 1})});
    auto run = RunGame(PressEvery(30, 30, 1, true), {.frames = 300, .contentDir = content.dir});
    ASSERT_EQ(run.exitCode, 0) << run.errorOutput;
    json bumped = run.FirstEvent("contact", {{"tag", "bumper"}, {"phase", "begin"}});
    ASSERT_FALSE(bumped.is_null());
    auto deaths = run.Events("death");
    ASSERT_EQ(deaths.size(), 1u);
    EXPECT_EQ(deaths[0]["bumper"], true) << "the launched character dies when it comes down";
    double flight = (deaths[0]["frame"].get<int>() - bumped["frame"].get<int>()) / 60.0;
    EXPECT_GT(flight, 1.0);
    EXPECT_LT(flight, 2.5);
    // It came down on the road again, well forward, and the road is long enough.
    const json& player = run.dump["player"];
    float z = player["position"][2], y = player["position"][1];
    EXPECT_GT(z, 15 + 30);
    EXPECT_LT(z, 95);
    EXPECT_LT(y, 0.5);
    EXPECT_GT(y, -1.0);
    EXPECT_EQ(player["downMotionBumper"], true);
    EXPECT_EQ(player["bumperHit"], false) << "the first touch of the road ends the launch";
    EXPECT_EQ(player["shared"]["bumperPlayerTouch"], true);
    EXPECT_EQ(run.dump["manager"]["gameState"], "GameOver");
}

}  // namespace
}  // namespace vt::test
