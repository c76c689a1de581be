// What a camera shows in windows of different shapes: up to square, the
// field of view is the vertical one; a wider window shows a band of the
// portrait (9:16) view, widened to the window.

#include <gtest/gtest.h>

#include "engine/camera.h"
#include "engine/camera_view.h"
#include "engine/content.h"
#include "engine/engine.h"

namespace vt {
namespace {

constexpr float kPortrait = 9.0f / 16.0f;
constexpr float kLandscape = 16.0f / 9.0f;

struct CameraScene {
    Engine engine;
    Camera* camera = nullptr;

    // A camera at the origin looking along +z.
    CameraScene(float height, float centre) {
        auto content = std::make_shared<Content>();
        std::vector<std::string> errors;
        Json cam = {{"type", "Camera"}, {"fieldOfView", 60}, {"wideViewHeight", height}, {"wideViewCentre", centre}};
        content->AddDocument("cam.json", Json{{"objects", {{{"id", "cam"}, {"components", {cam}}}}}}, errors);
        EXPECT_TRUE(errors.empty());
        engine.UseContent(content);
        engine.Start();
        camera = engine.FindBySceneId("cam")->Get<Camera>();
    }
};

// Where the portrait view's screen point `ndc` lands in a window of `aspect`.
Vec2 PortraitPointIn(const Camera& camera, Vec2 ndc, float aspect) {
    Vec3 world = ScreenToWorld(MakeCameraView(camera, kPortrait), ndc, 10);
    return Vec2(WorldToScreen(MakeCameraView(camera, aspect), world));
}

TEST(CameraView, WindowsUpToSquareKeepTheVerticalFieldOfView) {
    CameraScene s(0.5f, -0.2f);  // the band applies to wide windows only
    const float top = std::tan(glm::radians(30.0f));
    for (float aspect : {kPortrait, 0.75f, 1.0f}) {
        ViewEdges e = ViewEdgesOf(*s.camera, aspect);
        EXPECT_NEAR(e.top, top, 1e-5f) << aspect;
        EXPECT_NEAR(e.bottom, -top, 1e-5f) << aspect;
        EXPECT_NEAR(e.right, top * aspect, 1e-5f) << aspect;
        EXPECT_NEAR(e.left, -top * aspect, 1e-5f) << aspect;
    }
}

TEST(CameraView, AWideWindowShowsTheBandOfThePortraitView) {
    struct Case {
        float height, centre;
        Vec2 portraitPoint;  // a point of the portrait view ...
        Vec2 expected;       // ... and where the landscape window shows it
    } cases[] = {
        // the whole portrait height: the vertical field of view is kept
        {1, 0, {0, 1}, {0, 1}},
        {1, 0, {1, -1}, {kPortrait / kLandscape, -1}},
        // a band half as high, centred below the middle
        {0.5f, -0.2f, {0, 0.3f}, {0, 1}},
        {0.5f, -0.2f, {0, -0.7f}, {0, -1}},
        {0.5f, -0.2f, {0, -0.2f}, {0, 0}},
        {0.5f, -0.2f, {1, -0.2f}, {kPortrait / (0.5f * kLandscape), 0}},
        {0.55f, -0.15f, {-1, 0.4f}, {-kPortrait / (0.55f * kLandscape), 1}},
    };
    for (const Case& c : cases) {
        CameraScene s(c.height, c.centre);
        Vec2 got = PortraitPointIn(*s.camera, c.portraitPoint, kLandscape);
        EXPECT_NEAR(got.x, c.expected.x, 1e-4f) << c.height << " " << c.centre;
        EXPECT_NEAR(got.y, c.expected.y, 1e-4f) << c.height << " " << c.centre;
    }
}

TEST(CameraView, ScreenAndWorldStayInverseInAShiftedView) {
    CameraScene s(0.55f, -0.15f);
    CameraView view = MakeCameraView(*s.camera, kLandscape);
    for (Vec2 ndc : {Vec2(0, 0), Vec2(0.9f, -0.9f), Vec2(-0.5f, 0.7f)}) {
        Vec3 back = WorldToScreen(view, ScreenToWorld(view, ndc, 7));
        EXPECT_NEAR(back.x, ndc.x, 1e-4f);
        EXPECT_NEAR(back.y, ndc.y, 1e-4f);
    }
}

}  // namespace
}  // namespace vt
