// Runs into each kind of obstacle on the real scene and checks which death
// the character plays.

#include <gtest/gtest.h>

#include "tests/support/content_fixture.h"
#include "tests/support/run_game.h"

namespace vt::test {
namespace {

using nlohmann::json;

constexpr float kObstacleZ = 12;
// The run starts at about frame 100 and meets an obstacle at z 12 near frame 130;
// frame 260 is after the 0.8 s of the death and before the retry's load.
constexpr int kAfterDeath = 260;
// An object that carries an `Obstacle` slows the game to a tenth within 7
// units, so the character reaches it near frame 290; frame 400 is after the
// death's 0.8 s and before the retry's load (near frame 460).
constexpr int kAfterSlowDeath = 400;
// A frontal obstacle narrower than the gap between the side volumes, so that
// only the character's own volume meets it, whatever the step of the run.
const std::vector<float> kFrontal = {0.5f, 2, 1};

json KnifeObstacle() { return {{"type", "Obstacle"}, {"knife", true}}; }

struct Expect {
    const char* variant;
    std::vector<const char*> animationOn;  // parameters set true
    bool bodyShown;
    bool knifePieces;
    bool chainsawPieces;
    // where the character ends, relative to where the death began
    float dx, dy, dz;
    bool hitSound = true;
};

struct Case {
    const char* name;
    json level;  // the one object of the level
    Expect expect;
    int frames = kAfterDeath;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class DeathVariants : public ::testing::TestWithParam<Case> {};

TEST_P(DeathVariants, EndTheRunWithTheirOwnFall) {
    const Case& c = GetParam();
    ContentCopy content;
    content.SetLevel("w1_level01", {c.level});
    auto run = RunGame(PressEvery(30, 30, 1, true), {.frames = c.frames, .contentDir = content.dir});
    ASSERT_EQ(run.exitCode, 0) << run.errorOutput;

    auto deaths = run.Events("death");
    ASSERT_EQ(deaths.size(), 1u);
    EXPECT_EQ(deaths[0]["variant"], c.expect.variant);
    EXPECT_EQ(run.dump["manager"]["gameState"], "GameOver");

    const json& player = run.dump["player"];
    EXPECT_EQ(player["deathVariant"], c.expect.variant);
    EXPECT_EQ(player["bodyShown"], c.expect.bodyShown);
    EXPECT_EQ(player["knifePiecesShown"], c.expect.knifePieces);
    EXPECT_EQ(player["chainsawPiecesShown"], c.expect.chainsawPieces);
    for (const char* p : c.expect.animationOn) EXPECT_EQ(player["animation"]["parameters"][p], true) << p;
    EXPECT_EQ(player["animation"]["parameters"]["run"], false);
    EXPECT_EQ(player["trailsOn"], json::array({false, false, false, false, false}));

    // The run stops at the contact; the fall then moves the character for 0.8 s
    // (and up to a frame) at 1 unit per second, a trap door 5 down.
    const json& at = player["position"];
    float contactZ = at[2].get<float>() - c.expect.dz;
    EXPECT_NEAR(at[0].get<float>(), c.expect.dx, 0.12);
    EXPECT_NEAR(at[1].get<float>(), c.expect.dy, 0.12);
    EXPECT_GT(contactZ, kObstacleZ - 2.5f) << "the character met the obstacle where it stands";
    EXPECT_LT(contactZ, kObstacleZ);

    // One hit sound per run, however many lethal contacts follow; trap doors
    // and the side volumes play none.
    int hits = 0;
    for (const auto& s : run.Events("sound")) hits += s.value("clip", "") == "clip_hit";
    EXPECT_EQ(hits, c.expect.hitSound ? 1 : 0);
}

json Child(json parent, json child) {
    parent["children"] = json::array({child});
    return parent;
}

INSTANTIATE_TEST_SUITE_P(
    Obstacles, DeathVariants,
    ::testing::Values(
        Case{"obstacle", Volume("obstacle", {0, 1, kObstacleZ}, kFrontal), {"fall", {"fall"}, true, false, false, 0, 0, -0.8f}},
        Case{"knife", Volume("obstacle", {0, 1, kObstacleZ}, kFrontal, {KnifeObstacle()}),
             {"knife", {"fall"}, false, true, false, 0, 0, 0}, kAfterSlowDeath},
        Case{"spinningaxe", Volume("spinningaxe", {0, 1, kObstacleZ}, kFrontal), {"fall", {"fall"}, true, false, false, 0, 0, -0.8f}},
        Case{"last", Volume("last", {0, 1, kObstacleZ}, kFrontal), {"fall", {"fall"}, true, false, false, 0, 0, -0.8f}},
        Case{"chainsaw", Volume("chainsaw", {0, 1, kObstacleZ}, kFrontal), {"chainsaw", {"fall"}, false, false, true, 0, 0, -0.8f}},
        Case{"trapdoor", Volume("trapdoor", {0, 0, kObstacleZ}, {2, 0.2f, 2}), {"trapdoor", {"fall"}, true, false, false, 0, -4.0f, 0, false}},
        // A timber saw's volume below the obstacle that owns the saw.
        Case{"timbersaw",
             Child({{"name", "TimberSaw"}, {"position", {0, 1, kObstacleZ}}, {"components", {KnifeObstacle()}}},
                   Volume("timbersaw", {0, 0, 0}, kFrontal)),
             {"knife", {"fall"}, false, true, false, 0, 0, 0}, kAfterSlowDeath},
        // Struck on the left side only: the side fall slides the character to +x.
        Case{"left side", Volume("obstacle", {-1.05f, 1, kObstacleZ}, {1, 2, 0.4f}),
             {"sideleft", {"fallsideleft"}, true, false, false, 0.8f, 0, 0, false}},
        Case{"right side", Volume("obstacle", {1.05f, 1, kObstacleZ}, {1, 2, 0.4f}),
             {"sideright", {"fallsideright"}, true, false, false, -0.8f, 0, 0, false}}),
    [](const ::testing::TestParamInfo<Case>& info) {
        std::string n = info.param.name;
        for (char& ch : n)
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

}  // namespace
}  // namespace vt::test
