// The electric hit on the real scene: the run into a live henge (in slow
// motion, as every approach) ends slow motion, shocks and blackens the
// character, and ends the run 5.5 s later.

#include <gtest/gtest.h>

#include "tests/support/content_fixture.h"
#include "tests/support/henge_fixture.h"
#include "tests/support/run_game.h"

namespace vt::test {
namespace {

using nlohmann::json;

// A henge across the road at `z` whose middle pair of arcs meets at x = 0
// (posts at -3 and 3); its volume is a child of the henge.
json Henge(float z) {
    json component = {{"type", "Obstacle"},         {"electricHenge", true},          {"speedObstacle", 6},
                      {"intervalTimerElectricOn", 30}, {"intervalTimerElectricOff", 1}, {"electricColl", "volume"}};
    json children = HengeArcLayers(component);
    children.push_back({{"id", "volume"},
                        {"tag", "electric"},
                        {"position", {0, 1, 0}},
                        {"components", {{{"type", "ContactVolume"}, {"size", {6, 2, 0.3}}, {"enabled", false}}}}});
    return {{"id", "henge"}, {"name", "Henge"}, {"position", {0, 0, z}}, {"components", {component}},
            {"children", children}};
}

TEST(ElectricHit, FreezesShocksAndBlackensTheCharacterThenEndsTheRun) {
    ContentCopy content;
    content.SetLevel("w1_level01", {Henge(15)});
    auto run = RunGame(PressEvery(30, 30, 1, true), {.frames = 700, .contentDir = content.dir});
    ASSERT_EQ(run.exitCode, 0) << run.errorOutput;

    auto hits = run.Events("electricHit");
    ASSERT_FALSE(hits.empty()) << "the character ran into the live arcs";
    int hit = hits[0]["frame"];
    // At once the state goes through GameOver to Restart; the run stops there.
    json restart = run.FirstEvent("gameState", {{"value", "Restart"}});
    ASSERT_FALSE(restart.is_null());
    EXPECT_EQ(restart["frame"], hit);
    EXPECT_EQ(run.FirstEvent("motionState", {{"value", "Normal"}, {"frame", hit}}).is_null(), false)
        << "slow motion ends with the hit";
    // 3 + 0.5 + 2 scaled seconds later the run ends for good.
    auto deaths = run.Events("death");
    ASSERT_EQ(deaths.size(), 1u);
    EXPECT_EQ(deaths[0]["electric"], true);
    EXPECT_EQ(deaths[0]["variant"], "fall");
    EXPECT_NEAR(deaths[0]["frame"].get<int>() - hit, 330, 3);
    json gameOver;
    for (const auto& e : run.Events("gameState"))
        if (e["value"] == "GameOver" && e["frame"].get<int>() > hit) gameOver = e;
    ASSERT_FALSE(gameOver.is_null());

    const json& player = run.dump["player"];
    EXPECT_EQ(player["smokeShown"], true);
    EXPECT_EQ(player["electricalEffects"], false) << "the flicker stops when the character blackens";
    EXPECT_EQ(player["animation"]["speed"], 1);
    EXPECT_EQ(player["animation"]["parameters"]["fall"], true);
    EXPECT_EQ(player["animation"]["parameters"]["run"], false);
    EXPECT_EQ(player["electricityObstacle"], "Henge") << "found above the volume it touched";
    EXPECT_EQ(run.dump["manager"]["mainCamera"]["fieldOfView"], 30) << "35 for the hit, then the game-over zoom";
    int hitSounds = 0;
    for (const auto& s : run.Events("sound")) hitSounds += s.value("clip", "") == "clip_hit";
    EXPECT_EQ(hitSounds, 1);
    // Only the controller's latch and the retry follow: one heart, one load.
    EXPECT_EQ(run.Events("heartTaken").size(), 1u);
}

}  // namespace
}  // namespace vt::test
