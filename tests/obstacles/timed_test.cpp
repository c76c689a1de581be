// Trap door, pressed hammer and electric henge: their clocks and strokes.

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "tests/support/fixture_scene.h"
#include "tests/support/henge_fixture.h"

namespace {

using vt::Json;
using vt::test::FixtureScene;

constexpr double kFrame = 1.0 / 60.0;

// Real times (from the start) at which `value` changes, over `seconds`.
std::vector<double> ChangeTimes(FixtureScene& s, const std::function<int()>& value, double seconds,
                                double realDt = kFrame) {
    std::vector<double> times;
    int last = value();
    while (s.RealTime() < seconds) {
        s.Frames(1, realDt);
        int now = value();
        if (now != last) times.push_back(s.RealTime());
        last = now;
    }
    return times;
}

// The clocks test their timer before adding the frame's dt, so each waiting
// interval ends up to a frame late (plus the rounding of a float timer); a
// change is never early and falls behind by at most two frames an interval.
// `intervals[i]`: how many waiting intervals lie before change i (default i + 1).
void ExpectTimes(const std::vector<double>& actual, const std::vector<double>& expected,
                 std::vector<int> intervals = {}) {
    ASSERT_GE(actual.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        const int n = i < intervals.size() ? intervals[i] : static_cast<int>(i) + 1;
        EXPECT_GE(actual[i], expected[i] - 1e-6) << "change " << i;
        EXPECT_LE(actual[i], expected[i] + 2 * n * kFrame + 1e-6) << "change " << i;
    }
}

Json TrapDoor(float interval) {
    return {{"id", "door"},
            {"tag", "trapdoor"},
            {"position", {0, 0, 20}},
            {"components",
             {{{"type", "ContactVolume"}, {"size", {4, 0.2, 4}}, {"enabled", false}},
              {{"type", "Obstacle"},
               {"trapDoor", true},
               {"trapDoorInterval", interval},
               {"speedObstacle", 5},
               {"leftDoorTransform", "leftLeaf"},
               {"rightDoorTransform", "rightLeaf"}}}},
            {"children", {{{"id", "leftLeaf"}, {"position", {-1, 0, 0}}}, {{"id", "rightLeaf"}, {"position", {1, 0, 0}}}}}};
}

TEST(TrapDoor, OpensAtTheIntervalAndIsLethalUntilItHasClosed) {
    struct Case {
        double timeScale;
        double factor;  // real seconds per scaled second
    } cases[] = {{1.0, 1.0}, {0.1, 10.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.timeScale);
        FixtureScene s(Json::array({TrapDoor(2)}));
        s.engine.SetTimeScale(c.timeScale);
        auto& volume = s.Get<vt::ContactVolume>("door");
        auto times = ChangeTimes(s, [&] { return volume.enabled() ? 1 : 0; }, 6.5 * c.factor);
        // lethal from 2 s (opening) to 4.3 s (closed), again from 6 s
        ExpectTimes(times, {2.0 * c.factor, 4.3 * c.factor, 6.0 * c.factor});
    }
}

TEST(TrapDoor, LeavesSlideApartThenBack) {
    FixtureScene s(Json::array({TrapDoor(2)}));
    Obstacle& door = s.Get<Obstacle>("door");
    s.FramesUntil([&] { return door.trapDoorState == Obstacle::TrapDoorState::Close; }, 1000);
    // 0.3 s at 5 units per second
    EXPECT_NEAR(s.Find("rightLeaf").Position().x, 2.5, 0.1);
    EXPECT_NEAR(s.Find("leftLeaf").Position().x, -2.5, 0.1);
    s.FramesUntil([&] { return door.trapDoorState == Obstacle::TrapDoorState::Open; }, 1000);
    EXPECT_NEAR(s.Find("rightLeaf").Position().x, 1, 0.1);
    EXPECT_NEAR(s.Find("leftLeaf").Position().x, -1, 0.1);
}

Json Hammer(const Json& timing) {
    Json component = timing;
    component["type"] = "Obstacle";
    component["pressHammer"] = true;
    component["speedObstacle"] = 10;
    component["pressedHammerTransform"] = "head";
    return {{"id", "hammer"},
            {"position", {0, 0, 20}},
            {"components", {component}},
            {"children", {{{"id", "head"}, {"position", {-3, 1, 0}}}}}};
}

TEST(PressedHammer, StrokesAfterEachWaitingInterval) {
    struct Case {
        const char* name;
        Json timing;
        std::vector<double> strokeStarts;  // right, left, right
    } cases[] = {
        {"separate pull and push", {{"scopeFocus", true}, {"intervalOfPull", 1}, {"intervalOfPush", 3}}, {1.0, 4.3, 5.6}},
        {"one interval", {{"pressedHammerInterval", 0.5}}, {0.5, 1.3, 2.1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FixtureScene s(Json::array({Hammer(c.timing)}));
        Obstacle& h = s.Get<Obstacle>("hammer");
        // 1 while stroking right, 2 while stroking left
        auto times = ChangeTimes(
            s, [&] { return h.pressedLongHammerMove ? 1 : h.pressedLongHammerMoveLeft ? 2 : 0; },
            c.strokeStarts.back() + 0.5);
        ExpectTimes(times, {c.strokeStarts[0], c.strokeStarts[0] + 0.3, c.strokeStarts[1], c.strokeStarts[1] + 0.3,
                            c.strokeStarts[2]});
        ASSERT_GE(times.size(), 2u);
        EXPECT_NEAR(times[1] - times[0], 0.3, 1e-6);  // a stroke lasts 0.3 s
    }
}

TEST(PressedHammer, HeadShootsAcrossAndBack) {
    FixtureScene s(Json::array({Hammer({{"pressedHammerInterval", 0.5}})}));
    Obstacle& h = s.Get<Obstacle>("hammer");
    s.FramesUntil([&] { return h.pressHammerState == Obstacle::PressHammerState::Close; }, 1000);
    EXPECT_NEAR(s.Find("head").Position().x, 0, 0.2);  // 0.3 s at 10 units per second
    s.FramesUntil([&] { return h.pressHammerState == Obstacle::PressHammerState::Open; }, 1000);
    EXPECT_NEAR(s.Find("head").Position().x, -3, 0.2);
}

// A henge whose middle pair meets at x = 0 from posts at -3 and 3; the top
// pair is narrower (posts at -1 and 1) and meets first.
Json Henge(float speed = 3) {
    Json component = {{"type", "Obstacle"},
                      {"electricHenge", true},
                      {"speedObstacle", speed},
                      {"intervalTimerElectricOn", 2},
                      {"intervalTimerElectricOff", 1.5},
                      {"electricColl", "volume"}};
    Json children = vt::test::HengeArcLayers(component);
    children.push_back({{"id", "volume"},
                        {"tag", "electric"},
                        {"components", {{{"type", "ContactVolume"}, {"size", {6, 2, 0.3}}, {"enabled", false}}}}});
    return {{"id", "henge"}, {"tag", "electric"}, {"position", {0, 0, 30}}, {"components", {component}},
            {"children", children}};
}

TEST(ElectricHenge, StaysDormantUntilPlayHasStartedOnce) {
    FixtureScene s(Json::array({Henge()}));
    Obstacle& h = s.Get<Obstacle>("henge");
    s.Frames(120);
    EXPECT_FALSE(h.hengeConditionElectric);
    EXPECT_FALSE(s.Find("leftArc").activeSelf());
    EXPECT_FLOAT_EQ(s.Find("leftEnd").Position().x, -3);
    EXPECT_FLOAT_EQ(h.startTimerElectric, 0);
    vt::Store().SetString("homescreen", "homescreen");
    s.Frames(1);
    EXPECT_TRUE(h.hengeConditionElectric);
    EXPECT_TRUE(s.Find("leftArc").activeSelf());
    vt::Store().DeleteKey("homescreen");  // once armed it stays armed
    s.Frames(10);
    EXPECT_GT(h.startTimerElectric, 0.1f);
}

TEST(ElectricHenge, IsLethalOnlyThroughItsMiddlePair) {
    FixtureScene s(Json::array({Henge()}));
    vt::Store().SetString("homescreen", "homescreen");
    auto& volume = s.Get<vt::ContactVolume>("volume");
    s.Frames(30);  // 0.5 s: the top pair (1 unit each way) has met, the middle not
    EXPECT_FALSE(volume.enabled());
    EXPECT_FALSE(s.Find("rightArcTop").activeSelf());  // a met pair shows one arc, post to post
    EXPECT_TRUE(s.Find("leftArcTop").activeSelf());
    EXPECT_FLOAT_EQ(s.Find("leftEndTop").Position().x, 1);
    EXPECT_TRUE(s.Find("rightArc").activeSelf());
    EXPECT_NEAR(s.Find("leftEnd").Position().x, -1.5, 0.06);
    EXPECT_NEAR(s.Find("rightEnd").Position().x, 1.5, 0.06);

    auto times = ChangeTimes(s, [&] { return volume.enabled() ? 1 : 0; }, 6);
    // lethal as the middle ends meet at 1 s (once within 0.1 of each other,
    // a frame or two earlier); off at 2 s; on again 1.5 s later, lethal at
    // 4.5 s, off at 5.5 s
    ASSERT_GE(times.size(), 4u);
    EXPECT_NEAR(times[0], 1.0, 3 * kFrame);
    EXPECT_NEAR(times[2], 4.5, 4 * kFrame);
    ExpectTimes({times[1], times[3]}, {2.0, 5.5}, {1, 3});
}

TEST(ElectricHenge, OffStepPutsTheEndsBackAtTheirPosts) {
    FixtureScene s(Json::array({Henge()}));
    vt::Store().SetString("homescreen", "homescreen");
    Obstacle& h = s.Get<Obstacle>("henge");
    s.FramesUntil([&] { return h.electricity == Obstacle::Electricity::Unvisible; }, 1000);
    for (const char* suffix : {"", "Top", "Bottom"}) {
        SCOPED_TRACE(suffix);
        EXPECT_EQ(s.Find(std::string("leftEnd") + suffix).Position(), s.Find(std::string("leftPost") + suffix).Position());
        EXPECT_EQ(s.Find(std::string("rightEnd") + suffix).Position(),
                  s.Find(std::string("rightPost") + suffix).Position());
        EXPECT_FALSE(s.Find(std::string("leftArc") + suffix).activeSelf());
        EXPECT_FALSE(s.Find(std::string("rightArc") + suffix).activeSelf());
    }
    EXPECT_FALSE(s.Get<vt::ContactVolume>("volume").enabled());
}

TEST(ElectricHenge, ClearingItsFlagFreezesIt) {
    // The electric hit clears electricHenge: arcs and volume keep their state.
    FixtureScene s(Json::array({Henge()}));
    vt::Store().SetString("homescreen", "homescreen");
    Obstacle& h = s.Get<Obstacle>("henge");
    s.Frames(70);
    ASSERT_TRUE(s.Get<vt::ContactVolume>("volume").enabled());
    h.electricHenge = false;
    const float timer = h.startTimerElectric;
    s.Frames(120);
    EXPECT_FLOAT_EQ(h.startTimerElectric, timer);
    EXPECT_TRUE(s.Get<vt::ContactVolume>("volume").enabled());
    h.electricHenge = true;
    h.electricity = Obstacle::Electricity::Unvisible;
    s.Frames(1);
    EXPECT_FALSE(s.Get<vt::ContactVolume>("volume").enabled());
    EXPECT_FALSE(s.Find("leftArc").activeSelf());
}

}  // namespace
