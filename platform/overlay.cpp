/*
 * Builds overlay interfaces as JSON trees and puts them on screen. The small builders nest into
 * one another, a button holding a text and both holding a rectangle; the caller joins them under a
 * root, which ShowOverlayTree clones and registers and RemoveOverlay takes down.
 */
#include "platform/overlay.h"

#include "engine/content.h"

namespace vt::platform {

void OverlayControls::DescribeFields(FieldTable<OverlayControls>& t) {
    // These names are what OverlayButton appends to "OverlayControls.", so a button's operation
    // must match one exactly.
    t.Operation("Close", &OverlayControls::Close);
    t.Operation("Yes", &OverlayControls::Yes);
    t.Operation("No", &OverlayControls::No);
}

VT_REGISTER(OverlayControls, 0)

namespace {
Json V2(Vec2 v) { return Json::array({v.x, v.y}); }
}  // namespace

// Both anchors are the same point, so the rectangle keeps its given size whatever its parent's.
Json OverlayRect(Vec2 anchor, Vec2 offset, Vec2 size, Vec2 pivot) {
    return {{"type", "UiRect"}, {"anchorMin", V2(anchor)}, {"anchorMax", V2(anchor)},
            {"pivot", V2(pivot)},  {"offset", V2(offset)},    {"size", V2(size)}};
}

Json OverlayFullScreenRect() {
    // Anchors at opposite corners stretch it over the parent, and size 0 adds nothing to that.
    return {{"type", "UiRect"}, {"anchorMin", V2({0, 0})}, {"anchorMax", V2({1, 1})}, {"size", V2({0, 0})}};
}

Json OverlayText(const std::string& name, const std::string& text, Vec2 anchor, Vec2 offset, Vec2 size,
                 float fontSize, bool bold) {
    return {{"name", name},
            {"components",
             Json::array({OverlayRect(anchor, offset, size),
                          {{"type", "TextLabel"}, {"text", text}, {"fontSize", fontSize}, {"bold", bold}}})}};
}

Json OverlayButton(const std::string& name, const std::string& label, const std::string& operation, Vec2 anchor,
                   Vec2 offset, Vec2 size, Color color, const std::string& role) {
    return {{"name", name},
            {"components",
             Json::array({OverlayRect(anchor, offset, size),
                          {{"type", "Image"}, {"color", Json::array({color.r, color.g, color.b, color.a})}},
                          {{"type", "Button"},
                           {"operation", "OverlayControls." + operation},
                           {"target", "overlay"},
                           {"role", role}}})},
            {"children", Json::array({OverlayText(name + "Label", label, {0.5f, 0.5f}, {0, 0}, size, 44, true)})}};
}

Object* ShowOverlayTree(Engine& engine, const Json& tree, OverlayKind kind) {
    Template t;
    t.id = "platform-overlay";
    t.file = "platform overlay";
    t.SetTree(tree);
    Object* root = engine.Clone(t);
    // Nothing has been registered yet at this point, so a failed clone needs no undoing.
    if (!root) return nullptr;
    engine.KeepAlive(root);
    engine.ShowOverlay(root, kind);
    return root;
}

void RemoveOverlay(Engine& engine, Object* root) {
    // Accepts the null that a failed ShowOverlayTree returns.
    if (!root) return;
    // Hidden first, while the object still exists, so the engine doesn't keep a destroyed root as
    // an overlay.
    engine.HideOverlay(root);
    engine.Destroy(root);
}

}  // namespace vt::platform
