#pragma once
// Which camera draws the frame and the matrices it draws with. Shared by the
// renderer and by the interface maths that place elements in the world.
//
// The world is left-handed (x right, y up, z forward); the view matrix
// mirrors z so that the ordinary right-handed GL projection applies.

#include <glm/glm.hpp>

#include "engine/math.h"

namespace vt {

class Camera;
class Engine;

// The engine's main camera when it is active and enabled, else the first
// active, enabled camera of the scene; null when there is none.
Camera* ActiveCamera(const Engine& engine);

struct CameraView {
    glm::mat4 view{1};
    glm::mat4 projection{1};
    Vec3 position{0};
    Vec3 forward{0, 0, 1};
    Vec3 up{0, 1, 0};
};

// The view's edges at unit distance in front of the camera (tangents of
// the angles to its forward axis; left and bottom negative) in a window of
// `aspect` (width / height).
struct ViewEdges {
    float left = -1, right = 1, bottom = -1, top = 1;
};
ViewEdges ViewEdgesOf(const Camera& camera, float aspect);

CameraView MakeCameraView(const Camera& camera, float aspect);

// The world point `depth` units along the camera's forward axis behind the
// screen point `ndc` (-1..1 on both axes, y up).
Vec3 ScreenToWorld(const CameraView& view, Vec2 ndc, float depth);
// Normalised device coordinates of a world point; z > 1 or w < 0 is behind.
Vec3 WorldToScreen(const CameraView& view, Vec3 world, bool* inFront = nullptr);

}  // namespace vt
