// The framing measure on small scenes: a camera, the character and
// obstacles at known places.

#include <gtest/gtest.h>

#include "apps/vantrel-levels/framing.h"
#include "tests/support/fixture_scene.h"

namespace vt::levels {
namespace {

using nlohmann::json;

// Builds one scene object with a contact volume centred on its position. The tag and the Obstacle
// component are set separately, and the component is added unless the caller passes false. The
// "key" box in the cases below therefore carries the component too, and its tag is what sets it
// apart from the obstacles.
json Box(const std::string& id, const std::string& tag, std::vector<float> at, std::vector<float> size,
         bool obstacle = true) {
    // The extra braces make components an array holding one object. Without them it would be a
    // plain object, and the push_back below would throw.
    json o = {{"id", id}, {"tag", tag}, {"position", at}, {"components", {{{"type", "ContactVolume"}, {"size", size}}}}};
    if (obstacle) o["components"].push_back({{"type", "Obstacle"}});
    return o;
}

// The camera 8 units behind the character and 1 above its middle, looking
// down the road (near plane 0.3 units ahead).
json Camera(std::vector<float> at = {0, 2, -8}, std::vector<float> rotation = {0, 0, 0}) {
    return {{"id", "cam"}, {"position", at}, {"rotation", rotation}, {"components", {{{"type", "Camera"}}}}};
}

// The box is 2 high around y 1, so it stands from 0 to 2. It passes false so that the character is
// not itself an obstacle.
json Character() { return Box("hero", "player", {0, 1, 0}, {1, 2, 1}, false); }

// Builds a new scene, meter and tally on each call, so every count it returns is 0 or 1 and no
// case can affect another. The 500 is the frame number that the expected miss messages repeat.
FramingTally MeasureOnce(const json& objects, bool slow = true, float aspect = kFramingAspect) {
    test::FixtureScene scene(objects);
    FramingMeter meter(scene.engine, aspect);
    FramingTally tally;
    meter.Measure(500, slow, tally);
    return tally;
}

struct Case {
    const char* name;
    json objects;
    int framed;         // of one slow-motion frame
    const char* miss;   // the first miss, "" when framed
    int nearPlane;
};

TEST(Framing, TheCharacterAndTheNextObstacleInTheSafeArea) {
    // The character stands at z 0 and the road runs towards +z, so an obstacle at z -3 has been
    // passed and the nearest one ahead decides. The eye at z -8 puts the near plane at -7.7: a
    // wall 0.2 thick centred there spans -7.8 to -7.6 and is cut, while one centred at -7.4 starts
    // at -7.5 and is not. Those walls lie behind the character, so the frame still counts as
    // framed through o2, even when a wall hides the view.
    const std::vector<Case> cases = {
        {"both in view", json::array({Camera(), Character(), Box("o1", "obstacle", {0, 1, 10}, {2, 2, 1})}), 1, "", 0},
        {"the obstacle far to the side",
         json::array({Camera(), Character(), Box("o1", "obstacle", {12, 1, 10}, {2, 2, 1})}), 0,
         "frame 500: o1 out of view", 0},
        {"a passed obstacle does not count, the next one does",
         json::array({Camera(), Character(), Box("o1", "obstacle", {12, 1, -3}, {2, 2, 1}),
                      Box("o2", "obstacle", {0, 1, 10}, {2, 2, 1}), Box("o3", "obstacle", {12, 1, 30}, {2, 2, 1})}),
         1, "", 0},
        {"the nearest ahead decides",
         json::array({Camera(), Character(), Box("o1", "obstacle", {12, 1, 6}, {2, 2, 1}),
                      Box("o2", "obstacle", {0, 1, 10}, {2, 2, 1})}),
         0, "frame 500: o1 out of view", 0},
        {"the character cut at the screen's edge",
         json::array({Camera({1.9f, 2, -8}), Character(), Box("o1", "obstacle", {1.9f, 1, 30}, {2, 2, 1})}), 0,
         "frame 500: the character out of view", 0},
        {"the camera looking away",
         json::array({Camera({0, 2, -8}, {0, 180, 0}), Character(), Box("o1", "obstacle", {0, 1, 10}, {2, 2, 1})}), 0,
         "frame 500: the character out of view", 0},
        {"a non-lethal volume is no obstacle",
         json::array({Camera(), Character(), Box("k1", "key", {12, 1, 5}, {1, 1, 1})}), 1, "", 0},
        {"the camera inside an obstacle's handle",
         json::array({Camera(), Character(), Box("o1", "obstacle", {0, 2, -8}, {0.2f, 3, 0.2f}),
                      Box("o2", "obstacle", {0, 1, 10}, {2, 2, 1})}),
         1, "", 1},
        {"a wall across the near plane",
         json::array({Camera(), Character(), Box("o1", "obstacle", {0, 2, -7.7f}, {4, 4, 0.2f}),
                      Box("o2", "obstacle", {0, 1, 10}, {2, 2, 1})}),
         1, "", 1},
        {"a wall just beyond the near plane hides but does not cut",
         json::array({Camera(), Character(), Box("o1", "obstacle", {0, 2, -7.4f}, {4, 4, 0.2f}),
                      Box("o2", "obstacle", {0, 1, 10}, {2, 2, 1})}),
         1, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FramingTally t = MeasureOnce(c.objects);
        EXPECT_EQ(t.slowFrames, 1);
        // Framing and near plane are judged independently: a frame can be framed and still count
        // as cut by the near plane.
        EXPECT_EQ(t.framedFrames, c.framed);
        EXPECT_EQ(t.firstMiss, c.miss);
        EXPECT_EQ(t.nearPlaneFrames, c.nearPlane);
    }
}

// Both faults are in the scene: o1 spans z -8.5 to -7.5 around the eye, across the near plane at
// -7.7, and o2 lies 30 units to the side. Only the first is counted. A framedFrames of 0 is no
// miss here, because slowFrames is 0 as well; a rate must be taken over slowFrames.
TEST(Framing, ANormalSpeedFrameIsCheckedOnlyForTheNearPlane) {
    FramingTally t = MeasureOnce(json::array({Camera(), Character(), Box("o1", "obstacle", {0, 2, -8}, {1, 1, 1}),
                                              Box("o2", "obstacle", {30, 1, 10}, {2, 2, 1})}),
                                 false);
    EXPECT_EQ(t.slowFrames, 0);
    EXPECT_EQ(t.framedFrames, 0);
    EXPECT_EQ(t.nearPlaneFrames, 1);
    EXPECT_EQ(t.firstNearPlane, "frame 500: in o1");
}

// A wide window shows the camera's band of the portrait view, widened: the
// measure sees what that window shows.
TEST(Framing, AWideWindowIsMeasuredThroughItsOwnView) {
    // Starts from the default camera and sets the two wide-view fields on components[0], which is
    // the Camera component and the only one there.
    auto banded = [](float height, float centre) {
        json cam = Camera();
        cam["components"][0]["wideViewHeight"] = height;
        cam["components"][0]["wideViewCentre"] = centre;
        return cam;
    };
    const float wide = 16.0f / 9.0f;
    struct WideCase {
        const char* name;
        json objects;
        int framedPortrait, framedWide;
        int nearPlanePortrait, nearPlaneWide;
    };
    // Each case is chosen so that the two views disagree on exactly one measure. In the last, the
    // post spans x 0.175 to 0.225 at the depth of the near plane: the portrait plane ends before
    // it and the wide one reaches it, while o2 stays framed in both.
    const std::vector<WideCase> cases = {
        {"beside the road: out of the portrait view, inside the wide one",
         json::array({banded(1, 0), Character(), Box("o1", "obstacle", {8, 1, 10}, {2, 2, 1})}), 0, 1, 0, 0},
        {"above the band: inside the portrait view, over the wide one's top",
         json::array({banded(0.75f, -0.25f), Character(), Box("o1", "obstacle", {0, 7, 10}, {1, 1, 1})}), 1, 0, 0, 0},
        {"a post beside the eye meets only the wider near plane",
         json::array({banded(1, 0), Character(), Box("o1", "obstacle", {0.2f, 2, -7.7f}, {0.05f, 4, 0.05f}),
                      Box("o2", "obstacle", {0, 1, 10}, {2, 2, 1})}),
         1, 1, 0, 1},
    };
    for (const WideCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The same objects are measured twice in separate scenes, so the aspect is the only
        // difference. The portrait call relies on the default, kFramingAspect.
        FramingTally portrait = MeasureOnce(c.objects);
        FramingTally landscape = MeasureOnce(c.objects, true, wide);
        EXPECT_EQ(portrait.framedFrames, c.framedPortrait);
        EXPECT_EQ(landscape.framedFrames, c.framedWide);
        EXPECT_EQ(portrait.nearPlaneFrames, c.nearPlanePortrait);
        EXPECT_EQ(landscape.nearPlaneFrames, c.nearPlaneWide);
    }
}

}  // namespace
}  // namespace vt::levels
