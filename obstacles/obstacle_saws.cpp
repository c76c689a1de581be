// Chainsaw, timber saw and its switch, spinning axe, bumper, gate and the
// key-tutorial arrow.

#include "engine/engine.h"
#include "obstacles/obstacle.h"
#include "player/player.h"

using vt::Vec3;

namespace {
float Dtf() { return static_cast<float>(vt::Dt()); }
}  // namespace

void Obstacle::ChainsawBlock() {
    const float angle = speedObstacle * Dtf();
    transformOfTheChainsawA->Rotate({angle, 0, 0});
    transformOfTheChainsawB->Rotate({angle, 0, 0});
    // Only the sign of radiusChainsawDegree matters: the axis is normalised.
    float axisX = 0;
    if (defaultChainsawMode) axisX = -radiusChainsawDegree;
    else if (changeChainsawMode) axisX = radiusChainsawDegree;
    else return;
    const Vec3 axis{axisX, 0, 0};
    transformOfTheChainsawA->RotateAround(transformOfTheChainsawLeft->Position(), axis, angle);
    transformOfTheChainsawB->RotateAround(transformOfTheChainsawLeft->Position(), axis, angle);
}

void Obstacle::SawBlock() {
    vt::Object& saw = *sawTransform;
    saw.Rotate({0, rotationSpeed * Dtf(), 0});
    if (!movingStateConditionSaw) return;
    const float step = static_cast<float>(direction) * speedObstacle * Dtf();
    const float leftX = transformOfTheLeftLimitSaw->Position().x;
    const float rightX = transformOfTheRightLimitSaw->Position().x;
    if (goLeft) {
        saw.Translate(-vt::kRight * step);
        if (saw.Position().x <= leftX && direction >= 1) direction = -direction;
        if (saw.Position().x >= rightX && direction < 0) direction = -direction;
    }
    if (goRight) {
        saw.Translate(vt::kRight * step);
        if (saw.Position().x >= rightX && direction >= 1) direction = -direction;
        if (saw.Position().x <= leftX && direction < 0) direction = -direction;
    }
}

// Each run-in toggles the saw between stopped and 5 units per second,
// whatever its scene speed was, and flips the lever.
void Obstacle::SwitchBlock() {
    if (vt::Object* arrow = arrowObjectActive.get()) arrow->SetActive(vt::Store().GetString("sawtutorial").empty());
    vt::Object& lever = *switchTransform;
    const Vec3 p = lever.localPosition();
    if (switchEnumeration == SwitchEnumeration::Up) lever.SetLocalPosition({p.x, upLimitSwitch, p.z});
    else if (switchEnumeration == SwitchEnumeration::Down) lever.SetLocalPosition({p.x, downLimitSwitch, p.z});
    if (!switchHit) return;
    switchHit = false;
    if (Obstacle* saw = obstacleSawTarget.get()) saw->speedObstacle = saw->speedObstacle > 0 ? 0.0f : 5.0f;
    if (switchEnumeration == SwitchEnumeration::Up) switchEnumeration = SwitchEnumeration::Down;
    else if (switchEnumeration == SwitchEnumeration::Down) switchEnumeration = SwitchEnumeration::Up;
}

void Obstacle::SpinningAxeBlock() { spinningAxeTransform->Rotate({0, rotationSpeed * Dtf(), 0}); }

void Obstacle::StartSpinningAxeRotation() {}

// The touch flag is shared: one bumper contact raises every bumper's plate.
void Obstacle::BumperBlock() {
    if (!Player::bumperPlayerTouch) return;
    vt::Object& plate = *bumperTransform;
    const Vec3 p = plate.localPosition();
    plate.SetLocalPosition(vt::StepToward(p, Vec3{p.x, upBumperLocationY, p.z}, speedObstacle * Dtf()));
}

// The first gate to run its pass after a key contact consumes it; every gate
// shares the one key count.
void Obstacle::GateBlock() {
    if (gateStateEnumeration == GateStateEnumeration::Open) SetWorldY(*gateTransform, upLimitGate);
    else if (gateStateEnumeration == GateStateEnumeration::Close) SetWorldY(*gateTransform, downLimitGate);
    if (!Player::keyTouch) return;
    Player::keyTouch = false;
    if (currentKeyTotalTouch >= KeyTotal) {
        currentKeyTotalTouch = 0;
        gateStateEnumeration = gateStateEnumeration == GateStateEnumeration::Open ? GateStateEnumeration::Close
                                                                                  : GateStateEnumeration::Open;
    }
}

void Obstacle::KeyThisManager() {
    if (!keyTutorial) return;
    if (vt::Object* arrow = arrowObjectActive.get()) arrow->SetActive(vt::Store().GetString("keytutorial").empty());
}
