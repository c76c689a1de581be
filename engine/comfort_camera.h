#pragma once
// Reduced motion (comfort.reducedMotion) for the view the player is shown.
// The game's camera moves as the rules say (its position is part of them:
// the finish orbit ends by it), so only the picture changes: while the
// camera swings (turns faster than a slow pan frame after frame), the
// picture holds the view it had when the swing began, and cuts to the camera once the swing is over.
// Every move therefore ends on the rules' own camera, and no sweep is shown.
// A swing that would leave the held view too far behind cuts at once, so the
// picture never loses the scene for long.

#include "engine/camera_view.h"

namespace vt {

class ComfortCamera {
public:
    static constexpr float kSwingDegreesPerSecond = 30.0f;  // faster than this is a swing
    static constexpr double kSettleSeconds = 0.25;         // slower for this long: the swing is over
    static constexpr float kMostHeldDegrees = 100.0f;      // further from the held view: cut now
    static constexpr float kCutDegrees = 45.0f;            // a turn this large in one frame is a cut
    static constexpr float kCutDistance = 5.0f;            // and so is a jump this far

    // The view to draw, for the camera's own `view` at real time `realTime`.
    CameraView Present(const CameraView& view, double realTime, bool reducedMotion);
    bool holding() const { return holding_; }

private:
    bool started_ = false;
    bool holding_ = false;
    CameraView held_;
    CameraView lastShown_;
    Vec3 lastForward_{0, 0, 1};
    Vec3 lastPosition_{0};
    double lastTime_ = 0;
    double calmSince_ = 0;
    int fastFrames_ = 0;  // frames in a row that turned faster than a slow pan
};

// The angle in degrees between two directions.
float DegreesBetween(Vec3 a, Vec3 b);

}  // namespace vt
