#include "engine/comfort_camera.h"

#include <algorithm>
#include <cmath>

#include <glm/glm.hpp>

namespace vt {

float DegreesBetween(Vec3 a, Vec3 b) {
    float la = glm::length(a), lb = glm::length(b);
    if (la < 1e-6f || lb < 1e-6f) return 0;
    return glm::degrees(std::acos(std::clamp(glm::dot(a, b) / (la * lb), -1.0f, 1.0f)));
}

CameraView ComfortCamera::Present(const CameraView& view, double realTime, bool reducedMotion) {
    if (!reducedMotion || !started_) {
        started_ = reducedMotion;
        holding_ = false;
        lastForward_ = view.forward;
        lastPosition_ = view.position;
        lastTime_ = calmSince_ = realTime;
        lastShown_ = view;
        return view;
    }
    double dt = realTime - lastTime_;
    float turned = DegreesBetween(lastForward_, view.forward);
    float moved = glm::length(view.position - lastPosition_);
    lastForward_ = view.forward;
    lastPosition_ = view.position;
    lastTime_ = realTime;
    if (dt <= 0) return holding_ ? held_ : view;  // no time has passed: nothing new to judge
    if (turned > kCutDegrees || moved > kCutDistance) {
        // the camera jumped (a scene load, a new shot): a cut, shown as one
        holding_ = false;
        lastShown_ = view;
        return view;
    }
    // a swing turns fast frame after frame; one fast frame alone is a cut
    bool fast = turned / static_cast<float>(dt) > kSwingDegreesPerSecond;
    fastFrames_ = fast ? fastFrames_ + 1 : 0;
    bool swinging = fastFrames_ >= 2;
    if (swinging) {
        if (!holding_) {
            holding_ = true;
            // the view as last shown, one frame into the swing
            held_ = lastShown_;
        }
        calmSince_ = realTime;
    } else if (holding_ && !fast && realTime - calmSince_ >= kSettleSeconds) {
        holding_ = false;  // the swing is over: cut to where the rules put the camera
    }
    if (holding_ && DegreesBetween(held_.forward, view.forward) > kMostHeldDegrees) held_ = view;
    if (holding_) {
        held_.projection = view.projection;  // the window's shape may have changed
        lastShown_ = held_;
        return held_;
    }
    lastShown_ = view;
    return view;
}

}  // namespace vt
