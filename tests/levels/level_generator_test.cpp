// The level generator on the real scene: level selection at the counters'
// edges, the end-of-world reset, weather and sky, the track plane, the
// world-2 hints and the developer switches.

#include <gtest/gtest.h>

#include <map>

#include "engine/light.h"
#include "engine/mesh_renderer.h"
#include "engine/skybox.h"
#include "engine/ui.h"
#include "game/manager.h"
#include "game/saved_keys.h"
#include "levels/level_generator.h"
#include "presentation/color_change.h"
#include "tests/game/scene_play.h"
#include "tests/support/run_game.h"

namespace vt::test {
namespace {

using Json = nlohmann::json;

// Script lines that take a run past the home screen by storing its keys at frame 0. Tests append
// their own lines, so the last one here must end in a newline. A run without "homescreen" builds
// nothing until PlayButton is clicked.
const char* kPlayScreen = "0 set homescreen str homescreen\n0 set gameplaystart str gameplaystart\n"
                          "0 set save str save\n0 set continue int 2\n";

struct CounterCase {
    const char* name;
    const char* world;
    int level;
    int level2;
    const char* built;  // template cloned at the first frame, or nullptr
    // The selected world's counter plus one, even when no level is built: 30 gives "31" and -1
    // gives "0".
    const char* caption;
    int levelAfter;     // counters after a few frames
    int level2After;
    std::vector<const char*> gone;  // keys the reset deletes
    // Keys that must survive. In the reset rows these include the other world's counter and score,
    // so a reset that clears too much fails here.
    std::vector<const char*> kept;
};

class LevelCounters : public ::testing::TestWithParam<CounterCase> {};

// Plays the same script twice: through RunGame for five frames, to read events, counters and
// stored keys, and through ScenePlay for one frame, to read the caption. In a reset row the two
// differ: with counter 31 the caption at frame 1 is still "32", while the later dump holds 0.
TEST_P(LevelCounters, SelectionAndEndOfWorldReset) {
    const CounterCase& c = GetParam();
    // Both scores are stored in every row so that a reset has one to delete and one to leave. The
    // values 11 and 22 are never compared, only the presence of the keys.
    std::string script = std::string(kPlayScreen) + "0 set world str " + c.world + "\n0 set level int " +
                         std::to_string(c.level) + "\n0 set level2 int " + std::to_string(c.level2) +
                         "\n0 set score int 11\n0 set score2 int 22\n";
    GameRun run = RunGame(script, {.frames = 5});
    ASSERT_EQ(run.exitCode, 0) << run.errorOutput;
    Json built = run.FirstEvent("levelBuilt");
    if (c.built) {
        EXPECT_EQ(built["template"], c.built);
        EXPECT_EQ(built["frame"], 1);
    } else {
        EXPECT_TRUE(built.is_null()) << built.dump();
    }
    EXPECT_EQ(run.dump["levelGenerator"]["currentLevel"], c.levelAfter);
    EXPECT_EQ(run.dump["levelGenerator"]["currentLevel2"], c.level2After);
    for (const char* key : c.gone) EXPECT_FALSE(run.dump["store"].contains(key)) << key;
    for (const char* key : c.kept) EXPECT_TRUE(run.dump["store"].contains(key)) << key;

    ScenePlay play(script);
    play.RunTo(1);
    EXPECT_EQ(play.manager().levelText->text, c.caption);
}

// The rows stand on both sides of each limit. In world 1, counters 0 and 29 build w1_level01 and
// w1_level30, 30 builds nothing but keeps its keys, and 31 triggers the reset to 0. World 2 has
// the same steps at 19, 20 and 21. World1CounterInWorld2 shows that a world-1 counter of 31 is
// left alone while world 2 is selected. The names become test names, so they must be unique and
// free of spaces and dashes.
INSTANTIATE_TEST_SUITE_P(
    Cases, LevelCounters,
    ::testing::Values(
        CounterCase{"World1First", "world1", 0, 0, "w1_level01", "1", 0, 0, {}, {"level", "score", "homescreen"}},
        CounterCase{"World1Last", "world1", 29, 0, "w1_level30", "30", 29, 0, {}, {"level", "score", "homescreen"}},
        CounterCase{"World1PastLast", "world1", 30, 0, nullptr, "31", 30, 0, {}, {"level", "score", "homescreen"}},
        CounterCase{"World1Reset", "world1", 31, 5, nullptr, "32", 0, 5,
                    {"level", "score", "homescreen", "save", "continue"}, {"level2", "score2", "gameplaystart"}},
        CounterCase{"World1CounterInWorld2", "world2", 31, 0, "w2_level01", "1", 31, 0, {}, {"level", "score"}},
        CounterCase{"World2Last", "world2", 0, 19, "w2_level20", "20", 0, 19, {}, {"level2", "score2"}},
        CounterCase{"World2PastLast", "world2", 0, 20, nullptr, "21", 0, 20, {}, {"level2", "score2", "homescreen"}},
        CounterCase{"World2Reset", "world2", 4, 21, nullptr, "22", 4, 0,
                    {"level2", "score2", "homescreen", "save", "continue"}, {"level", "score"}},
        CounterCase{"NegativeCounter", "world1", -1, 0, nullptr, "0", -1, 0, {}, {"homescreen"}},
        CounterCase{"UnknownWorld", "world3", 0, 0, nullptr, "1", 0, 0, {}, {"homescreen"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Each patch breaks the LevelGenerator component in one way: an empty list, an id that no template
// has, or one sky material where there are three weathers. The load must fail with exit code 2 and
// a message that names both the object and the field or id.
TEST(LevelSelection, AnEmptyTemplateListOrAMissingTemplateIsALoadError) {
    struct Case {
        std::function<void(Json&)> patch;
        const char* message;
    } cases[] = {
        {[](Json& g) { g["levelDesignManager"]["level7Objects"] = Json::array(); }, "level7Objects"},
        {[](Json& g) { g["levelDesignManager2"]["level20Objects"] = Json::array({"w2_level99"}); }, "w2_level99"},
        {[](Json& g) { g["skybox"]["materials"] = Json::array({"sky_morning"}); }, "materials"},
    };
    for (const Case& c : cases) {
        std::string content =
            PatchedContent([&](Json& scene) { c.patch(*SceneComponent(scene, "level_generator", "LevelGenerator")); });
        GameRun run = RunGame("", {.frames = 2, .contentDir = content});
        EXPECT_EQ(run.exitCode, 2) << c.message;
        EXPECT_NE(run.errorOutput.find("object 'level_generator'"), std::string::npos) << run.errorOutput;
        EXPECT_NE(run.errorOutput.find(c.message), std::string::npos) << run.errorOutput;
    }
}

// The script stores "gameplaystart" but not "homescreen", and that alone must not start a level.
// The click at frame 20 leads to a build at frame 21, where counter 4 picks the fifth template.
// Running on to frame 30 gives a second build time to show up in the event count.
TEST(LevelSelection, BackOnTheHomeScreenNothingIsBuiltUntilPlay) {
    GameRun run = RunGame("0 set gameplaystart str gameplaystart\n0 set level int 4\n20 click PlayButton\n",
                          {.frames = 30});
    ASSERT_EQ(run.exitCode, 0) << run.errorOutput;
    auto built = run.Events("levelBuilt");
    ASSERT_EQ(built.size(), 1u);
    EXPECT_EQ(built[0]["frame"], 21);
    EXPECT_EQ(built[0]["template"], "w1_level05");
}

// One load of the real scene with `seed`, sharing parsed content between runs.
struct SeededLoad {
    // The order matters: the shared flags are reset before the scene loads, so a seed does not
    // inherit what the previous one left in them, and the content must be in place before Start.
    // One frame is run because the tests read state that the first frame sets up.
    explicit SeededLoad(uint64_t seed, std::shared_ptr<const Content> content) : engine({.seed = seed}) {
        ScenePlay::ResetSharedFlags();
        engine.UseContent(std::move(content));
        engine.Start();
        engine.RunFrame();
    }
    LevelGenerator& levels() { return *engine.FindFirst<LevelGenerator>(); }
    Manager& manager() { return *engine.FindFirst<Manager>(); }
    Engine engine;
};

std::shared_ptr<const Content> GameContent(const std::string& dir = VANTREL_CONTENT_DIR) { return Content::Read(dir); }

// Counts weathers over 240 fixed seeds. An even draw gives 80 of each, and counts from 51 to 109
// pass, a margin of about four standard deviations. The day sky is expected in two loads of three,
// so about 160, with 131 to 189 passing.
TEST(Weather, EachWeatherOneTimeInThreeAndTheSkyFollowsIt) {
    std::map<std::string, int> weather;
    int daySky = 0;
    const int seeds = 240;
    auto content = GameContent();
    for (int seed = 1; seed <= seeds; ++seed) {
        SeededLoad play(seed, content);
        LevelGenerator& g = play.levels();
        const ColorChange& styles = *g.skybox.colorChange;
        EXPECT_EQ(styles.morningStyle + styles.dawnStyle + styles.nightStyle, 1) << "one flag raised";
        weather[EnumName(g.backgroundState)]++;
        // The weather's enum value is the index into the material list, so the two must keep the
        // same order.
        EXPECT_EQ(play.engine.renderSettings.skybox, g.skybox.materials[static_cast<int>(g.backgroundState)]);
        Manager& m = play.manager();
        bool day = m.skyBoxComponent->material == m.materialStandardReferences.materialNightAndDays[0];
        EXPECT_EQ(m.lightPointMode->enabled(), !day) << "the night light goes with the night sky";
        daySky += day;
    }
    for (const char* w : {"Morning", "Dawn", "Night"}) {
        EXPECT_GT(weather[w], seeds / 3 - 30) << w;
        EXPECT_LT(weather[w], seeds / 3 + 30) << w;
    }
    EXPECT_GT(daySky, seeds * 2 / 3 - 30);
    EXPECT_LT(daySky, seeds * 2 / 3 + 30);
}

// A flag preset in the scene stays up beside the drawn one, and the later of the two in the order
// Morning, Dawn, Night decides. With dawnStyle preset, a draw of 0 still gives Dawn, while a draw
// of 2 gives Night. With nightStyle preset the draw makes no difference.
TEST(Weather, FlagsAlreadySetInTheSceneWinInTheOrderMorningDawnNight) {
    struct Case {
        const char* preset;
        std::map<int, std::string> byDraw;  // draw -> weather
    };
    const Case cases[] = {
        {"nightStyle", {{0, "Night"}, {1, "Night"}, {2, "Night"}}},
        {"morningStyle", {{0, "Morning"}, {1, "Dawn"}, {2, "Night"}}},
        {"dawnStyle", {{0, "Dawn"}, {1, "Dawn"}, {2, "Night"}}},
    };
    for (const Case& c : cases) {
        auto content = GameContent(
            PatchedContent([&](Json& scene) { (*SceneComponent(scene, "road", "ColorChange"))[c.preset] = true; }));
        std::map<std::string, int> seen;
        for (int seed = 1; seed <= 60; ++seed) {
            SeededLoad play(seed, content);
            seen[EnumName(play.levels().backgroundState)]++;
        }
        for (const auto& [weather, count] : seen) {
            bool possible = false;
            // The draw itself is not visible here, so a weather passes if some draw in the row
            // could have given it.
            for (const auto& [draw, w] : c.byDraw) possible = possible || w == weather;
            EXPECT_TRUE(possible) << c.preset << " gave " << weather;
        }
        if (std::string(c.preset) == "nightStyle") {
            EXPECT_EQ(seen["Night"], 60);
        }
        // Two draws of three lead to Dawn and one to Night, so about 40 and 20 of the 60 loads;
        // the bounds leave room for chance.
        if (std::string(c.preset) == "dawnStyle") {
            EXPECT_GT(seen["Dawn"], 25);
            EXPECT_GT(seen["Night"], 8);
        }
    }
}

// The first frame must record the plane's z position and z scale as start values. After that, each
// call's drawn zPosValue ends up as both the z position and the z scale, while x and y keep what
// they had.
TEST(TrackPlane, FirstFrameRecordsThePlaneAndRandomScaleValueSizesItsDepth) {
    ScenePlay play("3 op LevelGenerator.RandomScaleValue\n");
    play.Step();
    LevelGenerator& g = play.levels();
    Object& plane = *g.planeGenerator.planeValueTransform;
    EXPECT_EQ(g.planeGenerator.startZPos, plane.localPosition().z);
    EXPECT_EQ(g.planeGenerator.startZScaleValue, plane.localScale().z);
    Vec3 p = plane.localPosition(), s = plane.localScale();
    std::map<float, int> depths;
    for (int i = 0; i < 200; ++i) {
        g.RandomScaleValue();
        float z = g.planeGenerator.zPosValue;
        depths[z]++;
        EXPECT_EQ(plane.localPosition(), Vec3(p.x, p.y, z));
        EXPECT_EQ(plane.localScale(), Vec3(s.x, s.y, z));
        EXPECT_TRUE(g.planeGenerator.scaleXPos >= 5 && g.planeGenerator.scaleXPos <= 9);
    }
    // Five distinct depths between 5 and 9 fit the whole numbers 5 to 9. With 200 even draws,
    // missing one of them is all but impossible.
    EXPECT_EQ(depths.size(), 5u);
    EXPECT_EQ(depths.begin()->first, 5.0f);
    EXPECT_EQ(depths.rbegin()->first, 9.0f);
}

struct HintCase {
    const char* name;
    const char* world;
    int level2;
    const char* answered;  // marker already stored
    bool key;
    bool saw;
};

class World2Hints : public ::testing::TestWithParam<HintCase> {};

// The key hint belongs to world-2 counter 0 and the saw hint to counter 7, and a stored marker
// keeps its hint hidden. The World1 row also has counter 0, so it shows that the world is checked
// and not just the counter.
TEST_P(World2Hints, ShownOnTheirLevelsUntilAnswered) {
    const HintCase& c = GetParam();
    std::string script = std::string(kPlayScreen) + "0 set world str " + c.world + "\n0 set level2 int " +
                         std::to_string(c.level2) + "\n";
    if (c.answered) script += std::string("0 set ") + c.answered + " str " + c.answered + "\n";
    ScenePlay play(script);
    play.RunTo(3);
    Manager& m = play.manager();
    EXPECT_EQ(m.tutorialWorld2.keyTutorial->activeSelf(), c.key);
    EXPECT_EQ(m.tutorialWorld2.sawTutorial->activeSelf(), c.saw);
}

INSTANTIATE_TEST_SUITE_P(Cases, World2Hints,
                         ::testing::Values(HintCase{"KeyHint", "world2", 0, nullptr, true, false},
                                           HintCase{"KeyAnswered", "world2", 0, "keytutorial", false, false},
                                           HintCase{"SawHint", "world2", 7, nullptr, false, true},
                                           HintCase{"SawAnswered", "world2", 7, "sawtutorial", false, false},
                                           HintCase{"OtherLevel", "world2", 3, nullptr, false, false},
                                           HintCase{"World1", "world1", 0, nullptr, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(World2Hints, TheStartPressHidesTheKeyHintOnTheNextTick) {
    ScenePlay play(std::string(kPlayScreen) + "0 set world str world2\n10 press\n");
    play.RunTo(9);
    Manager& m = play.manager();
    // Without this check, a hint that never appeared would pass the test.
    ASSERT_TRUE(m.tutorialWorld2.keyTutorial->activeSelf());
    play.Step();  // the controller's tick writes the marker before the level generator's tick
    EXPECT_FALSE(m.tutorialWorld2.keyTutorial->activeSelf());
}

// With the switch on, the reset comes at counter 30 instead of the usual 31, and even while world
// 2 is selected. Level 29 is the control: the same keys must all still be there.
TEST(LevelDebugging, LevelResetSwitchClearsWorldOneAtThirtyInAnyWorld) {
    std::string content = PatchedContent([](Json& scene) {
        (*SceneComponent(scene, "manager", "Manager"))["debuggingMode"]["debuggingModeLevel"] = true;
    });
    for (int level : {29, 30}) {
        std::string script = std::string(kPlayScreen) + "0 set world str world2\n0 set level int " +
                             std::to_string(level) + "\n0 set score int 5\n";
        GameRun run = RunGame(script, {.frames = 3, .contentDir = content});
        ASSERT_EQ(run.exitCode, 0) << run.errorOutput;
        bool reset = level == 30;
        EXPECT_EQ(run.dump["levelGenerator"]["currentLevel"], reset ? 0 : level);
        for (const char* key : {"level", "score", "homescreen", "save", "continue"})
            EXPECT_EQ(run.dump["store"].contains(key), !reset) << key << " at " << level;
        // This reset also leaves a marker behind, a key that holds its own name; at 29 it must not
        // appear.
        EXPECT_EQ(run.dump["store"].contains("intertitial"), reset);
        if (reset) {
            EXPECT_EQ(run.dump["store"]["intertitial"]["value"], "intertitial");
        }
    }
}

// The switch changes where the counter comes from: the stored 6 and 9 are ignored and world 2
// starts from "leveldebug". Three clicks take it from 0 to 3.
TEST(LevelDebugging, World2DebuggingStepsThroughWorldTwoAcrossLoads) {
    // both developer switches on: the debug window and its controls show on the home screen
    std::string content = PatchedContent([](Json& scene) {
        (*SceneComponent(scene, "level_generator", "LevelGenerator"))["world2Debugging"]["world2Debugging"] = true;
        (*SceneComponent(scene, "manager", "Manager"))["debuggingMode"]["debuggingModeLevel"] = true;
    });
    std::string script =
        "0 set world str world2\n0 set level int 6\n0 set level2 int 9\n"
        "3 click DebugUp\n5 click DebugUp\n7 click DebugUp\n20 click PlayButton\n";
    std::string dataDir;
    {
        // The inner block ends this play before the next run opens the same data directory; the
        // path is copied out first.
        ScenePlay play(script, "", 1, content);
        play.RunTo(8);
        LevelGenerator& g = play.levels();
        EXPECT_EQ(g.objectManagerment.currentLevel, 0) << "\"level\" is not loaded";
        EXPECT_EQ(g.objectManagerment.currentLevel2, 3) << "\"leveldebug\" (absent: 0) replaces \"level2\"";
        EXPECT_EQ(g.world2Debugging.currentLevelTextDebug->text, "4") << "the caption shows it at once";
        play.RunTo(40);
        EXPECT_EQ(play.store().GetInt(keys::kLevelDebug), 3);
        dataDir = play.dataDir();
    }
    // This run reuses the first play's data directory, so the counter it loads is the stored 3,
    // which gives w2_level04.
    GameRun reload = RunGame("", {.frames = 3, .dataDir = dataDir, .contentDir = content});
    ASSERT_EQ(reload.exitCode, 0) << reload.errorOutput;
    EXPECT_EQ(reload.FirstEvent("levelBuilt")["template"], "w2_level04");
    EXPECT_EQ(reload.dump["store"]["leveldebug"]["value"], 3);
    EXPECT_EQ(reload.dump["levelGenerator"]["currentLevel2"], 3);

    // below 0 without a bound: caption 0, and the next load builds nothing
    std::string down = std::string(kPlayScreen) + "0 set world str world2\n3 op LevelGenerator.DownLevelDebug\n";
    {
        // One call takes the absent counter from 0 to -1, and the caption shows the counter plus
        // one.
        ScenePlay play(down, "", 1, content);
        play.RunTo(6);
        EXPECT_EQ(play.levels().objectManagerment.currentLevel2, -1);
        EXPECT_EQ(play.levels().world2Debugging.currentLevelTextDebug->text, "0");
        dataDir = play.dataDir();
    }
    GameRun after = RunGame("", {.frames = 3, .dataDir = dataDir, .contentDir = content});
    ASSERT_EQ(after.exitCode, 0) << after.errorOutput;
    EXPECT_TRUE(after.FirstEvent("levelBuilt").is_null());
    EXPECT_EQ(after.dump["levelGenerator"]["currentLevel2"], -1);
}

}  // namespace
}  // namespace vt::test
