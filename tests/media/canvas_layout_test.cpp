/*
 * Checks the path from window pixels to interface rectangles: the window size gives a canvas size
 * and scale, anchors, pivot, offset and size place each element inside its parent, and the
 * resulting rectangles decide which control a press reaches and in what order elements are drawn.
 * The layout tests build small trees through the Element and Full helpers and compare with
 * rectangles worked out by hand. Canvas units have y pointing up, so a rectangle's min is its
 * lower left corner.
 */
#include <gtest/gtest.h>

#include "engine/button.h"
#include "engine/engine.h"
#include "engine/ui.h"
#include "engine/ui_layout.h"

namespace vt {
namespace {

void ExpectVec(Vec2 got, Vec2 want) {
    EXPECT_NEAR(got.x, want.x, 1e-3f);
    EXPECT_NEAR(got.y, want.y, 1e-3f);
}

// The scale is the smaller of the two ratios of window to reference, 1080x1920 upright or
// 1920x1080 turned. For 540x1200 the ratios are 0.5 and 0.625, so the scale is 0.5 and the canvas
// 1080x2400: the width fits and the height grows.
TEST(CanvasLayout, ReferenceFitsTheWindowTurnedWithItAndTheOtherAxisGrows) {
    struct Case {
        Vec2 window;
        float scale;
        Vec2 canvas;
    } cases[] = {
        {{540, 960}, 0.5f, {1080, 1920}},
        {{1080, 1920}, 1.0f, {1080, 1920}},
        {{1920, 1080}, 1.0f, {1920, 1080}},          // landscape fullscreen: the reference turned
        {{960, 540}, 0.5f, {1920, 1080}},            // as large as the same window upright
        {{2400, 1080}, 1.0f, {2400, 1080}},          // wider than 16:9: a wider canvas
        {{540, 1200}, 0.5f, {1080, 2400}},           // taller phone: taller canvas
        {{0, 0}, 1.0f, {1080, 1920}},                // minimised: no division by zero
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(CanvasScale(c.window), c.scale, 1e-5f) << c.window.x << "x" << c.window.y;
        ExpectVec(CanvasSize(c.window), c.canvas);
    }
}

TEST(CanvasLayout, WindowPixelsMapToCanvasUnitsWithYUp) {
    Vec2 window(540, 960);
    ExpectVec(WindowToCanvas({0, 0}, window), {0, 1920});
    ExpectVec(WindowToCanvas({540, 960}, window), {1080, 0});
    // At scale 0.5 a pixel is two units, and y is counted from the other end: 1920 - 2 x 480 =
    // 960.
    ExpectVec(WindowToCanvas({270, 480}, window), {540, 960});
    ExpectVec(CanvasToWindow(WindowToCanvas({123, 456}, window), window), {123, 456});
}

class LayoutScene : public ::testing::Test {
protected:
    Engine engine;
    // Without a parent the object stays a root. The order of the calls matters to tests on drawing
    // and presses, since later siblings lie on top.
    Object* Element(const std::string& name, Object* parent, Vec2 aMin, Vec2 aMax, Vec2 pivot, Vec2 offset, Vec2 size) {
        Object* o = engine.CreateObject(name);
        if (parent) o->SetParent(parent, false);
        auto* r = o->Add<UiRect>();
        r->anchorMin = aMin;
        r->anchorMax = aMax;
        r->pivot = pivot;
        r->offset = offset;
        r->size = size;
        return o;
    }
    // Anchors from 0 to 1 with no offset or extra size give exactly the parent's rectangle.
    Object* Full(const std::string& name, Object* parent = nullptr) {
        return Element(name, parent, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    }
};

TEST_F(LayoutScene, AnchorsPivotOffsetAndStretch) {
    Object* canvas = Full("Canvas");
    // fixed size at the top-left corner, pivot at its own top-left
    Object* heart = Element("Heart", canvas, {0, 1}, {0, 1}, {0, 1}, {60, -300}, {120, 120});
    // The anchor is at (0, 1920) and the offset puts the top left corner at (60, 1620); 120 below
    // that is the min y of 1500.
    ScreenRect r = LayoutRect(*heart, {1080, 1920});
    ExpectVec(r.min, {60, 1500});
    ExpectVec(r.max, {180, 1620});
    // stretched across the top: the size adds to the anchors' span
    Object* top = Element("Top", canvas, {0, 1}, {1, 1}, {0.5f, 1}, {0, -40}, {-80, 220});
    // The width is 1080 - 80 = 1000 and the height 0 + 220. The pivot, top centre, lands at (540,
    // 1880), so x runs from 40 to 1040.
    r = LayoutRect(*top, {1080, 1920});
    ExpectVec(r.min, {40, 1660});
    ExpectVec(r.max, {1040, 1880});
    // a child filling its parent
    r = LayoutRect(*Full("Title", top), {1080, 1920});
    ExpectVec(r.min, {40, 1660});
    ExpectVec(r.max, {1040, 1880});
    // a wider canvas keeps corner elements at their corner
    r = LayoutRect(*heart, {3413.333f, 1920});
    ExpectVec(r.min, {60, 1500});
    // Anchored bottom right: 3413.333 - 10 gives the right edge and 10 + 50 the top.
    r = LayoutRect(*Element("Right", canvas, {1, 0}, {1, 0}, {1, 0}, {-10, 10}, {100, 50}), {3413.333f, 1920});
    ExpectVec(r.max, {3403.333f, 60});
}

TEST_F(LayoutScene, ALandscapePlacementHoldsOnlyOnAWideCanvas) {
    Object* canvas = Full("Canvas");
    Object* score = Element("Score", canvas, {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -300}, {300, 100});
    Object* digit = Full("Digit", score);
    // A reference into the live component, so clearing land.use further down takes effect without
    // assigning it back.
    UiRect::Placement& land = score->Get<UiRect>()->landscape;
    land = {true, {0, 1}, {0, 1}, {0, 1}, {40, -200}, {320, 120}};
    // portrait: the usual place, in the middle under the top
    ScreenRect r = LayoutRect(*score, {1080, 1920});
    ExpectVec(r.min, {390, 1520});
    ExpectVec(r.max, {690, 1620});
    // landscape: top left, and the children follow
    r = LayoutRect(*score, {1920, 1080});
    ExpectVec(r.min, {40, 760});
    ExpectVec(r.max, {360, 880});
    r = LayoutRect(*digit, {1920, 1080});
    ExpectVec(r.min, {40, 760});
    // switched off, the portrait placement holds in landscape too
    land.use = false;
    r = LayoutRect(*score, {1920, 1080});
    // The portrait numbers on the wide canvas: 960 - 150 = 810 and 1080 - 300 - 100 = 680.
    ExpectVec(r.min, {810, 680});
}

TEST_F(LayoutScene, ScaleShrinksAboutThePivotAndCarriesToChildren) {
    Object* canvas = Full("Canvas");
    Object* window = Element("Window", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {800, 600});
    Object* button = Element("Button", window, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {200, 100});
    window->SetLocalScale({0.5f, 0.5f, 1});
    Vec2 scale;
    // 800x600 shrinks to 400x300 about the centre (540, 960), hence 340 to 740 and 810 to 1110.
    ScreenRect r = LayoutRect(*window, {1080, 1920}, &scale);
    ExpectVec(r.min, {340, 810});
    ExpectVec(r.max, {740, 1110});
    ExpectVec(scale, {0.5f, 0.5f});
    // The button's own scale is 1; the 0.5 reported is what it inherits. Its 200x100 becomes
    // 100x50 from the window's shrunken corner.
    r = LayoutRect(*button, {1080, 1920}, &scale);
    ExpectVec(r.min, {340, 810});
    ExpectVec(r.max, {440, 860});
    ExpectVec(scale, {0.5f, 0.5f});
    window->SetLocalScale({0, 0, 0});  // popped out: an empty rectangle at the pivot
    r = LayoutRect(*button, {1080, 1920});
    ExpectVec(r.Size(), {0, 0});
}

TEST_F(LayoutScene, PressesReachTheTopmostLiveControl) {
    // This window gives a 1080x1920 canvas at scale 0.5. The points passed to ControlAt are canvas
    // units, not pixels.
    engine.renderSettings.screenWidth = 540;
    engine.renderSettings.screenHeight = 960;
    Object* canvas = Full("Canvas");
    Object* below = Element("Below", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 400});
    below->Add<Button>();
    Object* above = Element("Above", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 200});
    Button* aboveButton = above->Add<Button>();
    // 150 right of the centre is outside the upper control, which reaches 100, but inside the
    // lower one, which reaches 200.
    Vec2 centre(540, 960), edge(540 + 150, 960);

    ASSERT_NE(ControlAt(engine, centre), nullptr);
    EXPECT_EQ(ControlAt(engine, centre)->object().name, "Above");  // drawn last, on top
    EXPECT_EQ(ControlAt(engine, edge)->object().name, "Below");
    EXPECT_EQ(ControlAt(engine, {10, 10}), nullptr);

    // A single control switched off lets the press fall to the one beneath, unlike the group
    // further down, which blocks both.
    aboveButton->interactable = false;
    EXPECT_EQ(ControlAt(engine, centre)->object().name, "Below");
    aboveButton->interactable = true;
    above->SetActive(false);
    EXPECT_EQ(ControlAt(engine, centre)->object().name, "Below");
    above->SetActive(true);

    // a group that lets no press through covers its whole subtree
    auto* group = canvas->Add<CanvasGroup>();
    group->interactable = false;
    EXPECT_EQ(ControlAt(engine, centre), nullptr);
    group->interactable = true;
    group->alpha = 0.25f;
    EXPECT_NEAR(GroupAlpha(*above), 0.25f, 1e-6f);
    EXPECT_EQ(ControlAt(engine, centre)->object().name, "Above");
}

TEST_F(LayoutScene, DrawOrderIsSceneOrderWithPlainRootsSkipped) {
    Object* plain = engine.CreateObject("World");
    Object* canvas = Full("Canvas");
    Object* a = Full("A", canvas);
    Object* b = Full("B", canvas);
    Object* hidden = Full("Hidden", b);
    hidden->SetActive(false);
    // Created last but listed first, because its root was created before the canvas. The plain
    // root is left out of the list while its children are still visited.
    Object* inside = Full("Inside", plain);  // interface under a plain node
    auto order = InterfaceDrawOrder(engine);
    std::vector<std::string> names;
    for (Object* o : order) names.push_back(o->name);
    EXPECT_EQ(names, (std::vector<std::string>{"Inside", "Canvas", "A", "B"}));
    (void)a;
    (void)inside;
}

}  // namespace
}  // namespace vt
