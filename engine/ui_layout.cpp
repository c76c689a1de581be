#include "engine/ui_layout.h"

#include <algorithm>

#include "engine/button.h"
#include "engine/camera.h"
#include "engine/camera_view.h"
#include "engine/engine.h"
#include "engine/ui.h"

namespace vt {

Vec2 CanvasReference(Vec2 window) {
    return window.x > window.y ? Vec2(kCanvasReference.y, kCanvasReference.x) : kCanvasReference;
}

float CanvasScale(Vec2 window) {
    if (window.x <= 0 || window.y <= 0) return 1.0f;
    Vec2 reference = CanvasReference(window);
    return std::min(window.x / reference.x, window.y / reference.y);
}

Vec2 CanvasSize(Vec2 window) {
    if (window.x <= 0 || window.y <= 0) return kCanvasReference;
    return window / CanvasScale(window);
}

namespace {

// An element's frame: canvas point of its local (0, 0), the scale from its
// local units to canvas units, and its size in local units.
struct Frame {
    Vec2 origin{0, 0};
    Vec2 scale{1, 1};
    Vec2 size{0, 0};
};

Frame LayoutFrame(const Object& o, Vec2 canvas) {
    const UiRect* rect = o.Get<UiRect>();
    const Object* parent = o.parent();
    Frame pf;
    if (parent && parent->Get<UiRect>())
        pf = LayoutFrame(*parent, canvas);
    else
        pf.size = canvas;
    if (!rect) return pf;
    const UiRect::Placement at = rect->For(canvas);
    Vec2 aMin = pf.size * at.anchorMin;
    Vec2 aMax = pf.size * at.anchorMax;
    // a stretched axis adds `size` to the anchors' span
    Vec2 size = (aMax - aMin) + at.size;
    size = glm::max(size, Vec2(0));
    Vec2 pivotPoint = aMin + (aMax - aMin) * at.pivot + at.offset;
    Vec2 s(o.localScale().x, o.localScale().y);
    Frame f;
    f.size = size;
    f.scale = pf.scale * s;
    f.origin = pf.origin + pf.scale * (pivotPoint - s * size * at.pivot);
    return f;
}

bool IsOverlay(const Engine& engine, const Object* o) {
    for (const Engine::Overlay& overlay : engine.overlays())
        if (overlay.root.get() == o) return true;
    return false;
}

// Interface elements are the subtrees under the first UiRect met on the
// way down from a root; objects above it may be plain scene nodes. An
// overlay inside the scene's tree (a pop-up of the scene shown as a dialog)
// is left for the overlay pass.
void CollectInterface(const Engine& engine, Object* o, std::vector<Object*>& out, bool inside) {
    if (!o->activeSelf() || o->destroyPending()) return;
    inside = inside || o->Get<UiRect>();
    if (inside) out.push_back(o);
    for (Object* c : o->children())
        if (!IsOverlay(engine, c)) CollectInterface(engine, c, out, inside);
}

}  // namespace

ScreenRect LayoutRect(const Object& element, Vec2 canvas, Vec2* scale) {
    Frame f = LayoutFrame(element, canvas);
    if (scale) *scale = f.scale;
    Vec2 a = f.origin;
    Vec2 b = f.origin + f.scale * f.size;
    return {glm::min(a, b), glm::max(a, b)};
}

Vec2 WindowToCanvas(Vec2 pixel, Vec2 window) {
    float s = CanvasScale(window);
    return Vec2(pixel.x, window.y - pixel.y) / s;
}

Vec2 CanvasToWindow(Vec2 canvas, Vec2 window) {
    float s = CanvasScale(window);
    return Vec2(canvas.x * s, window.y - canvas.y * s);
}

std::vector<Object*> InterfaceDrawOrder(const Engine& engine) {
    // The overlays (banner, dialogs, advertisements) go over the scene,
    // whenever they were made, in the order they were shown.
    std::vector<Object*> out;
    for (Object* root : engine.roots())
        if (!IsOverlay(engine, root)) CollectInterface(engine, root, out, false);
    for (const Engine::Overlay& o : engine.overlays())
        if (Object* root = o.root.get(); root && root->ActiveInHierarchy())
            CollectInterface(engine, root, out, false);
    return out;
}

float GroupAlpha(const Object& element) {
    float a = 1.0f;
    for (const Object* o = &element; o; o = o->parent())
        if (const CanvasGroup* g = o->Get<CanvasGroup>(); g && g->enabled()) a *= std::clamp(g->alpha, 0.0f, 1.0f);
    return a;
}

bool GroupsInteractable(const Object& element) {
    for (const Object* o = &element; o; o = o->parent())
        if (const CanvasGroup* g = o->Get<CanvasGroup>(); g && g->enabled() && (!g->interactable || !g->blocksRaycasts))
            return false;
    return true;
}

Button* TopmostControl(const Engine& engine, const std::function<bool(const Button&, const ScreenRect&)>& accept) {
    Vec2 canvas = CanvasSize(Vec2(engine.renderSettings.screenWidth, engine.renderSettings.screenHeight));
    std::vector<Object*> order = InterfaceDrawOrder(engine);
    // under an overlay that takes input, only its own controls can be pressed
    const Object* modal = engine.inputOverlay();
    auto underModal = [modal](const Object* o) {
        for (; o; o = o->parent())
            if (o == modal) return true;
        return false;
    };
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        Object* o = *it;
        if (modal && !underModal(o)) continue;
        Button* b = o->Get<Button>();
        if (!b || !b->enabled() || !b->interactable || !o->Get<UiRect>()) continue;
        if (!GroupsInteractable(*o)) continue;
        if (accept(*b, LayoutRect(*o, canvas))) return b;
    }
    return nullptr;
}

namespace {
// The topmost shown panel whose surface covers the point, or null.
const Object* PanelAt(const Engine& engine, Vec2 point) {
    Vec2 canvas = CanvasSize(Vec2(engine.renderSettings.screenWidth, engine.renderSettings.screenHeight));
    std::vector<Object*> order = InterfaceDrawOrder(engine);
    for (auto it = order.rbegin(); it != order.rend(); ++it)
        if (const Object* panel = engine.panelAround(*it);
            panel && (*it)->Get<Image>() && (*it)->Get<UiRect>() && LayoutRect(**it, canvas).Contains(point))
            return panel;
    return nullptr;
}
}  // namespace

Button* ControlAt(const Engine& engine, Vec2 point) {
    // a panel's surface under the point hides the controls below it
    const Object* panel = PanelAt(engine, point);
    return TopmostControl(engine, [&engine, point, panel](const Button& b, const ScreenRect& r) {
        return r.Contains(point) && (!panel || engine.panelAround(&b.object()) == panel);
    });
}

bool PressTakenAt(const Engine& engine, Vec2 point) { return PanelAt(engine, point) != nullptr; }

Vec3 InterfaceWorldPosition(const Engine& engine, const Object& element, float depth) {
    const Camera* cam = ActiveCamera(engine);
    if (!cam || !element.Get<UiRect>()) return element.Position();
    Vec2 window(engine.renderSettings.screenWidth, engine.renderSettings.screenHeight);
    Vec2 canvas = CanvasSize(window);
    Vec2 c = LayoutRect(element, canvas).Center();
    Vec2 ndc = c / canvas * 2.0f - Vec2(1);
    CameraView view = MakeCameraView(*cam, window.y > 0 ? window.x / window.y : 1.0f);
    return ScreenToWorld(view, ndc, depth);
}

}  // namespace vt
