// The shadow map is drawn and cleared only where its casters are: a caster
// that moves on must leave no shadow behind where it was, and throw its
// shadow where it is now.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/camera.h"
#include "engine/camera_view.h"
#include "engine/content.h"
#include "engine/engine.h"
#include "engine/media/renderer.h"
#include "engine/media/window.h"
#include "tests/support/driver_allocations.h"

namespace vt {
namespace {

constexpr int kWidth = 540, kHeight = 960;

// Seen from straight above: a floor, and a box hovering 3 units over it
// that the sun, 45 degrees up, shadows onto the floor 3 units on along z.
Json Scene() {
    Json floor = {{"type", "MeshRenderer"}, {"shape", "Box"}, {"color", {0.5, 0.5, 0.5}}, {"castShadows", false}};
    return {{"assets", Json::array()},
            {"objects",
             {{{"id", "cam"},
               {"position", {0, 20, 0}},
               {"rotation", {90, 0, 0}},
               {"components", {{{"type", "Camera"}, {"fieldOfView", 60}, {"background", {0.1, 0.1, 0.1}}}}}},
              {{"id", "sun"},
               {"rotation", {45, 0, 0}},
               {"components", {{{"type", "Light"}, {"shadows", true}, {"intensity", 1.0}}}}},
              {{"id", "caster"},
               {"name", "Caster"},
               {"position", {-3, 3, -2}},
               {"components", {{{"type", "MeshRenderer"}, {"shape", "Box"}, {"color", {0.9, 0.2, 0.2}}}}}},
              {{"id", "floor"},
               {"position", {0, -0.1, 0}},
               {"scale", {14, 0.2, 20}},
               {"components", {floor}}}}}};
}

class ShadowMap : public ::testing::Test {
protected:
    void SetUp() override {
        test::DriverAllocations driver;  // Mesa keeps a few allocations of its context to the end
        window = std::make_unique<media::Window>(media::Window::Options{kWidth, kHeight, true, "test"});
        renderer = std::make_unique<media::Renderer>();
    }

    std::vector<uint8_t> Draw(Engine& engine) {
        engine.RunFrame(1.0 / 60.0);
        test::DriverAllocations driver;  // the driver builds and keeps its shader variants on first use
        renderer->Update(engine);
        renderer->Draw(engine, kWidth, kHeight);
        return renderer->ReadPixels(kWidth, kHeight);
    }

    std::unique_ptr<media::Window> window;
    std::unique_ptr<media::Renderer> renderer;
};

TEST_F(ShadowMap, AMovedCasterLeavesNoShadowWhereItWas) {
    auto content = std::make_shared<Content>();
    std::vector<std::string> errors;
    content->AddDocument("shadow.json", Scene(), errors);
    for (const auto& e : errors) ADD_FAILURE() << e;
    Engine engine;
    engine.UseContent(content);
    engine.Start();
    engine.renderSettings.screenWidth = kWidth;
    engine.renderSettings.screenHeight = kHeight;
    engine.renderSettings.fog = false;
    Object* caster = engine.FindByName("Caster");
    ASSERT_TRUE(caster);
    Camera* cam = ActiveCamera(engine);
    ASSERT_TRUE(cam);
    CameraView view = MakeCameraView(*cam, static_cast<float>(kWidth) / kHeight);
    // the floor's brightness at a world point on it
    auto luma = [&](const std::vector<uint8_t>& pixels, Vec3 world) {
        Vec3 ndc = WorldToScreen(view, world);
        int x = static_cast<int>((ndc.x * 0.5f + 0.5f) * kWidth), y = static_cast<int>((0.5f - ndc.y * 0.5f) * kHeight);
        const uint8_t* c = &pixels[(static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)) * 4];
        return 0.299 * c[0] + 0.587 * c[1] + 0.114 * c[2];
    };
    const Vec3 shadowLeft(-3, 0, 1), shadowRight(3, 0, 1), litMiddle(0, 0, 1);

    std::vector<uint8_t> before = Draw(engine);
    double lit = luma(before, litMiddle);
    EXPECT_LT(luma(before, shadowLeft), 0.8 * lit) << "the shadow under the caster on the left";
    EXPECT_NEAR(luma(before, shadowRight), lit, 3.0) << "nothing shadows the right yet";

    caster->SetPosition(Vec3(3, 3, -2));
    std::vector<uint8_t> after = Draw(engine);
    EXPECT_NEAR(luma(after, shadowLeft), luma(after, litMiddle), 3.0) << "the shadow stayed behind where the caster was";
    EXPECT_LT(luma(after, shadowRight), 0.8 * luma(after, litMiddle)) << "the shadow under the caster on the right";
}

}  // namespace
}  // namespace vt
