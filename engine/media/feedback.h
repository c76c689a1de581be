#pragma once
// What the screen does to make a moment felt, worked out from the engine's
// state without GL: the shake of the view after an impact, the flash over the
// screen, and how far slow motion has tinted the picture. All presentation:
// none of it feeds back into the game, and the comfort settings switch it off.

#include "engine/camera_view.h"
#include "engine/math.h"

namespace vt {
class Engine;
}

namespace vt::media {

// The offset of the camera for this frame (zero when no impact is shaking,
// or when camera shake is off or motion reduced).
Vec3 ShakeOffset(const Engine& engine, const CameraView& view);
// `view` moved by `offset` (the picture shifts, nothing else changes).
CameraView ShiftedView(const CameraView& view, Vec3 offset);

// The colour over the whole screen now, its alpha 0 when nothing flashes
// (always with flashing reduced).
Color FlashColor(const Engine& engine);

// Eases toward 1 while time runs slow (a time scale above 0 and below 0.5)
// and back toward 0 otherwise, over about a fifth of a real second.
class SlowMotionLook {
public:
    float Update(const Engine& engine);
    float amount() const { return amount_; }

private:
    float amount_ = 0;
    double lastRealTime_ = -1;
};

}  // namespace vt::media
