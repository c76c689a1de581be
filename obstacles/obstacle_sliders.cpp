// Sliders: blocks that travel to and fro along x, z, the x/z diagonal or y.
// They are not clamped: a slider reverses in the frame in which it has
// reached or passed its bound, so it overshoots by up to one frame's step.

#include "engine/engine.h"
#include "obstacles/obstacle.h"

using vt::Vec3;

namespace {
float Step(const Obstacle& o) { return o.speedObstacle * static_cast<float>(o.direction) * static_cast<float>(vt::Dt()); }
}  // namespace

void Obstacle::RightModeBlock() {
    object().Translate(vt::kRight * Step(*this));
    float x = object().Position().x;
    if (direction >= 1 && x >= Limit) direction = -direction;
    else if (direction < 0 && x <= currentPosition.x) direction = -direction;
}

void Obstacle::LeftModeBlock() {
    object().Translate(-vt::kRight * Step(*this));
    float x = object().Position().x;
    if (direction >= 1 && x <= Limit) direction = -direction;
    else if (direction < 0 && x >= currentPosition.x) direction = -direction;
}

void Obstacle::MiddleLeftModeBlock() {
    object().Translate(-vt::kRight * Step(*this));
    float x = object().Position().x;
    if (direction >= 1 && x <= Limit) direction = -direction;
    else if (direction < 0 && x >= limit2) direction = -direction;
}

void Obstacle::MiddleRightModeBlock() {
    object().Translate(vt::kRight * Step(*this));
    float x = object().Position().x;
    if (direction >= 1 && x >= limit2) direction = -direction;
    else if (direction < 0 && x <= Limit) direction = -direction;
}

// Both axes get the full step, so the slider runs on past the nearer of its
// two bounds and turns only at the farther one.
void Obstacle::DiagonalRightDownBlock() {
    object().Translate(vt::kRight * Step(*this));
    object().Translate(-vt::kForward * Step(*this));
    Vec3 p = object().Position();
    if (direction >= 1 && p.x >= Limit && p.z <= limitDown) direction = -direction;
    else if (direction < 0 && p.x <= currentPosition.x && p.z >= currentPosition.z) direction = -direction;
}

void Obstacle::DiagonalLeftDownBlock() {
    object().Translate(-vt::kRight * Step(*this));
    object().Translate(-vt::kForward * Step(*this));
    Vec3 p = object().Position();
    if (direction >= 1 && p.x <= Limit && p.z <= limitDown) direction = -direction;
    else if (direction < 0 && p.x >= currentPosition.x && p.z >= currentPosition.z) direction = -direction;
}

void Obstacle::ForwardAndBackwardBlock() {
    object().Translate(vt::kForward * Step(*this));
    float z = object().Position().z;
    if (direction >= 1 && z >= limitUp) direction = -direction;
    else if (direction < 0 && z <= limitDown) direction = -direction;
}

void Obstacle::BackwardAndForwardBlock() {
    object().Translate(-vt::kForward * Step(*this));
    float z = object().Position().z;
    if (direction >= 1 && z <= limitDown) direction = -direction;
    else if (direction < 0 && z >= limitUp) direction = -direction;
}

// Vertical sliders pause at each end; the pause flags keep a second pause
// from starting while the slider stands at its bound.
void Obstacle::UpDownBlock() {
    object().Translate(-vt::kUp * Step(*this));
    float y = object().Position().y;
    if (y <= limitDown && direction >= 1) {
        stateUpDown = StateUpDown::Up;
        if (!logic.upAtt) {
            logic.upAtt = true;
            StartSequence(WaitUp());
        }
    } else if (y >= limitUp && direction < 0) {
        stateUpDown = StateUpDown::Down;
        if (!logic.downAtt) {
            logic.downAtt = true;
            StartSequence(WaitDown());
        }
    }
}

void Obstacle::DownUpBlock() {
    object().Translate(vt::kUp * Step(*this));
    if (object().Position().y >= limitUp && direction >= 1) {
        stateUpDown = StateUpDown::Down;
        if (!logic.downAtt) {
            logic.downAtt = true;
            StartSequence(WaitDown());
        }
    }
    if (object().Position().y <= limitDown && direction < 0) {
        stateUpDown = StateUpDown::Up;
        if (!logic.upAtt) {
            logic.upAtt = true;
            StartSequence(WaitUp());
        }
    }
}

// The speed after a pause is the one saved at creation, so a doubled
// vertical slider runs doubled only until its first pause.
vt::Sequence Obstacle::WaitUp() {
    speedObstacle = 0;
    co_await vt::WaitSeconds(0.5);
    speedObstacle = logic.startSpeedSaved;
    direction = -direction;
    logic.downAtt = false;
    logic.upAtt = false;
}

vt::Sequence Obstacle::WaitDown() {
    speedObstacle = 0;
    co_await vt::WaitSeconds(0.5);
    speedObstacle = logic.startSpeedSaved;
    direction = -direction;
    logic.downAtt = false;
    logic.upAtt = false;
}
