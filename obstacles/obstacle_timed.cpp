// Obstacles on a clock: the trap door, the pressed hammer and the electric henge.
// Their movements are timed sequences that the clock starts; the blocks move
// the parts while a movement flag is set.

#include <string>

#include "engine/engine.h"
#include "game/saved_keys.h"
#include "obstacles/obstacle.h"

using vt::Vec3;

namespace {
float Dtf() { return static_cast<float>(vt::Dt()); }
}  // namespace

// --- trap door ---------------------------------------------------------------------

void Obstacle::TrapDoorBlock() {
    // The clock runs on during a leaf movement: open at T, close at 2T, open at 3T.
    if (trapDoorState == TrapDoorState::Open) {
        // The state names the next movement and changes only when the running sequence ends, 0.3
        // seconds after its start. An interval shorter than that would start the same movement
        // again before the change.
        if (startTimerTrapDoorInterval >= trapDoorInterval) {
            startTimerTrapDoorInterval = 0;
            StartSequence(TrapDoorOpenAction());
        } else {
            startTimerTrapDoorInterval += Dtf();
        }
    }
    if (trapDoorState == TrapDoorState::Close) {
        // With an interval of 2, opening starts at 2 s and the state turns to Close at about 2.3 s
        // with 0.3 already on the clock, so closing starts at about 4 s.
        if (startTimerTrapDoorInterval >= trapDoorInterval) {
            startTimerTrapDoorInterval = 0;
            StartSequence(TrapDoorCloseAction());
        } else {
            startTimerTrapDoorInterval += Dtf();
        }
    }
    // A leaf moves for as long as the flag is up, so it travels about 0.3 times speedObstacle: 0.6
    // units at a speed of 2. Changing the speed or the wait in the sequences changes the width of
    // the gap.
    const float step = speedObstacle * Dtf();
    if (trapDoorOpenAction) {
        rightDoorTransform->Translate(vt::kRight * step);
        leftDoorTransform->Translate(-vt::kRight * step);
    }
    if (trapDoorCloseAction) {
        rightDoorTransform->Translate(-vt::kRight * step);
        leftDoorTransform->Translate(vt::kRight * step);
    }
}

// The lethal volume is on from the start of an opening to the end of the
// following closing.
vt::Sequence Obstacle::TrapDoorOpenAction() {
    trapDoorOpenAction = true;
    if (thisColl) thisColl->SetEnabled(true);
    co_await vt::WaitSeconds(0.3);
    trapDoorOpenAction = false;
    trapDoorState = TrapDoorState::Close;
}

vt::Sequence Obstacle::TrapDoorCloseAction() {
    trapDoorCloseAction = true;
    co_await vt::WaitSeconds(0.3);
    if (thisColl) thisColl->SetEnabled(false);
    trapDoorCloseAction = false;
    trapDoorState = TrapDoorState::Open;
}

// --- pressed hammer ---------------------------------------------------------------------

void Obstacle::PressHammerBlock() {
    // The clock stands still while a stroke runs.
    const float pull = scopeFocus ? intervalOfPull : pressedHammerInterval;
    // With scopeFocus the two strokes have waits of their own, otherwise they share one. A full
    // cycle lasts pull + 0.3 + push + 0.3 seconds, so waits of 1 and 2 give about 3.6.
    const float push = scopeFocus ? intervalOfPush : pressedHammerInterval;
    if (pressHammerState == PressHammerState::Open) {
        // This test does not look at the movement flag, so both waits must be above 0: at 0 it
        // would pass in every frame of the stroke and start another sequence each time.
        if (pressedHammerStartTimer >= pull) {
            pressedHammerStartTimer = 0;
            StartSequence(scopeFocus ? PressedHammerCustom() : PressedHammer());
        } else if (!pressedLongHammerMove) {
            pressedHammerStartTimer += Dtf();
        }
    }
    if (pressHammerState == PressHammerState::Close) {
        if (pressedHammerStartTimer >= push) {
            pressedHammerStartTimer = 0;
            StartSequence(scopeFocus ? PressedHammerCustom2() : PressedHammer_2());
        } else if (!pressedLongHammerMoveLeft) {
            pressedHammerStartTimer += Dtf();
        }
    }
    const float step = speedObstacle * Dtf();
    if (pressedLongHammerMove) pressedHammerTransform->Translate(vt::kRight * step);
    if (pressedLongHammerMoveLeft) pressedHammerTransform->Translate(-vt::kRight * step);
}

vt::Sequence Obstacle::PressedHammer() {
    pressedLongHammerMove = true;
    co_await vt::WaitSeconds(0.3);
    pressedLongHammerMove = false;
    pressHammerState = PressHammerState::Close;
}

vt::Sequence Obstacle::PressedHammer_2() {
    pressedLongHammerMoveLeft = true;
    co_await vt::WaitSeconds(0.3);
    pressedLongHammerMoveLeft = false;
    pressHammerState = PressHammerState::Open;
}

// Runs the same stroke as PressedHammer, also for 0.3 seconds; what scopeFocus changes is the wait
// before it, chosen in PressHammerBlock.
vt::Sequence Obstacle::PressedHammerCustom() {
    pressedLongHammerMove = true;
    co_await vt::WaitSeconds(0.3);
    pressedLongHammerMove = false;
    pressHammerState = PressHammerState::Close;
}

vt::Sequence Obstacle::PressedHammerCustom2() {
    pressedLongHammerMoveLeft = true;
    co_await vt::WaitSeconds(0.3);
    pressedLongHammerMoveLeft = false;
    pressHammerState = PressHammerState::Open;
}

// --- electric henge ---------------------------------------------------------------------

namespace {
// Holds one pair's fields as pointers to members, so that one constant table serves every Obstacle
// and the loops resolve it through this.
struct ArcPair {
    vt::ObjectRef Obstacle::*leftPost;
    vt::ObjectRef Obstacle::*rightPost;
    vt::ObjectRef Obstacle::*meeting;
    vt::ObjectRef Obstacle::*leftEnd;
    vt::ObjectRef Obstacle::*rightEnd;
    vt::ObjectRef Obstacle::*leftArc;
    vt::ObjectRef Obstacle::*rightArc;
};

// Middle, top, bottom: the order in which every step treats them.
constexpr ArcPair kArcPairs[] = {
    {&Obstacle::sourceElectricLeftTransform, &Obstacle::sourceElectricRightTransform, &Obstacle::centerTransformObject,
     &Obstacle::targetElectricHuman, &Obstacle::targetElectricHuman2, &Obstacle::lightningObjectWhoDissapear,
     &Obstacle::lightningObject2WhoDissapear},
    {&Obstacle::sourceElectricLeftTransformTop, &Obstacle::sourceElectricRightTransformTop,
     &Obstacle::centerTransformObjectTop, &Obstacle::targetElectricHumanTop, &Obstacle::targetElectricHuman2Top,
     &Obstacle::lightningObjectWhoDissapearTop, &Obstacle::lightningObject2WhoDissapearTop},
    {&Obstacle::sourceElectricLeftTransformBottom, &Obstacle::sourceElectricRightTransformBottom,
     &Obstacle::centerTransformObjectBottom, &Obstacle::targetElectricHumanBottom,
     &Obstacle::targetElectricHuman2Bottom, &Obstacle::lightningObjectWhoDissapearBottom,
     &Obstacle::lightningObject2WhoDissapearBottom},
};
}  // namespace

// Once awake, runs either the on step or the off step in each frame; the frame that ends a phase
// already runs the other phase's step. hengeConditionElectric is a latch: once set, it keeps the
// henge running even if the stored key is gone.
void Obstacle::ElectricHengeBlock() {
    // Dormant until play has been started once ("homescreen" stored).
    if (keys::Has(keys::kHomeScreen)) hengeConditionElectric = true;
    else if (!hengeConditionElectric) return;

    if (electricity == Electricity::Visible) {
        if (startTimerElectric >= intervalTimerElectricOn) {
            startTimerElectric = 0;
            electricity = Electricity::Unvisible;
            ElectricOffStep();
        } else {
            startTimerElectric += Dtf();
            ElectricOnStep();
        }
    } else if (electricity == Electricity::Unvisible) {
        if (startTimerElectric >= intervalTimerElectricOff) {
            startTimerElectric = 0;
            electricity = Electricity::Visible;
            ElectricOnStep();
        } else {
            startTimerElectric += Dtf();
            ElectricOffStep();
        }
    } else {
        // In any other state the henge is held off and the timer does not advance.
        ElectricOffStep();
    }
}

// Arcs grow from both posts toward the meeting point; the henge turns lethal
// when the middle pair's left end arrives there. A pair whose left end has
// arrived shows one arc from post to post.
void Obstacle::ElectricOnStep() {
    // Nothing in this method switches the collider off, so it stays on after the left end has left
    // the meeting point, until ElectricOffStep runs.
    if (vt::Distance(targetElectricHuman->Position(), centerTransformObject->Position()) <= 0.1f)
        electricColl->SetEnabled(true);
    const float step = speedObstacle * Dtf();
    for (const ArcPair& pair : kArcPairs) {
        vt::Object& leftEnd = *(this->*pair.leftEnd);
        const Vec3 meet = (this->*pair.meeting)->Position();
        // Arrival is judged by x alone, so the left post must have a smaller x than the meeting
        // point and the right post must not. With posts at x -2 and 2, meeting at 0 and speed 4,
        // the end arrives after about 0.5 s; it is then put at 2, and as 2 < 0 is false, the other
        // branch runs for the rest of the phase.
        if (leftEnd.Position().x < meet.x) {
            (this->*pair.leftArc)->SetActive(true);
            (this->*pair.rightArc)->SetActive(true);
            leftEnd.SetPosition(vt::StepToward(leftEnd.Position(), meet, step));
            vt::Object& rightEnd = *(this->*pair.rightEnd);
            // The right end's own arrival is not tested: it stops being moved once the left end
            // has arrived, whatever distance it has left.
            rightEnd.SetPosition(vt::StepToward(rightEnd.Position(), meet, step));
        } else {
            (this->*pair.rightArc)->SetActive(false);
            leftEnd.SetPosition((this->*pair.rightPost)->Position());
        }
    }
}

void Obstacle::ElectricOffStep() {
    electricColl->SetEnabled(false);
    // The left end may be standing at the right post. Without this reset the x test in
    // ElectricOnStep would fail at once in the next on phase, and the full arc would appear
    // without growing.
    for (const ArcPair& pair : kArcPairs) {
        (this->*pair.leftEnd)->SetPosition((this->*pair.leftPost)->Position());
        (this->*pair.rightEnd)->SetPosition((this->*pair.rightPost)->Position());
    }
    for (const ArcPair& pair : kArcPairs) {
        (this->*pair.leftArc)->SetActive(false);
        (this->*pair.rightArc)->SetActive(false);
    }
}
