// Chainsaw, timber saw and its switch, spinning axe, bumper, gate and the
// key-tutorial arrow.

#include <string>

#include "engine/engine.h"
#include "game/saved_keys.h"
#include "obstacles/obstacle.h"
#include "player/player.h"

using vt::Vec3;

namespace {
float Dtf() { return static_cast<float>(vt::Dt()); }
}  // namespace

void Obstacle::ChainsawBlock() {
    const float angle = speedObstacle * Dtf();
    vt::Object& a = *transformOfTheChainsawA;
    vt::Object& b = *transformOfTheChainsawB;
    const vt::Quat spin = vt::AngleAxis(angle, vt::kRight);
    a.SetLocalRotation(a.localRotation() * spin);
    b.SetLocalRotation(b.localRotation() * spin);
    // Only the sign of radiusChainsawDegree matters: the axis is normalised.
    float axisX = 0;
    if (defaultChainsawMode) axisX = -radiusChainsawDegree;
    else if (changeChainsawMode) axisX = radiusChainsawDegree;
    else return;
    // An orbit about the pivot's current position: the blade's position and
    // orientation turn together (as Object::RotateAround, with one rotation
    // for both blades).
    const vt::Quat orbit = vt::AngleAxis(angle, Vec3{axisX, 0, 0});
    const Vec3 pivot = transformOfTheChainsawLeft->Position();
    for (vt::Object* blade : {&a, &b}) {
        blade->SetPosition(pivot + orbit * (blade->Position() - pivot));
        blade->SetRotation(orbit * blade->Rotation());
    }
}

void Obstacle::SawBlock() {
    vt::Object& saw = *sawTransform;
    TurnAbout(saw, vt::kUp, rotationSpeed * Dtf());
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
    if (vt::Object* arrow = arrowObjectActive.get()) {
        arrow->SetActive(keys::TextIs(keys::kSawTutorial, ""));
    }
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

void Obstacle::SpinningAxeBlock() { TurnAbout(*spinningAxeTransform, vt::kUp, rotationSpeed * Dtf()); }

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
    if (vt::Object* arrow = arrowObjectActive.get()) {
        arrow->SetActive(keys::TextIs(keys::kKeyTutorial, ""));
    }
}
