// Chainsaw, timber saw and switch, spinning axe, bumper, gate and keys, and
// the two tutorial arrows.

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "tests/support/fixture_scene.h"

namespace {

using vt::Json;
using vt::test::FixtureScene;

// Checks obstacles that drive other scene objects, such as blades, a lever, plates, gate leaves or
// an arrow. Builder functions write the scene JSON and tie the parts to the component by scene id;
// the tests then step frames and read the part's place or the component's state. Events arrive as
// flags set between frames, which the obstacle acts on in the frames that follow. The bumper flag,
// the key flag and the key count are static and so shared by all obstacles, while switchHit
// belongs to one switch. Speeds are per second, with 60 frames to a second.
Json Chainsaw(const char* mode) {
    Json o = {{"id", "chainsaw"},
            {"tag", "chainsaw"},
            {"position", {0, 0, 20}},
            {"components",
             {{{"type", "Obstacle"},
               {"rotatingChainsaw", true},
               {"radiusChainsawDegree", 7},
               {"speedObstacle", 90},
               {"transformOfTheChainsawLeft", "pivot"},
               {"transformOfTheChainsawA", "bladeA"},
               {"transformOfTheChainsawB", "bladeB"}}}},
            {"children",
             {{{"id", "pivot"}, {"position", {0, 2, 0}}},
              {{"id", "bladeA"}, {"position", {0, 2, 2}}},
              {{"id", "bladeB"}, {"position", {0, 2, -2}}}}}};
    // A null mode sets neither orbit flag, which leaves the blades spinning in place.
    if (mode) o["components"][0][mode] = true;
    return o;
}

TEST(Chainsaw, BladesOrbitThePivotOneWayOrTheOther) {
    struct Case {
        const char* mode;
        // Blade A starts level with the pivot at y = 2 and 2 units from it along z. A quarter turn
        // brings it to 2 + 2 = 4 or 2 - 2 = 0, depending on the direction; without an orbit it
        // stays at 2.
        float bladeAY;  // after a quarter turn, blade A is above or below the pivot
    } cases[] = {{"defaultChainsawMode", 4}, {"changeChainsawMode", 0}, {nullptr, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode ? c.mode : "spin only");
        FixtureScene s(Json::array({Chainsaw(c.mode)}));
        s.Frames(60);  // 90 degrees
        vt::Vec3 a = s.Find("bladeA").Position();
        vt::Vec3 b = s.Find("bladeB").Position();
        vt::Vec3 pivot = s.Find("pivot").Position();
        EXPECT_NEAR(a.y, c.bladeAY, 0.01);
        // The orbit must keep its radius of 2. Opposite blades also have heights that add up to
        // twice the pivot's, 2 x 2 = 4, at whatever angle they stand.
        EXPECT_NEAR(glm::length(a - pivot), 2, 0.01);
        EXPECT_NEAR(glm::length(b - pivot), 2, 0.01);
        EXPECT_NEAR(a.y + b.y, 4, 0.01);  // the blades stay opposite
        if (!c.mode) {
            EXPECT_NEAR(s.Find("bladeA").EulerAngles().x, 90, 0.05);  // spun about its own x
        }
    }
}

// A saw track from x = -9.15 to -0.17 in the obstacle's frame, placed so the
// track runs from -4.65 to 4.33 in the world.
Json Saw(const Json& extra = Json::object()) {
    Json component = {{"type", "Obstacle"},
                      {"sawMode", true},
                      {"movingStateConditionSaw", true},
                      {"goRight", true},
                      {"speedObstacle", 4},
                      {"rotationSpeed", 360},
                      {"sawStart", "Left"},
                      {"sawTransform", "blade"},
                      {"transformOfTheLeftLimitSaw", "leftEnd"},
                      {"transformOfTheRightLimitSaw", "rightEnd"}};
    // An entry in extra replaces the default of the same name, so a test states just what differs.
    for (auto& [k, v] : extra.items()) component[k] = v;
    // The blade is written at x = -3, which is none of the three start places, so a start-up that
    // left it there would show.
    return {{"id", "saw"},
            {"position", {4.5, 0, 20}},
            {"components", {component}},
            {"children",
             {{{"id", "blade"}, {"tag", "timbersaw"}, {"position", {-3, 1, 0}}},
              {{"id", "leftEnd"}, {"position", {-9.15, 1, 0}}},
              {{"id", "rightEnd"}, {"position", {-0.17, 1, 0}}}}}};
}

TEST(TimberSaw, StartsWhereSawStartSays) {
    struct Case {
        const char* start;
        float localX;
    } cases[] = {{"Left", -9.15f}, {"Center", -4.71f}, {"Right", -0.17f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        // The saw is held still so that no step of travel blurs the start place. Left and Right
        // equal the end markers' x; the x expected for Center, -4.71, is not their midpoint, which
        // would be -4.66.
        FixtureScene s(Json::array({Saw({{"sawStart", c.start}, {"movingStateConditionSaw", false}})}));
        s.Frames(1);
        EXPECT_FLOAT_EQ(s.Find("blade").localPosition().x, c.localX);
        EXPECT_FLOAT_EQ(s.Find("blade").localPosition().y, 1);
    }
}

TEST(TimberSaw, TravelsToAndFroBetweenItsMarkersAndSpins) {
    FixtureScene s(Json::array({Saw()}));
    vt::Object& blade = s.Find("blade");
    Obstacle& saw = s.Get<Obstacle>("saw");
    float lowest = 100, highest = -100;
    // The direction is read before the first frame, so setting off from the left end does not
    // count as a reversal.
    int reversals = 0, last = saw.direction;
    for (int i = 0; i < 360; ++i) {  // 6 s at 4 units per second over a 9-unit track
        s.Frames(1);
        lowest = std::min(lowest, blade.Position().x);
        highest = std::max(highest, blade.Position().x);
        reversals += saw.direction != last;
        last = saw.direction;
    }
    // One frame moves the blade 4 / 60 = 0.067 units, so the tolerance allows for about one step
    // around a marker.
    EXPECT_NEAR(highest, 4.33, 0.07);
    EXPECT_NEAR(lowest, -4.65, 0.07);
    // The blade covers 24 units on a track of 8.98. Starting at the left end it turns after about
    // 8.98 and 17.96 units, and the next turn would come at 26.94.
    EXPECT_EQ(reversals, 2);
    EXPECT_NE(blade.EulerAngles().y, 0);
}

TEST(Switch, ToggleItsSawBetweenStoppedAndFive) {
    Json lever = {{"id", "switch"},
                  {"tag", "switch"},
                  {"position", {-3, 0, 15}},
                  {"components",
                   {{{"type", "Obstacle"},
                     {"switchConditon", true},
                     {"upLimitSwitch", 0.8},
                     {"downLimitSwitch", 0.2},
                     {"switchTransform", "lever"},
                     {"obstacleSawTarget", "saw"}}}},
                  {"children", {{{"id", "lever"}, {"position", {0, 0.5, 0}}}}}};
    // The saw begins at 2 rather than 5, so the restart can tell a speed written by the switch
    // from one restored.
    FixtureScene s(Json::array({Saw({{"speedObstacle", 2}}), lever}));
    Obstacle& sw = s.Get<Obstacle>("switch");
    Obstacle& saw = s.Get<Obstacle>("saw");
    s.Frames(1);
    // Start-up has moved the lever from its written height of 0.5 to the upper limit.
    EXPECT_FLOAT_EQ(s.Find("lever").localPosition().y, 0.8f);
    // The steps run in order on one scene, so each later row starts from the state the row before
    // it left.
    struct Step {
        int hits;  // set in the same frame
        float sawSpeed;
        Obstacle::SwitchEnumeration state;
        float leverY;
    } steps[] = {
        {1, 0, Obstacle::SwitchEnumeration::Down, 0.2f},  // speed 2 > 0: stops
        {1, 5, Obstacle::SwitchEnumeration::Up, 0.8f},    // stopped: restarts at 5, not 2
        {2, 0, Obstacle::SwitchEnumeration::Down, 0.2f},  // two hits in one frame toggle once
        {0, 0, Obstacle::SwitchEnumeration::Down, 0.2f},
    };
    for (const Step& st : steps) {
        // switchHit is a flag and not a counter, so setting it again before the frame adds
        // nothing.
        for (int i = 0; i < st.hits; ++i) sw.switchHit = true;
        s.Frames(2);
        EXPECT_FLOAT_EQ(saw.speedObstacle, st.sawSpeed);
        EXPECT_EQ(sw.switchEnumeration, st.state);
        EXPECT_FLOAT_EQ(s.Find("lever").localPosition().y, st.leverY);
        // The switch clears its flag once it has acted. Left set, it would toggle the saw back in
        // the second of the two frames.
        EXPECT_FALSE(sw.switchHit);
    }
}

TEST(TutorialArrows, ShowUntilTheirTutorialHasBeenStarted) {
    struct Case {
        const char* flag;
        const char* key;
    } cases[] = {{"switchConditon", "sawtutorial"}, {"keyTutorial", "keytutorial"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flag);
        // A switch does not load without a target saw, so one is present and held still. The hint
        // names itself as its lever, since the arrow is what is tested here.
        FixtureScene s(Json::array({Saw({{"movingStateConditionSaw", false}}),
                                    {{"id", "hint"},
                                     {"components",
                                      {{{"type", "Obstacle"},
                                        {c.flag, true},
                                        {"switchTransform", "hint"},
                                        {"obstacleSawTarget", "saw"},
                                        {"arrowObjectActive", "arrow"}}}}},
                                    {{"id", "arrow"}, {"active", false}}}));
        s.Frames(1);
        EXPECT_TRUE(s.Find("arrow").activeSelf());
        // An entry under the tutorial's key marks it as started. The hint looks at the store again
        // while running, so the arrow goes out on the next frame without a reload.
        vt::Store().SetString(c.key, c.key);
        s.Frames(1);
        EXPECT_FALSE(s.engine.FindBySceneId("arrow")->activeSelf());
    }
}

TEST(SpinningAxe, TurnsAboutItsUprightAxis) {
    FixtureScene s(Json::array({{{"id", "axe"},
                                 {"tag", "spinningaxe"},
                                 {"components",
                                  {{{"type", "Obstacle"},
                                    {"spinningAxe", true},
                                    {"rotationSpeed", 120},
                                    {"spinningAxeTransform", "blade"}}}},
                                 {"children", {{{"id", "blade"}}}}}}));
    // Half a second at 120 gives 60 degrees, on the child blade. The yaw rises here, unlike that
    // of a Rotating windmill.
    s.Frames(30);
    EXPECT_NEAR(s.Find("blade").EulerAngles().y, 60, 0.05);
}

// The plate's id is built from the bumper's id, so several bumpers can stand in one scene without
// their references clashing.
Json Bumper(const std::string& id, float x) {
    return {{"id", id},
            {"position", {x, 0, 20}},
            {"components",
             {{{"type", "Obstacle"},
               {"bumperSmash", true},
               {"speedObstacle", 2},
               {"upBumperLocationY", 0.5},
               {"bumperTransform", id + "Plate"}}}},
            {"children", {{{"id", id + "Plate"}, {"tag", "bumper"}, {"position", {0, -0.5, 0}}}}}};
}

TEST(Bumper, EveryPlateRisesAfterOneBumperContact) {
    FixtureScene s(Json::array({Bumper("a", -2), Bumper("b", 2)}));
    s.Frames(30);
    EXPECT_FLOAT_EQ(s.Find("aPlate").localPosition().y, -0.5f);
    // The flag is static on Player and does not say which bumper was touched, so both plates
    // respond to it.
    Player::bumperPlayerTouch = true;
    s.Frames(15);  // 0.25 s at 2 units per second
    EXPECT_NEAR(s.Find("aPlate").localPosition().y, 0, 0.01);
    EXPECT_NEAR(s.Find("bPlate").localPosition().y, 0, 0.01);
    // At 2 units per second another second would carry the plates from 0 to 2, so this shows that
    // upBumperLocationY stops them.
    s.Frames(60);  // and rests at its raised height
    EXPECT_FLOAT_EQ(s.Find("aPlate").localPosition().y, 0.5f);
    EXPECT_FLOAT_EQ(s.Find("bPlate").localPosition().y, 0.5f);
}

// The leaf is written at height 2, between the limits 1 and 4, so its placement at start-up is
// visible in either state. The gate stands at y = 0, which makes local and world heights equal.
Json Gate(const std::string& id, const char* state, int keys) {
    return {{"id", id},
            {"position", {0, 0, 30}},
            {"components",
             {{{"type", "Obstacle"},
               {"gateCondition", true},
               {"gateStateEnumeration", state},
               {"KeyTotal", keys},
               {"upLimitGate", 4},
               {"downLimitGate", 1},
               {"gateTransform", id + "Leaf"}}}},
            {"children", {{{"id", id + "Leaf"}, {"tag", "obstacle"}, {"position", {0, 2, 0}}}}}};
}

// What a key contact does (the character's side).
void TouchKey() {
    // A gate reacts to the flag and then compares the count with its KeyTotal, so both must be set
    // before the next frame. The flag alone would spend the contact on an unchanged count.
    Obstacle::currentKeyTotalTouch += 1;
    Player::keyTouch = true;
}

TEST(Gate, TogglesAtTheKeyTotalthKey) {
    FixtureScene s(Json::array({Gate("gate", "Close", 3)}));
    Obstacle& g = s.Get<Obstacle>("gate");
    s.Frames(1);
    EXPECT_FLOAT_EQ(s.Find("gateLeaf").Position().y, 1);
    // A toggle restarts the count at 0, so lowering the leaf takes three further keys, just as
    // raising it did.
    const Obstacle::GateStateEnumeration afterKey[] = {
        Obstacle::GateStateEnumeration::Close, Obstacle::GateStateEnumeration::Close,
        Obstacle::GateStateEnumeration::Open,  // the third key raises it
        Obstacle::GateStateEnumeration::Open,  Obstacle::GateStateEnumeration::Open,
        Obstacle::GateStateEnumeration::Close,  // the sixth lowers it again
    };
    for (int key = 0; key < 6; ++key) {
        SCOPED_TRACE(key + 1);
        TouchKey();
        s.Frames(2);
        EXPECT_EQ(g.gateStateEnumeration, afterKey[key]);
        // The contact is used up even by a key that does not complete the total.
        EXPECT_FALSE(Player::keyTouch);
        EXPECT_FLOAT_EQ(s.Find("gateLeaf").Position().y, afterKey[key] == Obstacle::GateStateEnumeration::Open ? 4 : 1);
    }
    EXPECT_EQ(Obstacle::currentKeyTotalTouch, 0);
}

TEST(Gate, TheFirstGateConsumesEachKeyAndBothShareTheCount) {
    // The second gate needs a single key and would open at the first contact, had the first gate
    // not already cleared keyTouch in that frame.
    FixtureScene s(Json::array({Gate("first", "Close", 2), Gate("second", "Close", 1)}));
    s.Frames(1);
    TouchKey();  // count 1: the first gate needs 2 and consumes the contact
    s.Frames(1);
    EXPECT_EQ(s.Get<Obstacle>("first").gateStateEnumeration, Obstacle::GateStateEnumeration::Close);
    EXPECT_EQ(s.Get<Obstacle>("second").gateStateEnumeration, Obstacle::GateStateEnumeration::Close);
    TouchKey();  // count 2: the first opens and restarts the count
    s.Frames(1);
    EXPECT_EQ(s.Get<Obstacle>("first").gateStateEnumeration, Obstacle::GateStateEnumeration::Open);
    // The second gate stays shut although the count reached its total: with keyTouch cleared it
    // does not act on the count.
    EXPECT_EQ(s.Get<Obstacle>("second").gateStateEnumeration, Obstacle::GateStateEnumeration::Close);
    EXPECT_EQ(Obstacle::currentKeyTotalTouch, 0);
}

TEST(Gate, KeyFromEarlierStaysUntilAGateSeesIt) {
    FixtureScene s(Json::array({Gate("gate", "Close", 1)}));
    Player::keyTouch = true;  // touched in a run without a gate
    Obstacle::currentKeyTotalTouch = 0;
    s.Frames(1);  // start-up clears the count; the gate consumes the contact, count 0 < 1
    EXPECT_FALSE(Player::keyTouch);
    // Had the leftover contact counted as a key, a total of 1 would have opened the gate.
    EXPECT_EQ(s.Get<Obstacle>("gate").gateStateEnumeration, Obstacle::GateStateEnumeration::Close);
}

TEST(Gate, ZeroKeyTotalTogglesAtEveryKey) {
    FixtureScene s(Json::array({Gate("gate", "Open", 0)}));
    Obstacle& g = s.Get<Obstacle>("gate");
    // A count of 0 already meets a total of 0, yet the gate must wait for a contact. If this frame
    // toggled it, the first key would open it instead of closing it.
    s.Frames(1);
    TouchKey();
    s.Frames(1);
    // A count of 1 is past the total of 0 and still toggles, so the total is a minimum and not an
    // exact match.
    EXPECT_EQ(g.gateStateEnumeration, Obstacle::GateStateEnumeration::Close);
    TouchKey();
    s.Frames(1);
    EXPECT_EQ(g.gateStateEnumeration, Obstacle::GateStateEnumeration::Open);
}

}  // namespace
