// Spheres are drawn as their half toward the eye (a dome turned per object),
// so a turn the wrong way, a dome that misses part of a stretched sphere or
// a lost face shows as a hole. Each picture is checked against the shapes'
// outlines worked out by ray casting: every pixel clearly inside an outline
// is drawn, every pixel clearly outside is not.

#include <gtest/gtest.h>

#include <cmath>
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

struct Ball {
    const char* name;
    Vec3 position;
    Vec3 rotation;  // degrees
    Vec3 scale;
};

// Whether the ray from `origin` along `dir` meets the sphere of diameter 1
// under the model whose inverse is `inv`.
bool Hits(const glm::mat4& inv, Vec3 origin, Vec3 dir) {
    Vec3 o(inv * glm::vec4(origin, 1)), d(inv * glm::vec4(dir, 0));
    float a = glm::dot(d, d), b = glm::dot(o, d), c = glm::dot(o, o) - 0.25f;
    float disc = b * b - a * c;
    return disc >= 0 && (-b + std::sqrt(disc)) > 0;
}

class SphereOutline : public ::testing::Test {
protected:
    void SetUp() override {
        {
            test::DriverAllocations driver;  // Mesa keeps a few allocations of its context to the end
            window = std::make_unique<media::Window>(media::Window::Options{kWidth, kHeight, true, "test"});
            renderer = std::make_unique<media::Renderer>();
        }
    }

    // Draws the scene's objects (a camera among them) into the window's picture.
    std::vector<uint8_t> Render(Engine& engine, const Json& assets, const Json& objects) {
        Json doc = {{"assets", assets}, {"objects", objects}};
        auto content = std::make_shared<Content>();
        std::vector<std::string> errors;
        content->AddDocument("balls.json", doc, errors);
        for (const auto& e : errors) ADD_FAILURE() << e;
        engine.UseContent(content);
        engine.Start();
        engine.renderSettings.screenWidth = kWidth;
        engine.renderSettings.screenHeight = kHeight;
        engine.renderSettings.fog = false;
        engine.RunFrame(1.0 / 60.0);
        test::DriverAllocations driver;  // the driver builds and keeps its shader variants on first use
        renderer->Update(engine);
        renderer->Draw(engine, kWidth, kHeight);
        return renderer->ReadPixels(kWidth, kHeight);
    }

    // Draws the balls white on black from a camera at the origin looking
    // along +z; the number of pixels that disagree with the outlines, away
    // from them by more than `margin` pixels.
    int WrongPixels(const std::vector<Ball>& balls, int margin, int* inside = nullptr) {
        Json objects = Json::array();
        objects.push_back({{"id", "cam"},
                           {"position", {0, 0, 0}},
                           {"components", {{{"type", "Camera"}, {"fieldOfView", 60}, {"background", {0, 0, 0, 1}}}}}});
        for (const Ball& b : balls)
            objects.push_back({{"id", b.name},
                               {"name", b.name},
                               {"position", {b.position.x, b.position.y, b.position.z}},
                               {"rotation", {b.rotation.x, b.rotation.y, b.rotation.z}},
                               {"scale", {b.scale.x, b.scale.y, b.scale.z}},
                               {"components", {{{"type", "MeshRenderer"}, {"shape", "Sphere"}, {"material", "glow"}}}}});
        Json assets = {{{"id", "glow"}, {"type", "Material"}, {"color", {1, 1, 1}}, {"emission", {1, 1, 1}}}};
        Engine engine;
        std::vector<uint8_t> pixels = Render(engine, assets, objects);
        Camera* cam = ActiveCamera(engine);
        EXPECT_TRUE(cam);
        if (!cam) return -1;
        CameraView view = MakeCameraView(*cam, static_cast<float>(kWidth) / kHeight);
        std::vector<glm::mat4> toLocal;
        for (const Ball& b : balls) toLocal.push_back(glm::inverse(engine.FindByName(b.name)->WorldMatrix()));
        // the outlines at every pixel's centre, summed for counting boxes
        std::vector<int> sum(static_cast<size_t>(kWidth + 1) * (kHeight + 1), 0);
        auto at = [&](int x, int y) -> int& { return sum[static_cast<size_t>(y) * (kWidth + 1) + static_cast<size_t>(x)]; };
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                Vec2 ndc((static_cast<float>(x) + 0.5f) / kWidth * 2 - 1, 1 - (static_cast<float>(y) + 0.5f) / kHeight * 2);
                Vec3 dir = ScreenToWorld(view, ndc, 1) - view.position;
                bool hit = false;
                for (const glm::mat4& m : toLocal) hit = hit || Hits(m, view.position, dir);
                at(x + 1, y + 1) = (hit ? 1 : 0) + at(x, y + 1) + at(x + 1, y) - at(x, y);
            }
        int wrong = 0, in = 0;
        for (int y = margin; y + margin < kHeight; ++y)
            for (int x = margin; x + margin < kWidth; ++x) {
                // only pixels whose whole neighbourhood agrees: the outline itself is faceted
                int box = at(x + margin + 1, y + margin + 1) - at(x - margin, y + margin + 1) -
                          at(x + margin + 1, y - margin) + at(x - margin, y - margin);
                int all = (2 * margin + 1) * (2 * margin + 1);
                if (box != 0 && box != all) continue;
                bool centre = box == all;
                const uint8_t* p = &pixels[(static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)) * 4];
                bool drawn = p[0] + p[1] + p[2] > 150;
                if (drawn != centre) ++wrong;
                in += centre ? 1 : 0;
            }
        if (inside) *inside = in;
        return wrong;
    }

    std::unique_ptr<media::Window> window;
    std::unique_ptr<media::Renderer> renderer;
};

TEST_F(SphereOutline, SpheresCoverExactlyTheirOutlinesFromAnyAngle) {
    struct Case {
        const char* what;
        std::vector<Ball> balls;
    };
    const Case cases[] = {
        {"round, ahead", {{"a", {0, 0, 8}, {0, 0, 0}, {2, 2, 2}}}},
        {"stretched and turned, off to the side",
         {{"a", {-1.6f, 1.8f, 7}, {20, 35, -30}, {3.2f, 1.2f, 1.8f}}, {"b", {1.4f, -2.2f, 6}, {0, 0, 50}, {1, 2.6f, 1}}}},
        {"seen from its end: long along the view", {{"a", {0.8f, 0.4f, 9}, {0, 0, 0}, {1.5f, 1.5f, 8}}}},
        {"close to the eye, half out of the picture", {{"a", {0.9f, 0, 2.2f}, {0, 0, 0}, {1.2f, 1.2f, 1.2f}}}},
        {"flattened, nearly edge on", {{"a", {-0.5f, -3, 8}, {80, 0, 10}, {3, 0.15f, 3}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int inside = 0;
        EXPECT_EQ(WrongPixels(c.balls, 3, &inside), 0);
        EXPECT_GT(inside, 2000) << "the shapes are in the picture";
    }
}

// The half drawn is turned toward the eye, but what reaches a sphere (here
// a point light just under it, in range of its lower half only) is judged
// by the whole sphere.
TEST_F(SphereOutline, ALightUnderASphereReachesItsLowerHalf) {
    Json assets = {{{"id", "grey"}, {"type", "Material"}, {"color", {0.6, 0.6, 0.6}}}};
    Json objects = {
        {{"id", "cam"}, {"position", {0, 0, 0}}, {"components", {{{"type", "Camera"}, {"fieldOfView", 60}}}}},
        {{"id", "ball"}, {"position", {0, 1.2, 6}}, {"scale", {2, 2, 2}},
         {"components", {{{"type", "MeshRenderer"}, {"shape", "Sphere"}, {"material", "grey"}}}}},
        {{"id", "lamp"}, {"position", {0, 0.0, 5.5}},
         {"components", {{{"type", "Light"}, {"lightType", "Point"}, {"color", {1, 0, 0}}, {"intensity", 3}, {"range", 1.0}}}}}};
    Engine engine;
    std::vector<uint8_t> pixels = Render(engine, assets, objects);
    Camera* cam = ActiveCamera(engine);
    ASSERT_TRUE(cam);
    CameraView view = MakeCameraView(*cam, static_cast<float>(kWidth) / kHeight);
    // the sphere's underside, just above the lamp
    Vec3 at = WorldToScreen(view, Vec3(0, 0.35f, 5.4f));
    int x = static_cast<int>((at.x + 1) * 0.5f * kWidth), y = static_cast<int>((1 - at.y) * 0.5f * kHeight);
    const uint8_t* p = &pixels[(static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)) * 4];
    EXPECT_GT(p[0], p[1] + 40) << "the lamp's red light shows on the underside (" << int(p[0]) << ", " << int(p[1])
                               << ", " << int(p[2]) << ")";
}

// Things small on the screen are lit per vertex and given every point light,
// large ones per pixel and only the lights in reach: either way each ball
// shows its own lamp's colour and nothing of the other's, out of range.
TEST_F(SphereOutline, EachBallShowsOnlyTheLampInItsReach) {
    struct Case {
        const char* what;
        float scale;
    };
    for (Case c : {Case{"small on the screen", 0.5f}, Case{"large on the screen", 2.0f}}) {
        SCOPED_TRACE(c.what);
        float spacing = c.scale + 0.5f, lampZ = 10 - c.scale / 2 - 0.3f;
        Json assets = {{{"id", "grey"}, {"type", "Material"}, {"color", {0.6, 0.6, 0.6}}}};
        Json objects = {{{"id", "cam"}, {"position", {0, 0, 0}}, {"components", {{{"type", "Camera"}, {"fieldOfView", 60}}}}}};
        for (int side : {-1, 1}) {
            std::string name = side < 0 ? "red" : "green";
            Json color = side < 0 ? Json{1, 0, 0} : Json{0, 1, 0};
            objects.push_back({{"id", name + "Ball"}, {"position", {side * spacing, 0, 10}}, {"scale", {c.scale, c.scale, c.scale}},
                               {"components", {{{"type", "MeshRenderer"}, {"shape", "Sphere"}, {"material", "grey"}}}}});
            objects.push_back({{"id", name + "Lamp"}, {"position", {side * spacing, 0, lampZ}},
                               {"components", {{{"type", "Light"}, {"lightType", "Point"}, {"color", color}, {"intensity", 3},
                                                {"range", 1.0}}}}});
        }
        Engine engine;
        std::vector<uint8_t> pixels = Render(engine, assets, objects);
        Camera* cam = ActiveCamera(engine);
        ASSERT_TRUE(cam);
        CameraView view = MakeCameraView(*cam, static_cast<float>(kWidth) / kHeight);
        for (int side : {-1, 1}) {
            Vec3 at = WorldToScreen(view, Vec3(side * spacing, 0, 10 - c.scale / 2));
            int x = static_cast<int>((at.x + 1) * 0.5f * kWidth), y = static_cast<int>((1 - at.y) * 0.5f * kHeight);
            const uint8_t* p = &pixels[(static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)) * 4];
            // on grey, a lamp's light shows as its channel above blue, which neither lamp has
            int own = side < 0 ? p[0] : p[1], other = side < 0 ? p[1] : p[0], none = p[2];
            EXPECT_GT(own, none + 40) << (side < 0 ? "red" : "green") << " ball at its lamp (" << int(p[0]) << ", "
                                      << int(p[1]) << ", " << int(p[2]) << ")";
            EXPECT_LE(other, none + 2) << "the other lamp's light on the " << (side < 0 ? "red" : "green") << " ball ("
                                       << int(p[0]) << ", " << int(p[1]) << ", " << int(p[2]) << ")";
        }
    }
}

}  // namespace
}  // namespace vt
