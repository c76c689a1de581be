// Windmills, shuriken and the two swing hammers.

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/support/fixture_scene.h"

namespace {

using vt::Json;
using vt::test::FixtureScene;

// Puts turning obstacles into a small scene, steps the engine a fixed number of frames and
// compares the angles with values worked out by hand. Turning writes the scene object from the
// fields under test, FixtureScene loads it and Frames advances it; Find and Get then reach the
// object and its Obstacle component. Sixty frames make one second at normal time scale, so a speed
// of 90 is 1.5 degrees a frame. Angles read back between 0 and 360. Some hammer tests also steer
// through the scene's Manager, which must be set before the frames it is to affect.
Json Turning(const Json& fields, Json rotation = {0, 0, 0}) {
    Json component = fields;
    component["type"] = "Obstacle";
    return {{"id", "turner"}, {"position", {0, 1, 20}}, {"rotation", rotation}, {"components", {component}}};
}

TEST(Windmills, TurnAboutTheirUprightAxisAtTheirSpeed) {
    struct Case {
        const char* name;
        Json fields;
        // Rotating lowers the yaw and rotatingViceVersaObject raises it, so 90 degrees read as 360
        // - 90 = 270 or as 90. The extra speeds expose a wrong source: the upgraded row would read
        // 220 if it used speedObstacle, and the shuriken row 270 instead of 330.
        float yawAfterOneSecond;
    } cases[] = {
        {"Rotating", {{"Rotating", true}, {"speedObstacle", 90}}, 270},
        {"rotatingViceVersaObject", {{"rotatingViceVersaObject", true}, {"speedObstacle", 90}}, 90},
        {"upgraded windmill ignores speedObstacle",
         {{"Rotating", true}, {"windmillUpgradedVersionMode", true}, {"speedObstacle", 500}, {"rotationSpeed", 45}},
         315},
        {"upgraded vice versa",
         {{"rotatingViceVersaObject", true}, {"windmillUpgradedVersionMode", true}, {"rotationSpeed", 45}},
         45},
        {"shurikenRotation", {{"shurikenRotation", true}, {"shurikenSpeed", 30}, {"speedObstacle", 90}}, 330},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FixtureScene s(Json::array({Turning(c.fields)}));
        s.Frames(60);
        EXPECT_NEAR(s.Find("turner").EulerAngles().y, c.yawAfterOneSecond, 0.05);
    }
}

TEST(Windmills, SlowMotionTurnsThemTenTimesSlower) {
    FixtureScene s(Json::array({Turning({{"Rotating", true}, {"speedObstacle", 90}})}));
    s.engine.SetTimeScale(0.1);
    s.Frames(60);
    // At a tenth of the time scale, 60 frames turn it 90 x 0.1 = 9 degrees, and 360 - 9 = 351.
    EXPECT_NEAR(s.Find("turner").EulerAngles().y, 351, 0.05);
}

// The constant swing hammer, at speed 90 (1.5 degrees a frame).
TEST(SwingHammer, ConstantModeSwingsBetweenTenAndOneHundredEightyDegrees) {
    FixtureScene s(Json::array(
        {Turning({{"swingHammer", true}, {"constantMode", true}, {"speedObstacle", 90}}, {0, 0, 20})}));
    vt::Object& o = s.Find("turner");
    Obstacle& ob = s.Get<Obstacle>("turner");
    float lowest = 360, highest = 0;
    int reversals = 0;
    int lastDirection = ob.directionSwing;
    for (int i = 0; i < 600; ++i) {
        s.Frames(1);
        const float z = o.EulerAngles().z;
        lowest = std::min(lowest, z);
        highest = std::max(highest, z);
        if (ob.directionSwing != lastDirection) ++reversals;
        lastDirection = ob.directionSwing;
    }
    // The hammer turns back after the step that crosses a limit, so it overshoots by less than one
    // step of 1.5 degrees. From 20 it climbs to 180.5 in 107 frames, then falls to 9.5 in 114.
    EXPECT_GE(highest, 180 - 0.01);
    EXPECT_LT(highest, 181.5 + 0.01);
    EXPECT_LE(lowest, 10 + 0.01);
    EXPECT_GT(lowest, 8.5 - 0.01);
    // The turns come near frames 107, 221, 335, 449 and 563, which makes five within 600.
    EXPECT_GE(reversals, 5);  // 10 seconds of swings of about 2 seconds each way
    // currentEulerAngle keeps the tilt the hammer began with and does not follow the swing.
    EXPECT_FLOAT_EQ(ob.currentEulerAngle, 20);
}

TEST(SwingHammer, ConstantModeJumpsPastZeroAndTurnsTheFullCircle) {
    // 14 degrees a frame from 12, going down: lands on 358 (past 0).
    FixtureScene s(Json::array({Turning(
        {{"swingHammer", true}, {"constantMode", true}, {"speedObstacle", 840}, {"directionSwing", -1}},
        {0, 0, 12})}));
    vt::Object& o = s.Find("turner");
    Obstacle& ob = s.Get<Obstacle>("turner");
    s.Frames(1);
    EXPECT_NEAR(o.EulerAngles().z, 358, 0.01);
    EXPECT_EQ(ob.directionSwing, -1);
    // 358 - 12 x 14 = 190. An angle above 180 must not send a falling hammer back up, or it would
    // never come round to the lower limit.
    s.Frames(12);  // down through the upper half of the circle: 190
    EXPECT_NEAR(o.EulerAngles().z, 190, 0.05);
    EXPECT_EQ(ob.directionSwing, -1);
    s.Frames(13);  // ... and on to 8, where it turns up again
    EXPECT_NEAR(o.EulerAngles().z, 8, 0.05);
    EXPECT_EQ(ob.directionSwing, 1);
}

TEST(SwingHammer, PhysicsModeStopsAtItsFirstSlowFrameAndRestsWhileSlow) {
    FixtureScene s(Json::array({Turning({{"swingHammer", true},
                                         {"physcsMode", true},
                                         {"speedObstacle", 100},
                                         {"swingingHammerAttSpeed", 2}},
                                        {0, 0, 30})}));
    vt::Object& o = s.Find("turner");
    Obstacle& ob = s.Get<Obstacle>("turner");
    s.Frames(1);  // fixed dt once per frame: 100 x 0.02 = 2 degrees, then speed grows (below 90)
    EXPECT_NEAR(o.EulerAngles().z, 32, 0.01);
    EXPECT_FLOAT_EQ(ob.speedObstacle, 102);

    s.manager->motionState = Manager::MotionState::Slow;
    s.engine.SetTimeScale(0.1);
    // Physics mode steps by the fixed 0.02 s whatever the time scale is: 102 x 0.02 = 2.04
    // degrees, even at a scale of 0.1.
    s.Frames(1);  // the first slow frame arms the stop; it still turns, speed unchanged
    EXPECT_TRUE(ob.afterSlow);
    EXPECT_NEAR(o.EulerAngles().z, 34.04, 0.01);
    EXPECT_FLOAT_EQ(ob.speedObstacle, 102);
    s.Frames(1);  // the next frame zeroes the speed
    EXPECT_FLOAT_EQ(ob.speedObstacle, 0);
    EXPECT_FALSE(ob.afterSlow);
    EXPECT_TRUE(ob.limitBeforeSlow);
    // Taken after the stop, as the base for both the rest and the restart below.
    const float resting = o.EulerAngles().z;
    s.Frames(30);
    EXPECT_NEAR(o.EulerAngles().z, resting, 1e-3);
    EXPECT_FLOAT_EQ(ob.speedObstacle, 0);

    s.manager->motionState = Manager::MotionState::Normal;
    s.engine.SetTimeScale(1);
    // Two frames are needed because the turn comes before the speed gain: the first turns by 0 and
    // raises the speed to 2, the second turns by 2 x 0.02 = 0.04 and raises it to 4.
    s.Frames(2);  // swings again from where it stopped
    EXPECT_FLOAT_EQ(ob.speedObstacle, 4);
    EXPECT_GT(o.EulerAngles().z, resting);

    s.manager->motionState = Manager::MotionState::Slow;  // armed only once: no second stop
    s.Frames(3);
    // While the state is Slow the speed does not grow either, so it stays at 4.
    EXPECT_FLOAT_EQ(ob.speedObstacle, 4);
}

TEST(SwingHammer, PhysicsModeSwingsAboutNinetyDegrees) {
    // Released from rest at 30, which is 60 below the middle, the hammer should peak near 90 + 60
    // = 150.
    FixtureScene s(Json::array({Turning({{"swingHammer", true},
                                         {"physcsMode", true},
                                         {"speedObstacle", 0},
                                         {"swingingHammerAttSpeed", 5}},
                                        {0, 0, 30})}));
    vt::Object& o = s.Find("turner");
    float lowest = 360, highest = 0;
    for (int i = 0; i < 900; ++i) {
        s.Frames(1);
        lowest = std::min(lowest, o.EulerAngles().z);
        highest = std::max(highest, o.EulerAngles().z);
    }
    EXPECT_LT(lowest, 40);
    EXPECT_GT(highest, 140);
    EXPECT_LT(highest, 180);
}

TEST(SwingHammer, StandsStillWhileTheHomeScreenShadeIsShown) {
    FixtureScene s(Json::array({Turning({{"swingHammer", true}, {"constantMode", true}, {"speedObstacle", 90}},
                                        {0, 0, 40}),
                                {{"id", "shade"}},
                                {{"id", "mill"}, {"components", {{{"type", "Obstacle"}, {"Rotating", true}, {"speedObstacle", 90}}}}}}));
    // The hammer holds its angle for as long as the object the manager points to is active.
    s.manager->shadingHomeScreen = &s.Find("shade");
    s.Frames(30);
    EXPECT_NEAR(s.Find("turner").EulerAngles().z, 40, 1e-3);
    EXPECT_NEAR(s.Find("mill").EulerAngles().y, 315, 0.05);  // windmills still turn
    s.Find("shade").SetActive(false);
    s.Frames(30);
    // The swing goes on from the held angle: 40 + 30 x 1.5 = 85.
    EXPECT_NEAR(s.Find("turner").EulerAngles().z, 85, 0.05);
}

TEST(SwingHammer, HalfTurnSequenceTurnsItOver) {
    FixtureScene s(Json::array({Turning({{"swingHammer", true}, {"speedObstacle", 20}}, {0, 0, 0})}));
    Obstacle& ob = s.Get<Obstacle>("turner");
    s.Frames(1);
    ob.StartSwingHammerRotation();
    s.Frames(20);
    EXPECT_NEAR(s.Find("turner").EulerAngles().z, 180, 0.05);
    // The speed closes 30 percent of its gap to 200 at a time, as in 74 + 0.3 x 126 = 111.8. Three
    // such steps have run by the time the half turn is done.
    EXPECT_NEAR(ob.speedObstacle, 138.26, 0.01);  // 20, 74, 111.8, 138.26: toward 200 a frame
    EXPECT_EQ(s.engine.runningSequences(), 0u);
}

}  // namespace
