// Reduced motion on the real scene: the camera the rules move still orbits
// at the finish and swings to its side shot, but the picture shown never
// sweeps; it holds, cuts, and ends every move on the rules' own camera.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "engine/camera.h"
#include "engine/camera_view.h"
#include "engine/comfort_camera.h"
#include "engine/demo_moment.h"
#include "tests/game/scene_play.h"

namespace vt::test {
namespace {

struct Turns {
    float most = 0;     // the largest turn of one frame, degrees
    int sweeping = 0;   // frames that turned fast right after a frame that did
    int cuts = 0;       // single frames of a fast turn
};

void Count(Turns& t, float turned, float& previous, float fast) {
    t.most = std::max(t.most, turned);
    if (turned > fast && previous > fast) ++t.sweeping;
    if (turned > fast && previous <= fast) ++t.cuts;
    previous = turned;
}

// The game's own camera moves (the opening descent, the chase, the side
// shot, the finish) as reduced motion shows them: the picture is the rules'
// camera whenever it is not holding through a swing, and ends on it.
TEST(ReducedMotion, TheRunAndTheFinishAreShownOnTheRulesCamera) {
    ScenePlay play(DemoScript(ReadDemoMoment(VANTREL_CONTENT_DIR)));
    ComfortCamera comfort;
    // faster than a slow pan, in one frame of 1/60 s
    const float fast = ComfortCamera::kSwingDegreesPerSecond / 60.0f * 1.1f;
    Turns rule, shown;
    float lastRule = 0, lastShown = 0;
    CameraView previousRule, previousShown;
    bool first = true;
    int framesInFinish = 0;
    for (int f = 0; f < 3600 && framesInFinish < 300; ++f) {
        play.Step();
        Camera* cam = ActiveCamera(play.engine());
        ASSERT_TRUE(cam);
        CameraView view = MakeCameraView(*cam, 540.0f / 960.0f);
        CameraView presented = comfort.Present(view, play.engine().time().realTime, true);
        if (!first) {
            Count(rule, DegreesBetween(previousRule.forward, view.forward), lastRule, fast);
            Count(shown, DegreesBetween(previousShown.forward, presented.forward), lastShown, fast);
        }
        first = false;
        previousRule = view;
        previousShown = presented;
        bool finish = play.manager().gameState == Manager::GameState::Finish;
        if (finish) ++framesInFinish;
        if (!comfort.holding()) {
            // between swings the picture is the rules' camera
            EXPECT_EQ(presented.position, view.position) << f;
            EXPECT_LT(DegreesBetween(presented.forward, view.forward), 1e-3f) << f;
        }
        // presentation only: the rules' camera is where the rules put it
        EXPECT_EQ(cam->object().Position(), view.position);
    }
    ASSERT_GE(framesInFinish, 300) << "the demo's run reaches the finish";
    EXPECT_EQ(shown.sweeping, 0) << "the picture never sweeps";
    EXPECT_LE(shown.cuts, rule.cuts) << "and cuts only where the camera does, or instead of a sweep";
    // the end of the run: the rules' own camera
    EXPECT_FALSE(comfort.holding());
    EXPECT_EQ(previousShown.position, previousRule.position);
}

TEST(ReducedMotion, AnOrbitIsHeldThenCutToWhereItEnded) {
    ComfortCamera comfort;
    double t = 0;
    auto orbit = [](float degrees) {
        CameraView v;
        float a = glm::radians(degrees);
        v.position = Vec3(-8 * std::sin(a), 3, -8 * std::cos(a));  // around the origin
        v.forward = glm::normalize(-v.position);
        return v;
    };
    CameraView start = orbit(0);
    for (int i = 0; i < 30; ++i) comfort.Present(start, t += 1.0 / 60, true);
    // two seconds of an orbit at 40 degrees a second: its first frame is
    // shown (one fast frame alone is a cut), then the picture holds
    CameraView firstFrame = orbit(40.0f / 60.0f);
    for (int i = 1; i <= 120; ++i) {
        CameraView shown = comfort.Present(orbit(40.0f * static_cast<float>(i) / 60.0f), t += 1.0 / 60, true);
        EXPECT_EQ(shown.position, firstFrame.position) << "held while it swings, frame " << i;
    }
    CameraView end = orbit(80);
    int heldFor = 0;
    for (int i = 0; i < 60; ++i) {
        CameraView shown = comfort.Present(end, t += 1.0 / 60, true);
        if (shown.position == firstFrame.position) ++heldFor;
        else EXPECT_EQ(shown.position, end.position) << "then the rules' end, at once";
    }
    EXPECT_NEAR(heldFor, ComfortCamera::kSettleSeconds * 60, 2) << "once the swing has settled";
    // a swing of more than the most it holds cuts while it goes on
    CameraView shown;
    for (int i = 1; i <= 240; ++i) shown = comfort.Present(orbit(80 + 40.0f * static_cast<float>(i) / 60.0f), t += 1.0 / 60, true);
    EXPECT_LE(DegreesBetween(shown.forward, orbit(240).forward), ComfortCamera::kMostHeldDegrees + 1);
}

TEST(ReducedMotion, OffTheViewIsTheCamerasAndASlowPanIsFollowed) {
    ComfortCamera comfort;
    CameraView v;
    double t = 0;
    // off: every view as it is
    for (int i = 0; i < 10; ++i) {
        v.forward = glm::normalize(Vec3(std::sin(i * 0.2f), 0, std::cos(i * 0.2f)));
        EXPECT_EQ(comfort.Present(v, t += 1.0 / 60, false).forward, v.forward);
    }
    // on: a pan of 10 degrees a second is followed frame by frame, and so is
    // a single jump (a cut of the game's own)
    for (int i = 0; i < 60; ++i) {
        float a = glm::radians(10.0f * static_cast<float>(i) / 60.0f);
        v.forward = Vec3(std::sin(a), 0, std::cos(a));
        v.position = Vec3(0, 0, static_cast<float>(i));
        CameraView shown = comfort.Present(v, t += 1.0 / 60, true);
        EXPECT_EQ(shown.forward, v.forward) << i;
        EXPECT_EQ(shown.position, v.position) << i;
    }
    v.forward = glm::normalize(Vec3(1, 0, 1));
    EXPECT_EQ(comfort.Present(v, t += 1.0 / 60, true).forward, v.forward);
    EXPECT_EQ(comfort.Present(v, t += 1.0 / 60, true).forward, v.forward);
}

}  // namespace
}  // namespace vt::test
