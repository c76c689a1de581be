#pragma once
// What the stand-ins draw over the game (house advertisements, the banner,
// the system dialog): interface objects built from a tree in code, kept alive
// across scene loads and registered with the engine as an overlay. Their
// controls report to the service that drew them through OverlayControls.

#include <functional>
#include <string>

#include "engine/engine.h"

namespace vt::platform {

// On the root of an overlay: its controls' operations land here.
class OverlayControls : public Behaviour {
    VT_CLASS(OverlayControls)
public:
    std::function<void(const std::string& control)> onControl;

    void Close() { Report("close"); }
    void Yes() { Report("yes"); }
    void No() { Report("no"); }

    static void DescribeFields(FieldTable<OverlayControls>& t);

private:
    void Report(const std::string& control) {
        if (onControl) onControl(control);
    }
};

// Builds `tree` (a scene object in the content format; give the root the id
// "overlay" so that buttons can target it) as a kept-alive root and shows it.
Object* ShowOverlayTree(Engine& engine, const Json& tree, OverlayKind kind);
// Hides and removes an overlay built by ShowOverlayTree.
void RemoveOverlay(Engine& engine, Object* root);

// Building blocks of overlay trees (reference pixels, y up, centre anchors).
Json OverlayRect(Vec2 anchor, Vec2 offset, Vec2 size, Vec2 pivot = {0.5f, 0.5f});
// The whole canvas, in a portrait or a landscape window.
Json OverlayFullScreenRect();
Json OverlayText(const std::string& name, const std::string& text, Vec2 anchor, Vec2 offset, Vec2 size,
                 float fontSize, bool bold = false);
// A button named `name` running OverlayControls.`operation` on the root;
// `role` is the button's role for keys and pads ("Main", "Back" or "None").
Json OverlayButton(const std::string& name, const std::string& label, const std::string& operation, Vec2 anchor,
                   Vec2 offset, Vec2 size, Color color, const std::string& role = "None");

}  // namespace vt::platform
