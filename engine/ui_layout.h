#pragma once
// Where interface elements are on the screen. The canvas has a reference size
// of 1080x1920 in a portrait window and 1920x1080 in a landscape one (wider
// than tall), and is scaled uniformly so that the reference fits the window;
// the other axis grows, so anchors stretch over the whole window. Text is
// therefore as large in a landscape window as in the same window turned
// upright. Elements may take another placement in landscape (UiRect). An
// element whose parent has no UiRect is laid out in the whole canvas.
// Coordinates are canvas units with the origin at the bottom left and y up.

#include <functional>
#include <vector>

#include "engine/math.h"

namespace vt {

class Object;
class Engine;
class Button;

inline constexpr Vec2 kCanvasReference{1080, 1920};

// The reference for a window of this size: portrait, or the same turned.
Vec2 CanvasReference(Vec2 windowPixels);

struct ScreenRect {
    Vec2 min{0, 0};
    Vec2 max{0, 0};
    bool Contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
    Vec2 Size() const { return max - min; }
    Vec2 Center() const { return (min + max) * 0.5f; }
};

// Canvas units per window pixel is 1 / CanvasScale.
float CanvasScale(Vec2 windowPixels);
// The canvas in canvas units for a window of this size.
Vec2 CanvasSize(Vec2 windowPixels);

// The element's rectangle in canvas units, with its own and its ancestors'
// local scale applied about their pivots. `scale` receives the accumulated
// scale (what text and corner radii are multiplied by).
ScreenRect LayoutRect(const Object& element, Vec2 canvasSize, Vec2* scale = nullptr);

// Window pixel (origin top left, y down) to canvas units, and back.
Vec2 WindowToCanvas(Vec2 pixel, Vec2 windowPixels);
Vec2 CanvasToWindow(Vec2 canvas, Vec2 windowPixels);

// Interface elements in drawing order (scene order, parents before
// children): each active root with a UiRect and its active descendants.
std::vector<Object*> InterfaceDrawOrder(const Engine& engine);

// Alpha of the transparency groups over the element (product), and whether
// the groups let presses through to it.
float GroupAlpha(const Object& element);
bool GroupsInteractable(const Object& element);

// The topmost control that a press could reach (enabled, interactable, in
// interactable groups; under an overlay that takes input, only the overlay's
// own) for which `accept` holds, given its rectangle. Null when none does.
Button* TopmostControl(const Engine& engine, const std::function<bool(const Button&, const ScreenRect&)>& accept);
// The topmost control under a canvas point that a press would reach.
Button* ControlAt(const Engine& engine, Vec2 canvasPoint);
// True when a shown panel (a pop-up of the scene) covers the point: a press
// there that reaches none of its controls is the panel's, not the game's.
bool PressTakenAt(const Engine& engine, Vec2 canvasPoint);

// Where an interface element sits in the world: on the ray of the main
// camera through the element's centre, `depth` units in front of it (the
// element's own canvas plane). Without a camera: the element's own position.
Vec3 InterfaceWorldPosition(const Engine& engine, const Object& element, float depth = 10.0f);

}  // namespace vt
