// Activation patterns and route orders on a level copy cloned from a
// template: when each obstacle is held and released, under time scales 1,
// 0.1 and 0, doublings, layout picks, and several patterns on one entry.

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "levels/obstacle_manager.h"
#include "levels/sorter_obstacle_manager.h"
#include "tests/support/fixture_scene.h"

namespace {

using vt::Json;
using vt::test::FixtureScene;

// One frame at 60 per second. States are sampled once per frame, so this is also the tolerance for
// a measured release time.
constexpr double kFrame = 1.0 / 60.0;

// An obstacle that slides right at speed 2, the base value for the speed checks. It starts at x 0,
// so an x above 0 means it has moved. Tests find it by its id, such as "e2", whose number is also
// its entry index in patterns and routes.
Json Slider(int i, bool enabled = true) {
    return {{"id", "e" + std::to_string(i)},
            {"position", {0, 0, 10.0 * (i + 1)}},
            {"components",
             {{{"type", "Obstacle"}, {"enabled", enabled}, {"rightMode", true}, {"rightLimit", 3}, {"speedObstacle", 2}}}}};
}

// A level template: `count` sliders e0..e(count-1) and the pattern owners.
Json Level(int count, const Json& patterns, const Json& routes = nullptr, bool slidersEnabled = true) {
    Json children = Json::array();
    Json refs = Json::array();
    for (int i = 0; i < count; ++i) {
        children.push_back(Slider(i, slidersEnabled));
        refs.push_back("e" + std::to_string(i));
    }
    Json components = Json::array();
    // Null means no pattern owner at all, while an empty object gives an owner with no flag set.
    // This owner is added before the route owner, and that order decides whose first-frame step
    // has the last word on an entry.
    if (!patterns.is_null()) {
        Json om = patterns;
        om["type"] = "ObstacleManager";
        om["objects"] = {{"objects", refs}};
        components.push_back(om);
    }
    if (!routes.is_null()) {
        Json so = routes;
        so["type"] = "SorterObstacleManager";
        so["obstacles"] = refs;
        components.push_back(so);
    }
    return {{"id", "level"}, {"components", components}, {"children", children}};
}

// Plays the level copy for `realSeconds` and returns, per entry, the real
// times at which its behaviour was switched on or off (first entry: the
// state after the start frame).
struct Timeline {
    // Points into the scene passed to Play and is valid only while that scene lives.
    vt::Object* level = nullptr;
    // A list starts with the state at time 0 and grows only when the state differs from the last
    // one, so on and off alternate. Size 1 means the entry never changed, size 2 that it changed
    // once.
    std::map<int, std::vector<std::pair<double, bool>>> changes;
    bool EnabledAtStart(int i) const { return changes.at(i).front().second; }
    // Real time of the first release, or -1.
    double ReleasedAt(int i) const {
        // The start state has time 0 and is skipped, so an obstacle that is on throughout also
        // gives -1; EnabledAtStart tells it apart from one that never came on.
        for (const auto& [t, on] : changes.at(i))
            if (on && t > 0) return t;
        return -1;
    }
};

// Clones the template, runs its first frame, then samples every frame until the time is up. The
// time scale is set before the clone, so delays begun in the first frame already run under it. The
// template must have at least `count` sliders, because the lookups are not checked.
Timeline Play(FixtureScene& s, int count, double realSeconds, double timeScale = 1) {
    s.engine.SetTimeScale(timeScale);
    vt::Object* level = s.CloneTemplate("level");
    std::vector<Obstacle*> entries;
    for (int i = 0; i < count; ++i) entries.push_back(level->FindChild("e" + std::to_string(i))->Get<Obstacle>());
    Timeline line;
    line.level = level;
    s.Frames(1);  // the copy's first frame: first-frame steps, then the first frame tick
    for (int i = 0; i < count; ++i) line.changes[i].push_back({0.0, entries[i]->enabled()});
    const double start = s.RealTime();
    // Real time drives the loop: at time scale 0, scaled time stands still and the loop would
    // never end.
    while (s.RealTime() - start < realSeconds) {
        s.Frames(1);
        // Only the state after a whole frame is seen, so a hold and a release inside one frame
        // leave no trace.
        for (int i = 0; i < count; ++i)
            if (entries[i]->enabled() != line.changes[i].back().second)
                line.changes[i].push_back({s.RealTime() - start, entries[i]->enabled()});
    }
    return line;
}

// One pattern setup and the entries it must hold. An entry missing from `releases` must be on from
// the start and stay on.
struct SequenceCase {
    const char* what;
    Json patterns;
    std::map<int, double> releases;  // entry -> scaled seconds after the start
};

// Several designs share a sequence's times: design 2 with model B and design 4 with model A match
// sequence 1, and design 10 with model B matches sequence 2. In the two-flag row, fourModel would
// hold entry 0 if it acted, so entry 0 staying on and entries 2 and 3 coming out together at 0.5 s
// show that only mode1And2Double did.
std::vector<SequenceCase> SequenceCases() {
    return {
        {"sequence 1 (modeOneAndTwo)", {{"newModeGenerations", {{"modeOneAndTwo", true}}}}, {{1, 0.5}}},
        {"sequence 2 (modeoneAndTwoAndThree)", {{"newModeGenerations", {{"modeoneAndTwoAndThree", true}}}},
         {{1, 0.5}, {2, 0.7}}},
        {"sequence 3 (design 6, model A)", {{"level6Design", true}, {"patternModel", {{"modelA", true}}}},
         {{1, 0.3}, {2, 0.6}}},
        {"sequence 4 (mode1And2Double)", {{"newModeGenerations", {{"mode1And2Double", true}}}}, {{2, 0.5}, {3, 0.5}}},
        {"sequence 5 (modeOneAndTwoAndThreeDouble)",
         {{"newModeGenerations", {{"modeOneAndTwoAndThreeDouble", true}}}},
         {{2, 0.5}, {3, 0.5}, {4, 1.0}, {5, 1.0}}},
        {"sequence 6 (fourModel)", {{"newModeGenerations", {{"fourModel", true}}}},
         {{0, 0.5}, {1, 1.0}, {2, 1.0}, {3, 1.5}, {4, 1.5}}},
        {"design 2, model B", {{"level2Manager", true}, {"patternModel", {{"modelB", true}}}}, {{1, 0.5}}},
        {"design 4, model A", {{"level4Manager", true}, {"patternModel", {{"modelA", true}}}}, {{1, 0.5}}},
        {"design 10, model B", {{"level10Design", true}, {"patternModel", {{"modelB", true}}}}, {{1, 0.5}, {2, 0.7}}},
        // two mode flags: only the earlier one in the mode order acts
        {"two mode flags", {{"newModeGenerations", {{"fourModel", true}, {"mode1And2Double", true}}}},
         {{2, 0.5}, {3, 0.5}}},
        {"no flag", Json::object(), {}},
    };
}

// Delays count scaled seconds, so at scale 0.1 a release due at 0.5 s comes after 5 real seconds.
// Each run lasts 1.8 scaled seconds, past the latest release at 1.5 s, which makes 18 real seconds
// at that scale.
TEST(ActivationPatterns, SequencesHoldAtOnceAndReleaseOnTime) {
    for (double scale : {1.0, 0.1}) {
        for (const SequenceCase& c : SequenceCases()) {
            SCOPED_TRACE(std::string(c.what) + " at time scale " + std::to_string(scale));
            FixtureScene s(Json::array(), Json::array({Level(6, c.patterns)}));
            Timeline line = Play(s, 6, 1.8 / scale, scale);
            for (int i = 0; i < 6; ++i) {
                SCOPED_TRACE("entry " + std::to_string(i));
                auto it = c.releases.find(i);
                // An entry outside the pattern must show no change at all, so a stray hold fails
                // here even if it is released again.
                if (it == c.releases.end()) {
                    EXPECT_TRUE(line.EnabledAtStart(i));
                    EXPECT_EQ(line.changes[i].size(), 1u);
                    continue;
                }
                EXPECT_FALSE(line.EnabledAtStart(i));  // held before any tick of the copy
                EXPECT_NEAR(line.ReleasedAt(i), it->second / scale, kFrame + 1e-6);
                EXPECT_EQ(line.changes[i].size(), 2u);  // held once, released once
            }
        }
    }
}

// Three real seconds is twice sequence 6's longest delay, yet at scale 0 none of its five entries
// may come out. The releases must be paused, not dropped: once time runs again, 95 frames, about
// 1.58 s, are just enough for the last one at 1.5 s.
TEST(ActivationPatterns, FrozenTimeKeepsHeldObstaclesHeld) {
    FixtureScene s(Json::array(), Json::array({Level(6, {{"newModeGenerations", {{"fourModel", true}}}})}));
    Timeline line = Play(s, 6, 3, 0);
    for (int i = 0; i < 5; ++i) {
        EXPECT_FALSE(line.EnabledAtStart(i));
        EXPECT_EQ(line.ReleasedAt(i), -1);
    }
    s.engine.SetTimeScale(1);
    s.Frames(95);
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(line.level->FindChild("e" + std::to_string(i))->Get<Obstacle>()->enabled()) << i;
}

// Design 1 holds entry 1 from the first frame tick, and level1Condition shows that it has started.
// Thirty frames make up the 0.5 s delay; the 60 after that give later ticks the chance to start
// the hold anew.
TEST(ActivationPatterns, DesignOneStartsOnTheFirstFrameTickOnce) {
    FixtureScene s(Json::array(), Json::array({Level(3, {{"level1Manager", true}})}));
    vt::Object* level = s.CloneTemplate("level");
    auto& om = *level->Get<ObstacleManager>();
    Obstacle& e1 = *level->FindChild("e1")->Get<Obstacle>();
    s.Frames(1);
    EXPECT_TRUE(om.logic.level1Condition);
    EXPECT_FALSE(e1.enabled());
    s.Frames(30);
    EXPECT_TRUE(e1.enabled());
    s.Frames(60);
    EXPECT_TRUE(e1.enabled());  // never held again in this load
}

// A doubling multiplies the speed in force, so two matching models compound: in design 3 with A
// and C, 2 becomes 4 and then 8. The saved start speed must stay 2, or the base value would be
// lost. The last row shows that a model acts only in designs that use it: B does nothing in design
// 5.
TEST(ActivationPatterns, DoublingsMultiplyTheCurrentSpeedOnly) {
    struct Case {
        const char* what;
        Json patterns;
        std::vector<float> speeds;  // per entry, base 2
    } cases[] = {
        {"design 2, model A: all", {{"level2Manager", true}, {"patternModel", {{"modelA", true}}}}, {4, 4, 4, 4, 4, 4}},
        {"design 3, models A and C: all twice",
         {{"level3Manager", true}, {"patternModel", {{"modelA", true}, {"modelC", true}}}},
         {8, 8, 8, 8, 8, 8}},
        {"design 5, model A: entry 1", {{"level5Manager", true}, {"patternModel", {{"modelA", true}}}}, {2, 4, 2, 2, 2, 2}},
        {"design 9, model B: all", {{"level9design", true}, {"patternModel", {{"modelB", true}}}}, {4, 4, 4, 4, 4, 4}},
        {"design 5 without model A: nothing", {{"level5Manager", true}, {"patternModel", {{"modelB", true}}}},
         {2, 2, 2, 2, 2, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FixtureScene s(Json::array(), Json::array({Level(6, c.patterns)}));
        vt::Object* level = s.CloneTemplate("level");
        s.Frames(1);
        for (int i = 0; i < 6; ++i) {
            Obstacle& o = *level->FindChild("e" + std::to_string(i))->Get<Obstacle>();
            EXPECT_FLOAT_EQ(o.speedObstacle, c.speeds[i]) << "entry " << i;
            EXPECT_FLOAT_EQ(o.logic.startSpeedSaved, 2) << "entry " << i;
        }
    }
}

// Over many loads, which of entries a and b is the active one.
TEST(ActivationPatterns, LayoutPicksKeepTheFirstThreeTimesInFour) {
    struct Case {
        const char* what;
        Json patterns;
        // `a` is the entry kept three times in four, `b` the one that takes its place in the other
        // loads.
        int a, b;
    } cases[] = {
        {"design 7", {{"level7Design", true}, {"patternModel", {{"modelA", true}}}}, 0, 3},
        {"design 9", {{"level9design", true}, {"patternModel", {{"modelA", true}}}}, 0, 3},
        {"design 10", {{"level10Design", true}, {"patternModel", {{"modelA", true}}}}, 1, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        int firstKept = 0;
        // About 300 of the 400 loads should keep `a`; the tolerance of 0.07 allows 28 loads either
        // way.
        const int loads = 400;
        for (int seed = 1; seed <= loads; ++seed) {
            vt::EngineConfig config;
            config.seed = seed;
            FixtureScene s(Json::array(), Json::array({Level(6, c.patterns)}), config);
            vt::Object* level = s.CloneTemplate("level");
            s.Frames(1);
            // A layout pick switches whole objects, so this reads activeSelf and not the
            // Obstacle's enabled flag, which the holds use.
            bool a = level->FindChild("e" + std::to_string(c.a))->activeSelf();
            bool b = level->FindChild("e" + std::to_string(c.b))->activeSelf();
            EXPECT_NE(a, b);  // exactly one of the two
            firstKept += a;
        }
        EXPECT_NEAR(firstKept / double(loads), 0.75, 0.07);
    }
}

// Entries 0 and 1 form one pair, 4 and 5 the other. The pairs are compared in every load because
// two separate draws would still agree in many of them. The first pair should win about 150 of 200
// loads, with 20 either way allowed.
TEST(ActivationPatterns, DesignTenModelCDecidesBothPairsWithOneDraw) {
    int firstPairs = 0;
    for (int seed = 1; seed <= 200; ++seed) {
        vt::EngineConfig config;
        config.seed = seed;
        FixtureScene s(Json::array(),
                       Json::array({Level(6, {{"level10Design", true}, {"patternModel", {{"modelC", true}}}})}), config);
        vt::Object* level = s.CloneTemplate("level");
        s.Frames(1);
        auto active = [&](int i) { return level->FindChild("e" + std::to_string(i))->activeSelf(); };
        EXPECT_EQ(active(1), active(0));
        EXPECT_NE(active(1), active(4));
        EXPECT_EQ(active(4), active(5));
        firstPairs += active(1);
    }
    EXPECT_NEAR(firstPairs / 200.0, 0.75, 0.1);
}

TEST(ActivationPatterns, DesignEightDrawsTwiceAndTheSecondDecidesEntryThree) {
    bool sawSecondDecide = false;
    for (int seed = 1; seed <= 100; ++seed) {
        vt::EngineConfig config;
        config.seed = seed;
        FixtureScene s(Json::array(),
                       Json::array({Level(6, {{"level8Design", true}, {"patternModel", {{"modelA", true}, {"modelB", true}}}})}),
                       config);
        vt::Object* level = s.CloneTemplate("level");
        s.Frames(1);
        auto active = [&](int i) { return level->FindChild("e" + std::to_string(i))->activeSelf(); };
        EXPECT_NE(active(2), active(3));  // the second pick is the last word on entry 3
        // Entries 0 and 3 on together show the second pick switching 3 on after the first had kept
        // 0. One such load among the 100 is enough.
        sawSecondDecide = sawSecondDecide || (active(0) && active(3));
    }
    EXPECT_TRUE(sawSecondDecide);
}

TEST(ActivationPatterns, SeveralPatternsOnOneEntryEndInTheLatestAction) {
    // Design 6 with models A, B and C: sequence 3 (release 1 at 0.3 s, 2 at
    // 0.6 s) and sequence 1 twice (release 1 at 0.5 s), plus sequence 2 from
    // the mode flags (release 1 at 0.5 s, 2 at 0.7 s), plus design 1 on the
    // first frame tick (holds 1 again, releases it at 0.5 s after that tick).
    Json patterns = {{"level1Manager", true},
                     {"level6Design", true},
                     {"patternModel", {{"modelA", true}, {"modelB", true}, {"modelC", true}}},
                     {"newModeGenerations", {{"modeoneAndTwoAndThree", true}}}};
    FixtureScene s(Json::array(), Json::array({Level(4, patterns)}));
    Timeline line = Play(s, 4, 1.2);
    EXPECT_FALSE(line.EnabledAtStart(1));
    EXPECT_FALSE(line.EnabledAtStart(2));
    // entry 1: released by sequence 3 at 0.3 s; released again (no change) later
    EXPECT_NEAR(line.ReleasedAt(1), 0.3, kFrame + 1e-6);
    EXPECT_TRUE(line.changes[1].back().second);
    // entry 2: sequence 3 releases it at 0.6 s, sequence 2 keeps it released
    EXPECT_NEAR(line.ReleasedAt(2), 0.6, kFrame + 1e-6);
    // Just the start state and the 0.6 s release: sequence 2's release at 0.7 s must not add a
    // change.
    EXPECT_EQ(line.changes[2].size(), 2u);
    EXPECT_TRUE(line.EnabledAtStart(0));
    EXPECT_TRUE(line.EnabledAtStart(3));
}

// One route setup. The sliders are loaded switched off here, the reverse of the sequence cases, so
// a route only has to release them.
struct RouteCase {
    const char* what;
    Json routes;
    std::map<int, double> releases;  // entry -> scaled seconds; absent: stays off
};

// The first group comes out in the first-frame step, the others at steps of 0.2 scaled seconds.
// Where two routes share the list, the earlier time counts for each entry: with routes 2 and 4,
// entry 2 is due at 0.4 and 0.2 s and comes out at 0.2, and entry 3 comes out at 0.4 rather than
// 0.6. Entry 5 is in no route, so it must stay off in every row.
TEST(RouteOrders, ReleaseTheirGroupsTwoTenthsApart) {
    const RouteCase cases[] = {
        {"route 1", {{"modelRoute1", true}}, {{0, 0}, {1, 0.2}, {2, 0.4}, {3, 0.4}}},
        {"route 2", {{"modelRoute2", true}}, {{0, 0}, {1, 0.2}, {2, 0.4}, {3, 0.6}}},
        {"route 3", {{"modelRoute3", true}}, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0.2}}},
        {"route 4", {{"modelRoute4", true}}, {{0, 0}, {1, 0.2}, {2, 0.2}, {3, 0.4}}},
        {"route 5", {{"modelRoute5", true}}, {{0, 0}, {1, 0}, {2, 0.2}, {3, 0.4}, {4, 0.6}}},
        // side by side over one list: an entry released by one stays released
        {"routes 1 and 3", {{"modelRoute1", true}, {"modelRoute3", true}}, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0.2}}},
        {"routes 2 and 4", {{"modelRoute2", true}, {"modelRoute4", true}}, {{0, 0}, {1, 0.2}, {2, 0.2}, {3, 0.4}}},
        {"no flag", Json::object(), {}},
    };
    for (double scale : {1.0, 0.1}) {
        for (const RouteCase& c : cases) {
            SCOPED_TRACE(std::string(c.what) + " at time scale " + std::to_string(scale));
            FixtureScene s(Json::array(), Json::array({Level(6, nullptr, c.routes, false)}));
            Timeline line = Play(s, 6, 1.0 / scale, scale);
            for (int i = 0; i < 6; ++i) {
                SCOPED_TRACE("entry " + std::to_string(i));
                auto it = c.releases.find(i);
                if (it == c.releases.end()) {
                    EXPECT_FALSE(line.EnabledAtStart(i));
                    EXPECT_EQ(line.changes[i].size(), 1u);
                } else if (it->second == 0) {
                    EXPECT_TRUE(line.EnabledAtStart(i));  // in the first-frame step
                } else {
                    EXPECT_FALSE(line.EnabledAtStart(i));
                    EXPECT_NEAR(line.ReleasedAt(i), it->second / scale, kFrame + 1e-6);
                }
            }
        }
    }
}

// The first group does not wait, so it comes out even at scale 0. In route 2 that is entry 0
// alone; the rest wait on scaled time that never passes.
TEST(RouteOrders, FrozenTimeReleasesOnlyTheFirstGroup) {
    FixtureScene s(Json::array(), Json::array({Level(5, nullptr, {{"modelRoute2", true}}, false)}));
    Timeline line = Play(s, 5, 2, 0);
    EXPECT_TRUE(line.EnabledAtStart(0));
    for (int i = 1; i < 5; ++i) EXPECT_EQ(line.ReleasedAt(i), -1) << i;
}

TEST(RouteOrders, ReleasedObstaclesStartMoving) {
    FixtureScene s(Json::array(), Json::array({Level(4, nullptr, {{"modelRoute2", true}}, false)}));
    vt::Object* level = s.CloneTemplate("level");
    s.Frames(20);  // a third of a second: entries 0 and 1 out
    // e0 has been out the whole time and must be past 0.5. e1 came out at 0.2 s and has had only
    // about 0.13 s, so some movement is enough.
    EXPECT_GT(level->FindChild("e0")->Position().x, 0.5f);
    EXPECT_GT(level->FindChild("e1")->Position().x, 0);
    // e2 and e3 are due at 0.4 and 0.6 s, so they are still off. Comparing with exactly 0 works
    // because a switched-off slider has not left its start x.
    EXPECT_EQ(level->FindChild("e2")->Position().x, 0);
    EXPECT_EQ(level->FindChild("e3")->Position().x, 0);
}

TEST(PatternsAndRoutes, TheLaterActionOnAnEntryDecides) {
    // The pattern owner comes first in the template: its first-frame step
    // holds 0..4 (sequence 6); the route owner's then releases 0..3 at once
    // (route 3) and 4 at 0.2 s, before sequence 6's own releases.
    FixtureScene s(Json::array(),
                   Json::array({Level(5, {{"newModeGenerations", {{"fourModel", true}}}}, {{"modelRoute3", true}}, true)}));
    Timeline line = Play(s, 5, 2);
    // With the two owners in the other order the hold would come last, and these four would be off
    // here.
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(line.EnabledAtStart(i)) << i;
    EXPECT_FALSE(line.EnabledAtStart(4));
    // Sequence 6 would release entry 4 only at 1.5 s, so 0.2 s can only come from the route.
    EXPECT_NEAR(line.ReleasedAt(4), 0.2, kFrame + 1e-6);
}

// A list must reach the highest entry its pattern uses, and this is checked at load, before a
// pattern acts. Sequence 5 releases entries up to 5 and so needs six; route 5 goes up to entry 4
// and needs five.
TEST(PatternLoading, ListsShorterThanTheirPatternsAreLoadErrors) {
    struct Case {
        const char* what;
        Json level;
        const char* message;
    } cases[] = {
        {"sequence 5 needs six entries", Level(4, {{"newModeGenerations", {{"modeOneAndTwoAndThreeDouble", true}}}}),
         "needs at least 6 entries, has 4"},
        {"design 10 model C needs six", Level(5, {{"level10Design", true}, {"patternModel", {{"modelC", true}}}}),
         "needs at least 6 entries, has 5"},
        {"route 5 needs five", Level(4, nullptr, {{"modelRoute5", true}}), "needs at least 5 entries, has 4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto errors = vt::test::LoadErrors({{"templates", {c.level}}});
        // Ends the test if there is no error, since front() on an empty list is undefined.
        ASSERT_FALSE(errors.empty());
        EXPECT_NE(errors.front().find(c.message), std::string::npos) << errors.front();
        EXPECT_NE(errors.front().find("object 'level'"), std::string::npos) << errors.front();
    }
    // an entry that a sequence holds must be an obstacle
    Json level = Level(3, {{"level1Manager", true}});
    level["children"][1]["components"] = Json::array();
    auto errors = vt::test::LoadErrors({{"templates", {level}}});
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors.front().find("has no Obstacle"), std::string::npos) << errors.front();
    // entries a pattern only switches on and off, or does not touch, need no Obstacle
    for (const Json& patterns : {Json{{"level5Manager", true}, {"patternModel", {{"modelA", true}}}},
                                 Json{{"level7Design", true}, {"patternModel", {{"modelA", true}}}}}) {
        // Entries 0 and 3 lose their Obstacle below. Design 5 with model A changes the speed of
        // entry 1 only, and design 7 with model A switches 0 and 3 as whole objects, so neither
        // needs the component there.
        Json plain = Level(4, patterns);
        plain["children"][0]["components"] = Json::array();
        plain["children"][3]["components"] = Json::array();
        EXPECT_TRUE(vt::test::LoadErrors({{"templates", {plain}}}).empty()) << patterns.dump();
    }
    // enough entries: no error
    EXPECT_TRUE(vt::test::LoadErrors({{"templates", {Level(6, {{"newModeGenerations", {{"fourModel", true}}}})}}}).empty());
}

}  // namespace
