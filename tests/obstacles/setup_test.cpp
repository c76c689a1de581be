// Creation, start-up limits and start positions, the colour rule, and the
// load-time checks of an obstacle's wiring.

#include <gtest/gtest.h>

#include "tests/support/fixture_scene.h"

namespace {

using vt::Json;
using vt::test::FixtureScene;

// Checks what an obstacle settles when it is created and on its first enabled frame, and what the
// loader refuses. One builds a scene object around a single Obstacle component, placed after any
// extra components such as a renderer. Most tests load it, step a frame and compare the
// component's fields or the object's place with a table; the last test reads the loader's messages
// without running a scene. Creation saves the speed, while limits, start places and the frame rate
// wait for start-up, which a disabled component puts off.
Json One(const Json& fields, Json position = {2, 1, 10}, Json extraComponents = Json::array()) {
    Json component = fields;
    component["type"] = "Obstacle";
    Json components = extraComponents;
    components.push_back(component);
    return {{"id", "o"}, {"position", position}, {"components", components}};
}

TEST(ObstacleStartUp, LimitsFollowTheLaterRowOfTheTable) {
    struct Case {
        const char* what;
        Json fields;
        // From the position (2, 1, 10) and the distances set below, a sideways limit is 2 + 3 = 5
        // or 2 - 2 = 0. The diagonals use 2 + 3 or 2 - 3 = -1 for x and 10 - 2 = 8 for depth. Up
        // and down give 1 + 3 = 4 and 1 - 2 = -1, forward and backward 10 + 4 = 14 and 10 - 5 = 5.
        // Limits a mode does not use stay 0.
        float Limit, limit2, limitUp, limitDown;
    } cases[] = {
        {"rightMode", {{"rightMode", true}}, 5, 0, 0, 0},
        {"leftMode", {{"leftMode", true}}, 0, 0, 0, 0},
        {"diagonalModeRightDown", {{"diagonalModeRightDown", true}}, 5, 0, 0, 8},
        {"diagonalModeLeftDown", {{"diagonalModeLeftDown", true}}, -1, 0, 0, 8},
        {"upDownMode", {{"upDownMode", true}}, 0, 0, 4, -1},
        {"forwardAndBackward", {{"forwardAndBackward", true}}, 0, 0, 14, 5},
        {"middleRightMode", {{"middleRightMode", true}}, 0, 5, 0, 0},
        // two flags: the later row overwrites what the earlier one set
        {"rightMode then middleLeftMode", {{"rightMode", true}, {"middleLeftMode", true}}, 0, 5, 0, 0},
        {"diagonal then upDownMode", {{"diagonalModeRightDown", true}, {"upDownMode", true}}, 5, 0, 4, -1},
        {"upDownMode then backwardAndForward", {{"upDownMode", true}, {"backwardAndForward", true}}, 0, 0, 14, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Json fields = c.fields;
        // The four distances differ from one another, so a limit built from the wrong one gives
        // another number. With two flags, a limit the later mode does not write survives: the
        // diagonal's 5 stays in Limit beside upDownMode's 4 and -1.
        fields["rightLimit"] = 3;
        fields["leftLimit"] = 2;
        fields["forwardLimit"] = 4;
        fields["backwardLimit"] = 5;
        FixtureScene s(Json::array({One(fields)}));
        s.Frames(1);
        Obstacle& o = s.Get<Obstacle>("o");
        EXPECT_EQ(o.currentPosition, vt::Vec3(2, 1, 10));
        EXPECT_FLOAT_EQ(o.Limit, c.Limit);
        EXPECT_FLOAT_EQ(o.limit2, c.limit2);
        EXPECT_FLOAT_EQ(o.limitUp, c.limitUp);
        EXPECT_FLOAT_EQ(o.limitDown, c.limitDown);
    }
}

TEST(ObstacleStartUp, EveryStartUpAsksForSixtyFramesPerSecond) {
    FixtureScene s(Json::array({One({{"enabled", false}})}));
    // Set after loading and to a value other than 60, so the change can be traced to the start-up.
    s.engine.time().targetFrameRate = 30;
    s.Frames(1);
    EXPECT_EQ(s.engine.time().targetFrameRate, 30);  // held: no start-up yet
    s.Get<Obstacle>("o").SetEnabled(true);
    s.Frames(1);
    EXPECT_EQ(s.engine.time().targetFrameRate, 60);
}

TEST(ObstacleStartUp, CreationSavesTheSceneSpeed) {
    FixtureScene s(Json::array({One({{"speedObstacle", 3}, {"rightMode", true}, {"rightLimit", 50}})}));
    Obstacle& o = s.Get<Obstacle>("o");
    // The speed is already saved before any frame has run.
    EXPECT_FLOAT_EQ(o.logic.startSpeedSaved, 3);
    o.speedObstacle = 7;
    s.Frames(1);
    // Start-up does not save again, so the change to 7 reaches startSpeedSaved only through
    // GetSaveValueObstacle.
    EXPECT_FLOAT_EQ(o.logic.startSpeedSaved, 3);
    o.GetSaveValueObstacle();
    EXPECT_FLOAT_EQ(o.logic.startSpeedSaved, 7);
}

TEST(ObstacleStartUp, HeldObstacleKeepsStillAndResumesFromItsKeptValues) {
    FixtureScene s(Json::array({One({{"speedObstacle", 6}, {"rightMode", true}, {"rightLimit", 50}})}));
    Obstacle& o = s.Get<Obstacle>("o");
    s.Frames(10);
    const float x = s.Find("o").Position().x;
    o.SetEnabled(false);
    s.Frames(30);
    EXPECT_FLOAT_EQ(s.Find("o").Position().x, x);
    o.SetEnabled(true);
    s.Frames(1);
    // One frame at speed 6 is 6 / 60 = 0.1 units. The 30 held frames are not caught up, which
    // would have added 3 units.
    EXPECT_NEAR(s.Find("o").Position().x, x + 0.1, 1e-4);
    // 2 + 50 = 52, measured from the first position. A second start-up would measure from about x
    // = 3 and give 53.
    EXPECT_FLOAT_EQ(o.Limit, 52);  // no second start-up
}

TEST(ObstacleStartUp, StartPositionsOfGatesAndVerticalObstacles) {
    struct Case {
        const char* what;
        Json fields;
        const char* node;
        // Heights are in world space: the object stands at y = 1, so a gate limit of 6 taken as
        // local would put the part at 7.
        float y;
    } cases[] = {
        {"gate open", {{"gateCondition", true}, {"gateStateEnumeration", "Open"}, {"upLimitGate", 6}, {"downLimitGate", 1}},
         "part", 6},
        {"gate closed", {{"gateCondition", true}, {"gateStateEnumeration", "Close"}, {"upLimitGate", 6}, {"downLimitGate", 1}},
         "part", 1},
        {"vertical up", {{"verticalObstacleUpgradeMode", true}, {"stateUpDown", "Up"}, {"upVerticalPos", 7}, {"downVerticalPos", 3}},
         "o", 7},
        {"vertical down", {{"verticalObstacleUpgradeMode", true}, {"stateUpDown", "Down"}, {"upVerticalPos", 7}, {"downVerticalPos", 3}},
         "o", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Json fields = c.fields;
        // The vertical rows move the object itself and the gate rows move the part, so node names
        // the one to look at.
        fields["gateTransform"] = "part";
        Json o = One(fields);
        o["children"] = Json::array({{{"id", "part"}, {"position", {1, 2, 3}}}});
        FixtureScene s(Json::array({o}));
        s.Frames(1);
        EXPECT_FLOAT_EQ(s.Find(c.node).Position().y, c.y);
        // Start-up changes the height and leaves x alone: 2 for the object, 2 + 1 = 3 for the
        // part.
        EXPECT_FLOAT_EQ(s.Find(c.node).Position().x, std::string(c.node) == "o" ? 2 : 3);
    }
}

TEST(ObstacleColour, FirstMatchingFlagWins) {
    struct Case {
        const char* what;
        Json colours;
        // The rows with two flags fix the order of precedence: blue goes before red, and yellow
        // before green.
        vt::Color expected;
    } cases[] = {
        {"none: untouched", Json::object(), {0.3f, 0.3f, 0.3f, 1}},
        {"blue", {{"colorBlue", true}}, {0, 0, 1, 1}},
        {"red", {{"colorRed", true}}, {1, 0, 0, 1}},
        {"yellow", {{"colorYellow", true}}, {1, 235.0f / 255, 4.0f / 255, 1}},
        {"green", {{"colorGreen", true}}, {0, 1, 0, 1}},
        {"blue and red: blue", {{"colorRed", true}, {"colorBlue", true}}, {0, 0, 1, 1}},
        {"yellow and green: yellow", {{"colorGreen", true}, {"colorYellow", true}}, {1, 235.0f / 255, 4.0f / 255, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The renderer starts grey, a colour that no flag gives, so the row without flags can show
        // that nothing was written.
        FixtureScene s(Json::array(
            {One({{"colorAttribute", c.colours}}, {0, 0, 0}, {{{"type", "MeshRenderer"}, {"color", {0.3, 0.3, 0.3, 1}}}})}));
        s.Frames(1);
        EXPECT_EQ(s.Get<vt::MeshRenderer>("o").color, c.expected);
    }
}

TEST(ObstacleWithNoKind, StaysPutButStillColoursApproachesAndChecks) {
    FixtureScene s(Json::array({One({{"colorAttribute", {{"colorRed", true}}}}, {0, 0, 5},
                                    {{{"type", "MeshRenderer"}}})}));
    s.Play();
    // The player stands 5 units in front of the obstacle, near enough for the approach check to
    // set the manager to Slow even though no kind is selected.
    s.player->SetPosition({0, 0, 0});
    s.Frames(10);
    EXPECT_EQ(s.Find("o").Position(), vt::Vec3(0, 0, 5));
    EXPECT_EQ(s.Get<vt::MeshRenderer>("o").color, (vt::Color{1, 0, 0, 1}));
    EXPECT_EQ(s.manager->motionState, Manager::MotionState::Slow);
}

TEST(ObstacleLoading, ASelectedKindWithoutItsPartsIsALoadError) {
    struct Case {
        const char* what;
        // Pointing a part at the object's own id, "o", satisfies that reference, so the row can
        // reach the check it is about.
        Json object;
        const char* message;
    } cases[] = {
        {"trap door without leaves",
         One({{"trapDoor", true}}, {0, 0, 0}, {{{"type", "ContactVolume"}}}),
         "field 'Obstacle.leftDoorTransform': missing reference: trapDoor needs it"},
        {"trap door without its volume",
         One({{"trapDoor", true}, {"leftDoorTransform", "o"}, {"rightDoorTransform", "o"}}),
         "a trap door needs a ContactVolume on its own object"},
        {"saw without its track", One({{"sawMode", true}, {"sawTransform", "o"}}),
         "field 'Obstacle.transformOfTheLeftLimitSaw': missing reference"},
        {"switch without its saw", One({{"switchConditon", true}, {"switchTransform", "o"}}),
         "field 'Obstacle.obstacleSawTarget'"},
        {"henge without its volume", One({{"electricHenge", true}}), "field 'Obstacle.electricColl'"},
        {"key tutorial without arrow", One({{"keyTutorial", true}}), "field 'Obstacle.arrowObjectActive'"},
        {"unknown field", One({{"speed", 3}}), "field 'Obstacle.speed': unknown field"},
        {"bad enumeration", One({{"sawStart", "Middle"}}), "expected one of Left, Center, Right"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto errors = vt::test::LoadErrors({{"objects", {c.object}}});
        ASSERT_FALSE(errors.empty());
        bool found = false;
        // One object can raise several errors, as a saw lacking both end markers may, so the
        // message is looked for in the whole list and not just at its head.
        for (const auto& e : errors) found = found || e.find(c.message) != std::string::npos;
        EXPECT_TRUE(found) << errors.front();
        // The message must also name the file and the object, so that a wiring mistake can be
        // found in the scene data.
        EXPECT_NE(errors.front().find("fixture.json: object 'o'"), std::string::npos) << errors.front();
    }
    // A kind that needs no parts must load without errors; otherwise a loader that refused
    // everything could pass the rows above.
    EXPECT_TRUE(vt::test::LoadErrors({{"objects", {One({{"rightMode", true}})}}}).empty());
}

}  // namespace
