/*
 * Turns the chosen camera's pose and field of view into the matrices a frame is drawn with, and
 * maps points between screen and world through those same matrices.
 */
#include "engine/camera_view.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/camera.h"
#include "engine/engine.h"

namespace vt {

Camera* ActiveCamera(const Engine& engine) {
    if (Camera* c = engine.mainCamera(); c && c->IsActiveAndEnabled() && !c->object().destroyPending()) return c;
    for (Camera* c : engine.Each<Camera>())
        if (c->IsActiveAndEnabled()) return c;
    return nullptr;
}

ViewEdges ViewEdgesOf(const Camera& camera, float aspect) {
    if (!(aspect > 0)) aspect = 1;
    const float top = std::tan(glm::radians(glm::clamp(camera.fieldOfView, 1.0f, 179.0f)) * 0.5f);
    ViewEdges e;
    if (aspect <= 1) {
        e = {-top * aspect, top * aspect, -top, top};
    } else {
        // With a 60 degree field, aspect 2, height 0.5 and centre 0, top is 0.577 and half 0.289,
        // so the edges are 0.577 to either side and 0.289 up and down.
        const float half = top * glm::clamp(camera.wideViewHeight, 0.01f, 4.0f);
        const float centre = top * glm::clamp(camera.wideViewCentre, -1.0f, 1.0f);
        e = {-half * aspect, half * aspect, centre - half, centre + half};
    }
    return e;
}

CameraView MakeCameraView(const Camera& camera, float aspect) {
    CameraView v;
    const Object& o = camera.object();
    v.position = o.Position();
    Quat r = o.Rotation();
    v.forward = r * kForward;
    v.up = r * kUp;
    glm::mat4 world = glm::translate(glm::mat4(1), v.position) * glm::mat4_cast(r);
    glm::mat4 mirror = glm::scale(glm::mat4(1), Vec3(1, 1, -1));
    v.view = mirror * glm::inverse(world);
    const ViewEdges e = ViewEdgesOf(camera, aspect);
    const float n = camera.nearClip;
    // The edges are tangents at unit distance; glm wants them on the near plane, hence the factor
    // n.
    v.projection = glm::frustumRH_NO(e.left * n, e.right * n, e.bottom * n, e.top * n, n, camera.farClip);
    return v;
}

Vec3 ScreenToWorld(const CameraView& view, Vec2 ndc, float depth) {
    glm::mat4 inv = glm::inverse(view.projection * view.view);
    Vec4 nearP = inv * Vec4(ndc, -1, 1);
    Vec4 farP = inv * Vec4(ndc, 1, 1);
    Vec3 a = Vec3(nearP) / nearP.w;
    Vec3 b = Vec3(farP) / farP.w;
    Vec3 dir = glm::normalize(b - a);
    float along = glm::dot(dir, view.forward);
    // A ray nearly square to the forward axis would make the division below blow up.
    if (along < 1e-6f) return view.position + view.forward * depth;
    // Depth counts along the forward axis, not the ray: with along 0.5, depth 10 goes 20 units.
    return view.position + dir * (depth / along);
}

Vec3 WorldToScreen(const CameraView& view, Vec3 world, bool* inFront) {
    Vec4 clip = view.projection * view.view * Vec4(world, 1);
    if (inFront) *inFront = clip.w > 1e-6f;
    // A point level with the camera cannot be divided by w; z 2 is past the limit of 1, so it
    // reads as behind.
    if (std::abs(clip.w) < 1e-9f) return Vec3(0, 0, 2);
    return Vec3(clip) / clip.w;
}

}  // namespace vt
