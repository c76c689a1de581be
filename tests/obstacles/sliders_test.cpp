// Sliders: reversal at the bound, overshoot, diagonal travel, vertical pauses
// and their stretch in slow motion, and the speed after a doubling.

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/fixture_scene.h"

namespace {

using vt::Json;
using vt::test::FixtureScene;

Json ObstacleAt(const Json& fields, Json position = {3, 1, 10}) {
    Json component = fields;
    component["type"] = "Obstacle";
    return {{"id", "slider"}, {"position", position}, {"components", {component}}};
}

// Speed 4 at 8 frames per second: exactly 0.5 per frame.
constexpr double kDt = 0.125;

struct AxisCase {
    const char* name;
    Json fields;
    int axis;                     // 0 x, 1 y, 2 z
    std::vector<float> expected;  // offset from the start, after each frame
};

TEST(Sliders, ReverseInTheFrameTheyReachOrPassTheirBound) {
    const AxisCase cases[] = {
        // passes x0 + 1.2 at 1.5 and turns there; back at x0 it turns again
        {"rightMode", {{"rightMode", true}, {"rightLimit", 1.2}}, 0, {0.5f, 1, 1.5f, 1, 0.5f, 0, 0.5f}},
        {"leftMode", {{"leftMode", true}, {"leftLimit", 1}}, 0, {-0.5f, -1, -0.5f, 0, -0.5f}},
        {"middleLeftMode",
         {{"middleLeftMode", true}, {"leftLimit", 1}, {"rightLimit", 0.6}},
         0,
         {-0.5f, -1, -0.5f, 0, 0.5f, 1, 0.5f}},
        {"middleRightMode",
         {{"middleRightMode", true}, {"rightLimit", 1}, {"leftLimit", 0.5}},
         0,
         {0.5f, 1, 0.5f, 0, -0.5f, 0}},
        {"forwardAndBackward",
         {{"forwardAndBackward", true}, {"forwardLimit", 1}, {"backwardLimit", 0.5}},
         2,
         {0.5f, 1, 0.5f, 0, -0.5f, 0}},
        {"backwardAndForward",
         {{"backwardAndForward", true}, {"forwardLimit", 1}, {"backwardLimit", 1}},
         2,
         {-0.5f, -1, -0.5f, 0, 0.5f, 1, 0.5f}},
        // a zero extent trembles about the start point
        {"rightMode, zero extent", {{"rightMode", true}, {"rightLimit", 0}}, 0, {0.5f, 0, 0.5f, 0}},
    };
    for (const AxisCase& c : cases) {
        SCOPED_TRACE(c.name);
        Json fields = c.fields;
        fields["speedObstacle"] = 4;
        FixtureScene s(Json::array({ObstacleAt(fields)}));
        vt::Object& o = s.Find("slider");
        const vt::Vec3 start = o.Position();
        for (size_t i = 0; i < c.expected.size(); ++i) {
            s.Frames(1, kDt);
            EXPECT_FLOAT_EQ(o.Position()[c.axis] - start[c.axis], c.expected[i]) << "after frame " << i + 1;
        }
    }
}

TEST(Sliders, StandStillWithZeroSpeed) {
    FixtureScene s(Json::array({ObstacleAt({{"rightMode", true}, {"rightLimit", 2}, {"speedObstacle", 0}})}));
    s.Frames(30);
    EXPECT_EQ(s.Find("slider").Position(), vt::Vec3(3, 1, 10));
    EXPECT_EQ(s.Get<Obstacle>("slider").direction, 1);
}

TEST(Sliders, DiagonalTravelsPastTheNearerBoundUntilTheFartherOne) {
    struct Case {
        const char* flag;
        float xSign;
    } cases[] = {{"diagonalModeRightDown", 1}, {"diagonalModeLeftDown", -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flag);
        FixtureScene s(Json::array(
            {ObstacleAt({{c.flag, true}, {"rightLimit", 2}, {"leftLimit", 5}, {"speedObstacle", 4}})}));
        vt::Object& o = s.Find("slider");
        Obstacle& ob = s.Get<Obstacle>("slider");
        s.Frames(5, kDt);  // x is 2.5 out, past its bound of 2; z only 2.5 back
        EXPECT_FLOAT_EQ(o.Position().x, 3 + c.xSign * 2.5f);
        EXPECT_FLOAT_EQ(o.Position().z, 7.5f);
        EXPECT_EQ(ob.direction, 1);
        s.Frames(5, kDt);  // z has come back 5: it turns
        EXPECT_FLOAT_EQ(o.Position().x, 3 + c.xSign * 5);
        EXPECT_FLOAT_EQ(o.Position().z, 5);
        EXPECT_EQ(ob.direction, -1);
        s.Frames(10, kDt);  // back at the start point, and turning again
        EXPECT_FLOAT_EQ(o.Position().x, 3);
        EXPECT_FLOAT_EQ(o.Position().z, 10);
        EXPECT_EQ(ob.direction, 1);
    }
}

// Real seconds from the frame a vertical slider reaches its bound to the
// frame it moves off it again.
double PauseSeconds(FixtureScene& s, double timeScale) {
    s.engine.SetTimeScale(timeScale);
    vt::Object& o = s.Find("slider");
    Obstacle& ob = s.Get<Obstacle>("slider");
    EXPECT_TRUE(s.FramesUntil([&] { return ob.logic.upAtt || ob.logic.downAtt; }, 10000, 1.0 / 16));
    const double stopped = s.RealTime();
    const float y = o.Position().y;
    EXPECT_TRUE(s.FramesUntil([&] { return o.Position().y != y; }, 10000, 1.0 / 16));
    return s.RealTime() - stopped;
}

TEST(Sliders, VerticalPausesLastHalfAScaledSecond) {
    struct Case {
        const char* flag;
        double timeScale;
        double realSeconds;
    } cases[] = {
        {"upDownMode", 1.0, 0.5},
        {"downUpMode", 1.0, 0.5},
        {"upDownMode", 0.1, 5.0},
        {"downUpMode", 0.1, 5.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.flag) + " at time scale " + std::to_string(c.timeScale));
        FixtureScene s(Json::array(
            {ObstacleAt({{c.flag, true}, {"rightLimit", 1}, {"leftLimit", 1}, {"speedObstacle", 4}})}));
        EXPECT_NEAR(PauseSeconds(s, c.timeScale), c.realSeconds, 1.0 / 16 + 1e-9);
    }
}

TEST(Sliders, VerticalCycleAndStateUpDown) {
    FixtureScene s(Json::array(
        {ObstacleAt({{"upDownMode", true}, {"rightLimit", 1}, {"leftLimit", 1}, {"speedObstacle", 4}})}));
    vt::Object& o = s.Find("slider");
    Obstacle& ob = s.Get<Obstacle>("slider");
    s.Frames(2, kDt);  // down 1 to its lower bound: paused, state Up
    EXPECT_FLOAT_EQ(ob.limitUp, 2);
    EXPECT_FLOAT_EQ(ob.limitDown, 0);
    EXPECT_FLOAT_EQ(o.Position().y, 0);
    EXPECT_EQ(ob.stateUpDown, Obstacle::StateUpDown::Up);
    EXPECT_TRUE(ob.logic.upAtt);
    EXPECT_EQ(ob.speedObstacle, 0);
    s.Frames(3, kDt);
    EXPECT_FLOAT_EQ(o.Position().y, 0);
    s.Frames(1, kDt);  // 0.5 s after the stop: on its way up
    EXPECT_FLOAT_EQ(o.Position().y, 0.5f);
    EXPECT_EQ(ob.direction, -1);
    EXPECT_FALSE(ob.logic.upAtt);
    s.Frames(3, kDt);  // up at 2: paused at the top, state Down
    EXPECT_FLOAT_EQ(o.Position().y, 2);
    EXPECT_EQ(ob.stateUpDown, Obstacle::StateUpDown::Down);
    EXPECT_TRUE(ob.logic.downAtt);
}

TEST(Sliders, DoubledSpeedLastsUntilTheFirstPauseOfAVerticalSlider) {
    struct Case {
        const char* flag;
        float speedAfterFourSeconds;
    } cases[] = {{"upDownMode", 4}, {"rightMode", 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flag);
        FixtureScene s(Json::array(
            {ObstacleAt({{c.flag, true}, {"rightLimit", 1}, {"leftLimit", 1}, {"speedObstacle", 4}})}));
        Obstacle& ob = s.Get<Obstacle>("slider");
        ob.speedObstacle *= 2;  // as an activation pattern does, after creation
        s.FramesUntil([&] { return !ob.logic.upAtt && !ob.logic.downAtt && s.RealTime() > 4; }, 1000);
        EXPECT_FLOAT_EQ(ob.speedObstacle, c.speedAfterFourSeconds);
        EXPECT_FLOAT_EQ(ob.logic.startSpeedSaved, 4);
    }
}

TEST(Sliders, UpgradedVerticalKeepsTheBoundsOfItsScenePosition) {
    FixtureScene s(Json::array({ObstacleAt({{"upDownMode", true},
                                            {"verticalObstacleUpgradeMode", true},
                                            {"stateUpDown", "Up"},
                                            {"upVerticalPos", 5},
                                            {"downVerticalPos", -3},
                                            {"rightLimit", 1},
                                            {"leftLimit", 1},
                                            {"speedObstacle", 4}})}));
    s.Frames(1, kDt);
    Obstacle& ob = s.Get<Obstacle>("slider");
    EXPECT_FLOAT_EQ(ob.limitUp, 2);  // from the scene height 1
    EXPECT_FLOAT_EQ(ob.limitDown, 0);
    EXPECT_FLOAT_EQ(s.Find("slider").Position().y, 4.5f);  // started at 5, one step down
}

}  // namespace
