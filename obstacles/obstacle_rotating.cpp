// Windmills, shuriken and the swing hammer: obstacles that only turn in place.

#include "engine/engine.h"
#include "game/manager.h"
#include "obstacles/obstacle.h"

namespace {
float Dtf() { return static_cast<float>(vt::Dt()); }
}  // namespace

void Obstacle::RotatingBlock() {
    float s = windmillUpgradedVersionMode ? rotationSpeed : speedObstacle;
    TurnAbout(object(), vt::kUp, -s * Dtf());
}

void Obstacle::RotatingViceVersaBlock() {
    float s = windmillUpgradedVersionMode ? rotationSpeed : speedObstacle;
    TurnAbout(object(), vt::kUp, s * Dtf());
}

void Obstacle::ShurikenBlock() { TurnAbout(object(), vt::kUp, -shurikenSpeed * Dtf()); }

void Obstacle::SwingHammerBlock() {
    Manager* m = manager.get();
    if (!m) return;
    if (vt::Object* shade = m->shadingHomeScreen.get(); shade && shade->ActiveInHierarchy()) return;
    const bool normal = m->motionState == Manager::MotionState::Normal;

    if (physcsMode) {
        // The first slow frame arms the stop, the next one zeroes the speed;
        // nothing clears limitBeforeSlow, so this happens once per life.
        if (afterSlow) {
            speedObstacle = 0;
            afterSlow = false;
            limitBeforeSlow = true;
        }
        if (m->motionState == Manager::MotionState::Slow && !limitBeforeSlow) {
            afterSlow = true;
            limitBeforeSlow = true;
        }
        // Fixed dt once per rendered frame: the swing is tied to the frame
        // rate and not slowed by the time scale.
        TurnAbout(object(), vt::kForward, speedObstacle * static_cast<float>(vt::FixedDt()));
        const float s = speedObstacle;
        const float z = vt::ToEulerZ(object().Rotation());
        if (s == 0) swingHammeEnumr = swingHammeEnumr == SwingHammer::First ? SwingHammer::Second : SwingHammer::First;
        if (s >= 0) {
            if (normal) speedObstacle += z >= 90 ? -swingingHammerAttSpeed : swingingHammerAttSpeed;
        } else {
            const bool lowerHalf = z >= 90 && z < 270;
            if (normal) {
                speedObstacle += lowerHalf ? -swingingHammerAttSpeed : swingingHammerAttSpeed;
            } else {
                speedObstacle = swingHammeEnumr == SwingHammer::Second ? -5.0f : 5.0f;
                speedObstacle += lowerHalf ? -swingingHammerAttSpeed / 3 : swingingHammerAttSpeed / 3;
            }
        }
    }

    if (constantMode) {
        TurnAbout(object(), vt::kForward, Dtf() * speedObstacle * static_cast<float>(directionSwing));
        const float z = vt::ToEulerZ(object().Rotation());
        if (swingHammeEnumr == SwingHammer::First) {
            if (z >= 180) swingHammeEnumr = SwingHammer::Second;
            if (z <= 10) {
                swingHammeEnumr = SwingHammer::First;
                if (directionSwing == -1) directionSwing = 1;
                return;
            }
        }
        if (swingHammeEnumr == SwingHammer::Second && z >= 10) {
            swingHammeEnumr = SwingHammer::First;
            if (directionSwing == 1) directionSwing = -1;
        }
    }
}

// A half turn about the hammer's own z axis, speeding up toward 200 degrees
// per frame; only scene events start it.
vt::Sequence Obstacle::SwingHammerRotation() {
    vt::Object& self = object();
    const vt::Quat target = self.localRotation() * vt::AngleAxis(180, vt::kForward);
    float turned = 0;
    do {
        self.SetLocalRotation(vt::RotateStepToward(self.localRotation(), target, speedObstacle));
        turned += speedObstacle;
        speedObstacle = vt::Blend(speedObstacle, 200.0f, 0.3f);
        co_await vt::NextFrame();
    } while (turned <= 180);
}

void Obstacle::StartSwingHammerRotation() { StartSequence(SwingHammerRotation()); }
