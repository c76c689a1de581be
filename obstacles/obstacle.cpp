/*
 * Moves and colours one obstacle according to the kind flags stored with it. Loading fills the
 * fields and refuses a kind whose references are missing. The first frame turns the stored travel
 * distances into world limits, looks up the renderer, the player and the manager, and then puts
 * saws, gates and upgraded vertical obstacles at their start places. After each frame one pass
 * calls the motion blocks of the set kinds, then updates the colour and calls the remaining
 * managers. A few static fields are shared by all obstacles and are cleared at start-up.
 */
#include "obstacles/obstacle.h"

#include <string>
#include <utility>
#include <vector>

#include "engine/engine.h"
#include "engine/process_state.h"
#include "game/manager.h"

using vt::Vec3;

void Obstacle::ColorAttribute::DescribeFields(vt::FieldTable<ColorAttribute>& t) {
    t.Field("colorRed", &ColorAttribute::colorRed);
    t.Field("colorBlue", &ColorAttribute::colorBlue);
    t.Field("colorYellow", &ColorAttribute::colorYellow);
    t.Field("colorGreen", &ColorAttribute::colorGreen);
}

void Obstacle::Logic::DescribeFields(vt::FieldTable<Logic>& t) {
    // OnCreate stores speedObstacle over this one, so it follows the obstacle's speed at creation.
    t.Field("startSpeedSaved", &Logic::startSpeedSaved);
    t.Field("upAtt", &Logic::upAtt);
    t.Field("downAtt", &Logic::downAtt);
    t.Field("runtTimeObject", &Logic::runtTimeObject);
}

namespace {

// The references each kind uses, so that content that selects a kind
// without wiring it is refused at load instead of failing in play.
struct KindNeeds {
    // A pointer to member, so that one table serves every obstacle: the check reads the flag as
    // o.*flag on the obstacle at hand.
    bool Obstacle::*flag;
    const char* kind;
    // Pairs the field name used in the error text with the member to test. Only vt::ObjectRef
    // members fit this type, so references that are not in the table are tested by hand in
    // CheckKindReferences.
    std::vector<std::pair<const char*, vt::ObjectRef Obstacle::*>> nodes;
};

const std::vector<KindNeeds>& KindReferences() {
    // Built on the first call and kept for the rest of the run, so loading many obstacles does not
    // rebuild the table.
    static const std::vector<KindNeeds> needs = {
        {&Obstacle::trapDoor, "trapDoor",
         {{"leftDoorTransform", &Obstacle::leftDoorTransform}, {"rightDoorTransform", &Obstacle::rightDoorTransform}}},
        {&Obstacle::pressHammer, "pressHammer", {{"pressedHammerTransform", &Obstacle::pressedHammerTransform}}},
        {&Obstacle::rotatingChainsaw, "rotatingChainsaw",
         {{"transformOfTheChainsawLeft", &Obstacle::transformOfTheChainsawLeft},
          {"transformOfTheChainsawA", &Obstacle::transformOfTheChainsawA},
          {"transformOfTheChainsawB", &Obstacle::transformOfTheChainsawB}}},
        {&Obstacle::electricHenge, "electricHenge",
         {{"targetElectricHuman", &Obstacle::targetElectricHuman},
          {"targetElectricHuman2", &Obstacle::targetElectricHuman2},
          {"lightningObjectWhoDissapear", &Obstacle::lightningObjectWhoDissapear},
          {"lightningObject2WhoDissapear", &Obstacle::lightningObject2WhoDissapear},
          {"centerTransformObject", &Obstacle::centerTransformObject},
          {"sourceElectricRightTransform", &Obstacle::sourceElectricRightTransform},
          {"sourceElectricLeftTransform", &Obstacle::sourceElectricLeftTransform},
          {"targetElectricHumanTop", &Obstacle::targetElectricHumanTop},
          {"targetElectricHuman2Top", &Obstacle::targetElectricHuman2Top},
          {"lightningObjectWhoDissapearTop", &Obstacle::lightningObjectWhoDissapearTop},
          {"lightningObject2WhoDissapearTop", &Obstacle::lightningObject2WhoDissapearTop},
          {"centerTransformObjectTop", &Obstacle::centerTransformObjectTop},
          {"sourceElectricRightTransformTop", &Obstacle::sourceElectricRightTransformTop},
          {"sourceElectricLeftTransformTop", &Obstacle::sourceElectricLeftTransformTop},
          {"targetElectricHumanBottom", &Obstacle::targetElectricHumanBottom},
          {"targetElectricHuman2Bottom", &Obstacle::targetElectricHuman2Bottom},
          {"lightningObjectWhoDissapearBottom", &Obstacle::lightningObjectWhoDissapearBottom},
          {"lightningObject2WhoDissapearBottom", &Obstacle::lightningObject2WhoDissapearBottom},
          {"centerTransformObjectBottom", &Obstacle::centerTransformObjectBottom},
          {"sourceElectricRightTransformBottom", &Obstacle::sourceElectricRightTransformBottom},
          {"sourceElectricLeftTransformBottom", &Obstacle::sourceElectricLeftTransformBottom}}},
        {&Obstacle::sawMode, "sawMode",
         {{"sawTransform", &Obstacle::sawTransform},
          {"transformOfTheLeftLimitSaw", &Obstacle::transformOfTheLeftLimitSaw},
          {"transformOfTheRightLimitSaw", &Obstacle::transformOfTheRightLimitSaw}}},
        {&Obstacle::switchConditon, "switchConditon", {{"switchTransform", &Obstacle::switchTransform}}},
        {&Obstacle::spinningAxe, "spinningAxe", {{"spinningAxeTransform", &Obstacle::spinningAxeTransform}}},
        {&Obstacle::bumperSmash, "bumperSmash", {{"bumperTransform", &Obstacle::bumperTransform}}},
        {&Obstacle::gateCondition, "gateCondition", {{"gateTransform", &Obstacle::gateTransform}}},
        {&Obstacle::keyTutorial, "keyTutorial", {{"arrowObjectActive", &Obstacle::arrowObjectActive}}},
    };
    return needs;
}

// Tests every set kind and does not return at the first gap. An electricHenge with nothing wired
// comes to 22 errors: 21 nodes from the table and electricColl.
void CheckKindReferences(const Obstacle& o, vt::LoadContext& ctx) {
    for (const KindNeeds& k : KindReferences()) {
        // A kind that is not selected may leave its references empty. A new kind that dereferences
        // a node needs a row in the table, or an unwired one gets through to play.
        if (!(o.*k.flag)) continue;
        for (const auto& [name, member] : k.nodes)
            if (!(o.*member)) vt::FieldError(ctx, name, std::string("missing reference: ") + k.kind + " needs it");
    }
    if (o.electricHenge && !o.electricColl) vt::FieldError(ctx, "electricColl", "missing reference: electricHenge needs it");
    if (o.switchConditon && !o.obstacleSawTarget)
        vt::FieldError(ctx, "obstacleSawTarget", "missing reference: switchConditon needs the saw it drives");
    // Looks on the object itself and not at the thisColl field, because SetLimitPosition fills
    // thisColl from this same lookup at start-up.
    if (o.trapDoor && !o.object().Get<vt::ContactVolume>())
        vt::FieldError(ctx, "trapDoor", "a trap door needs a ContactVolume on its own object");
}

}  // namespace

// CheckKindReferences reports errors under these same strings, so a field renamed here must be
// renamed in the table above as well.
void Obstacle::DescribeFields(vt::FieldTable<Obstacle>& t) {
    t.Field("transformObject", &Obstacle::transformObject);
    // Whatever is loaded here is replaced by the object's world position when SetLimitPosition
    // runs.
    t.Field("currentPosition", &Obstacle::currentPosition);
    // Limit, limit2, limitUp and limitDown are results as well as fields: SetLimitPosition
    // overwrites those that the set modes use, and a loaded value stays only where no set mode
    // writes it.
    t.Field("Limit", &Obstacle::Limit);
    t.Field("limit2", &Obstacle::limit2);
    t.Field("limitUp", &Obstacle::limitUp);
    t.Field("limitDown", &Obstacle::limitDown);
    t.Field("speedObstacle", &Obstacle::speedObstacle);
    t.Field("rotationSpeed", &Obstacle::rotationSpeed);
    t.Field("shurikenSpeed", &Obstacle::shurikenSpeed);
    t.Field("rightMode", &Obstacle::rightMode);
    t.Field("leftMode", &Obstacle::leftMode);
    t.Field("middleLeftMode", &Obstacle::middleLeftMode);
    t.Field("middleRightMode", &Obstacle::middleRightMode);
    t.Field("staticMode", &Obstacle::staticMode);
    t.Field("verticalObstacleUpgradeMode", &Obstacle::verticalObstacleUpgradeMode);
    t.Field("upVerticalPos", &Obstacle::upVerticalPos);
    t.Field("downVerticalPos", &Obstacle::downVerticalPos);
    t.Field("upDownMode", &Obstacle::upDownMode);
    t.Field("downUpMode", &Obstacle::downUpMode);
    t.Field("swingHammer", &Obstacle::swingHammer);
    t.Field("trapDoor", &Obstacle::trapDoor);
    t.Field("forwardAndBackward", &Obstacle::forwardAndBackward);
    t.Field("backwardAndForward", &Obstacle::backwardAndForward);
    t.Field("diagonalModeRightDown", &Obstacle::diagonalModeRightDown);
    t.Field("diagonalModeLeftDown", &Obstacle::diagonalModeLeftDown);
    t.Field("windmillUpgradedVersionMode", &Obstacle::windmillUpgradedVersionMode);
    t.Field("Rotating", &Obstacle::Rotating);
    t.Field("rotatingViceVersaObject", &Obstacle::rotatingViceVersaObject);
    t.Field("shurikenRotation", &Obstacle::shurikenRotation);
    t.Field("pressHammer", &Obstacle::pressHammer);
    t.Field("rotatingChainsaw", &Obstacle::rotatingChainsaw);
    t.Field("electricHenge", &Obstacle::electricHenge);
    // The first frame replaces the loaded manager, playerTransform and thisRend with the results
    // of its own lookups.
    t.Field("manager", &Obstacle::manager);
    t.Field("playerTransform", &Obstacle::playerTransform);
    t.Field("direction", &Obstacle::direction);
    t.Field("thisRend", &Obstacle::thisRend);
    // The four limit distances are offsets from the place where the obstacle stands, not world
    // coordinates. SetLimitPosition adds or subtracts them once, on the first frame.
    t.Field("rightLimit", &Obstacle::rightLimit);
    t.Field("leftLimit", &Obstacle::leftLimit);
    t.Field("forwardLimit", &Obstacle::forwardLimit);
    t.Field("backwardLimit", &Obstacle::backwardLimit);
    t.Field("knife", &Obstacle::knife);
    t.Field("increasingOperation", &Obstacle::increasingOperation);
    t.Field("currentEulerAngle", &Obstacle::currentEulerAngle);
    t.Field("afterSlow", &Obstacle::afterSlow);
    t.Field("limitBeforeSlow", &Obstacle::limitBeforeSlow);
    t.Field("rotatingHammer", &Obstacle::rotatingHammer);
    t.Field("changeRotation", &Obstacle::changeRotation);
    t.Field("startSpeedHammer", &Obstacle::startSpeedHammer);
    t.Field("directionSwing", &Obstacle::directionSwing);
    t.Field("swingingHammerAttSpeed", &Obstacle::swingingHammerAttSpeed);
    t.Field("constantMode", &Obstacle::constantMode);
    t.Field("physcsMode", &Obstacle::physcsMode);
    t.Field("leftDoorTransform", &Obstacle::leftDoorTransform);
    t.Field("rightDoorTransform", &Obstacle::rightDoorTransform);
    t.Field("trapDoorInterval", &Obstacle::trapDoorInterval);
    t.Field("startTimerTrapDoorInterval", &Obstacle::startTimerTrapDoorInterval);
    t.Field("thisColl", &Obstacle::thisColl);
    t.Field("trapDoorOpenAction", &Obstacle::trapDoorOpenAction);
    t.Field("trapDoorCloseAction", &Obstacle::trapDoorCloseAction);
    t.Field("pressedHammerTransform", &Obstacle::pressedHammerTransform);
    t.Field("pressedHammerInterval", &Obstacle::pressedHammerInterval);
    t.Field("pressedHammerStartTimer", &Obstacle::pressedHammerStartTimer);
    t.Field("pressedLongHammerMove", &Obstacle::pressedLongHammerMove);
    t.Field("pressedLongHammerMoveLeft", &Obstacle::pressedLongHammerMoveLeft);
    t.Field("scopeFocus", &Obstacle::scopeFocus);
    t.Field("intervalOfPush", &Obstacle::intervalOfPush);
    t.Field("intervalOfPull", &Obstacle::intervalOfPull);
    t.Field("transformOfTheChainsawLeft", &Obstacle::transformOfTheChainsawLeft);
    t.Field("transformOfTheChainsawA", &Obstacle::transformOfTheChainsawA);
    t.Field("transformOfTheChainsawB", &Obstacle::transformOfTheChainsawB);
    t.Field("defaultChainsawMode", &Obstacle::defaultChainsawMode);
    t.Field("changeChainsawMode", &Obstacle::changeChainsawMode);
    t.Field("radiusChainsawDegree", &Obstacle::radiusChainsawDegree);
    t.Field("startTimeElectricState", &Obstacle::startTimeElectricState);
    t.Field("hengeConditionElectric", &Obstacle::hengeConditionElectric);
    t.Field("startTimerElectric", &Obstacle::startTimerElectric);
    t.Field("intervalTimerElectricOn", &Obstacle::intervalTimerElectricOn);
    t.Field("intervalTimerElectricOff", &Obstacle::intervalTimerElectricOff);
    t.Field("electrciConditionState", &Obstacle::electrciConditionState);
    t.Field("electricColl", &Obstacle::electricColl);
    t.Field("targetElectricHuman", &Obstacle::targetElectricHuman);
    t.Field("targetElectricHuman2", &Obstacle::targetElectricHuman2);
    t.Field("lightningObjectWhoDissapear", &Obstacle::lightningObjectWhoDissapear);
    t.Field("lightningObject2WhoDissapear", &Obstacle::lightningObject2WhoDissapear);
    t.Field("centerTransformObject", &Obstacle::centerTransformObject);
    t.Field("sourceElectricRightTransform", &Obstacle::sourceElectricRightTransform);
    t.Field("sourceElectricLeftTransform", &Obstacle::sourceElectricLeftTransform);
    t.Field("targetElectricHumanTop", &Obstacle::targetElectricHumanTop);
    t.Field("targetElectricHuman2Top", &Obstacle::targetElectricHuman2Top);
    t.Field("lightningObjectWhoDissapearTop", &Obstacle::lightningObjectWhoDissapearTop);
    t.Field("lightningObject2WhoDissapearTop", &Obstacle::lightningObject2WhoDissapearTop);
    t.Field("centerTransformObjectTop", &Obstacle::centerTransformObjectTop);
    t.Field("sourceElectricRightTransformTop", &Obstacle::sourceElectricRightTransformTop);
    t.Field("sourceElectricLeftTransformTop", &Obstacle::sourceElectricLeftTransformTop);
    t.Field("targetElectricHumanBottom", &Obstacle::targetElectricHumanBottom);
    t.Field("targetElectricHuman2Bottom", &Obstacle::targetElectricHuman2Bottom);
    t.Field("lightningObjectWhoDissapearBottom", &Obstacle::lightningObjectWhoDissapearBottom);
    t.Field("lightningObject2WhoDissapearBottom", &Obstacle::lightningObject2WhoDissapearBottom);
    t.Field("centerTransformObjectBottom", &Obstacle::centerTransformObjectBottom);
    t.Field("sourceElectricRightTransformBottom", &Obstacle::sourceElectricRightTransformBottom);
    t.Field("sourceElectricLeftTransformBottom", &Obstacle::sourceElectricLeftTransformBottom);
    t.Field("sawMode", &Obstacle::sawMode);
    t.Field("goRight", &Obstacle::goRight);
    t.Field("goLeft", &Obstacle::goLeft);
    t.Field("movingStateConditionSaw", &Obstacle::movingStateConditionSaw);
    t.Field("sawTransform", &Obstacle::sawTransform);
    t.Field("transformOfTheLeftLimitSaw", &Obstacle::transformOfTheLeftLimitSaw);
    t.Field("transformOfTheRightLimitSaw", &Obstacle::transformOfTheRightLimitSaw);
    t.Field("switchConditon", &Obstacle::switchConditon);
    t.Field("downLimitSwitch", &Obstacle::downLimitSwitch);
    t.Field("upLimitSwitch", &Obstacle::upLimitSwitch);
    t.Field("switchTransform", &Obstacle::switchTransform);
    t.Field("switchHit", &Obstacle::switchHit);
    t.Field("obstacleSawTarget", &Obstacle::obstacleSawTarget);
    t.Field("spinningAxe", &Obstacle::spinningAxe);
    t.Field("spinningAxeTransform", &Obstacle::spinningAxeTransform);
    t.Field("bumperSmash", &Obstacle::bumperSmash);
    t.Field("bumperTransform", &Obstacle::bumperTransform);
    // Unlike rightLimit and its siblings, this value is not turned into a limit by
    // SetLimitPosition.
    t.Field("upBumperLocationY", &Obstacle::upBumperLocationY);
    t.Field("gateCondition", &Obstacle::gateCondition);
    t.Field("keyTutorial", &Obstacle::keyTutorial);
    t.Field("gateTransform", &Obstacle::gateTransform);
    t.Field("arrowObjectActive", &Obstacle::arrowObjectActive);
    t.Field("upLimitGate", &Obstacle::upLimitGate);
    t.Field("downLimitGate", &Obstacle::downLimitGate);
    t.Field("KeyTotal", &Obstacle::KeyTotal);
    t.Field("stateUpDown", &Obstacle::stateUpDown);
    t.Field("swinging", &Obstacle::swinging);
    t.Field("trapDoorState", &Obstacle::trapDoorState);
    t.Field("pressHammerState", &Obstacle::pressHammerState);
    t.Field("swingHammeEnumr", &Obstacle::swingHammeEnumr);
    t.Field("electricity", &Obstacle::electricity);
    t.Field("sawStart", &Obstacle::sawStart);
    t.Field("switchEnumeration", &Obstacle::switchEnumeration);
    t.Field("spinningAxeThinking", &Obstacle::spinningAxeThinking);
    t.Field("gateStateEnumeration", &Obstacle::gateStateEnumeration);
    t.Field("colorAttribute", &Obstacle::colorAttribute);
    t.Field("logic", &Obstacle::logic);

    t.Operation("GetSaveValueObstacle", &Obstacle::GetSaveValueObstacle);
    // The registered name differs from the method: a caller that goes by name uses
    // SwingHammerRotation and reaches StartSwingHammerRotation.
    t.Operation("SwingHammerRotation", &Obstacle::StartSwingHammerRotation);
    t.Operation("StartSpinningAxeRotation", &Obstacle::StartSpinningAxeRotation);
    t.Validate(CheckKindReferences);
}
VT_REGISTER(Obstacle, 0)
VT_PROCESS_STATE_RESET([] {
    // Static fields outlive any single obstacle, so they need a reset of their own. ResetCondition
    // also clears the last two on an obstacle's first frame, but it leaves the first two alone.
    Obstacle::managerSideSlowShootCamera = false;
    Obstacle::motionRotateOnce = false;
    Obstacle::lastObstacleSign = false;
    Obstacle::currentKeyTotalTouch = 0;
})

// --- creation and start-up ----------------------------------------------------------

void Obstacle::OnCreate() { logic.startSpeedSaved = speedObstacle; }

// Does the same as OnCreate, but can be called later by name. After speedObstacle is changed from
// 3 to 6, a call makes 6 the saved speed; without it the saved speed stays 3.
void Obstacle::GetSaveValueObstacle() { logic.startSpeedSaved = speedObstacle; }

// The order matters at both ends. SetLimitPosition must read the position before
// ObstacleWorld2StartPoint can change the height: an obstacle placed at y 2 and then moved to
// upVerticalPos 5 still has currentPosition.y at 2.
void Obstacle::OnFirstFrame() {
    // An engine-wide setting. Each obstacle writes the same value, so it does not matter which one
    // starts last.
    engine().time().targetFrameRate = 60;
    ResetCondition();
    SetLimitPosition();
    GetRenderer();
    GetTransformPlayerTransform();
    GetManagerData();
    ObstacleWorld2StartPoint();
}

// Clears only the sign; the shared key count is left as it is until ResetCondition or the process
// reset.
void Obstacle::OnSceneLoaded() { lastObstacleSign = false; }

// Both fields are static, so one obstacle's first frame clears them for all obstacles.
void Obstacle::ResetCondition() {
    lastObstacleSign = false;
    currentKeyTotalTouch = 0;
}

// Turns distances into absolute world limits, measured from where the obstacle stands at this
// moment. With x0 at 2 and rightLimit at 3, rightMode gives a Limit of 5. Calling it again after
// the obstacle has moved would shift the limits with it.
void Obstacle::SetLimitPosition() {
    currentPosition = object().Position();
    const float x0 = currentPosition.x, y0 = currentPosition.y, z0 = currentPosition.z;
    // Later rows overwrite what earlier rows set.
    if (rightMode) Limit = x0 + rightLimit;
    // With rightMode set too, this row wins: x0 2, rightLimit 3 and leftLimit 1 end with a Limit
    // of 1, not 5.
    if (leftMode) Limit = x0 - leftLimit;
    // For the diagonals Limit is an x value and limitDown a z value, although limitDown holds a
    // height in the up and down modes. At x0 2 and z0 10, with rightLimit 3 and leftLimit 4, the
    // limits are x 5 and z 6.
    if (diagonalModeRightDown) {
        Limit = x0 + rightLimit;
        limitDown = z0 - leftLimit;
    }
    // Mirrors the other diagonal in x only. The sideways distance still comes from rightLimit, now
    // subtracted: x0 2 and rightLimit 3 give -1.
    if (diagonalModeLeftDown) {
        Limit = x0 - rightLimit;
        limitDown = z0 - leftLimit;
    }
    // The sideways distances are reused as heights here: rightLimit reaches up and leftLimit down.
    // At y0 1, with 2 and 0.5, the obstacle's range is 3 down to 0.5.
    if (upDownMode || downUpMode) {
        limitUp = y0 + rightLimit;
        limitDown = y0 - leftLimit;
    }
    // Here limitUp and limitDown are z values. If an up and down mode is set as well, its heights
    // are overwritten, since both pairs share the two fields.
    if (forwardAndBackward || backwardAndForward) {
        limitUp = z0 + forwardLimit;
        limitDown = z0 - backwardLimit;
    }
    // Keeps the z angle the hammer was placed with, as the starting value of currentEulerAngle.
    if (swingHammer) currentEulerAngle = object().EulerAngles().z;
    // The middle modes need both ends at once: Limit is the left end and limit2 the right. At x0
    // 0, with leftLimit 2 and rightLimit 3, they are -2 and 3.
    if (middleLeftMode || middleRightMode) {
        Limit = x0 - leftLimit;
        limit2 = x0 + rightLimit;
    }
    // Other kinds keep whatever thisColl was loaded with. For a trap door the load check has
    // already demanded a ContactVolume on this object.
    if (trapDoor) thisColl = object().Get<vt::ContactVolume>();
}

// An object may have no renderer of its own; ChangeColorManager tests for that on each pass.
void Obstacle::GetRenderer() { thisRend = object().Get<vt::MeshRenderer>(); }

void Obstacle::GetTransformPlayerTransform() { playerTransform = engine().FindByTag("player"); }

// Finds the manager by the object name "Manager", so renaming that object in the level breaks the
// link. With no such object the field becomes null, and code that uses it has to allow for that.
void Obstacle::GetManagerData() {
    vt::Object* o = engine().FindByName("Manager");
    manager = o ? o->Get<Manager>() : nullptr;
}

// Changes the height alone; x and z are read back and written unchanged. It works in world space,
// unlike the saw placement below, which is local.
void Obstacle::SetWorldY(vt::Object& node, float y) {
    Vec3 p = node.Position();
    node.SetPosition({p.x, y, p.z});
}

// Places only the kinds whose flag is set. The gate and vertical heights are absolute world
// values, not offsets from the placed position as in SetLimitPosition.
void Obstacle::ObstacleWorld2StartPoint() {
    if (sawMode) {
        float x = 0;
        bool known = true;
        switch (sawStart) {
            case SawStart::Left: x = -9.15f; break;
            case SawStart::Center: x = -4.71f; break;
            case SawStart::Right: x = -0.17f; break;
            // A start value outside the three named ones leaves the saw where the level put it.
            // Without this flag it would be moved to local x 0.
            default: known = false;
        }
        if (known) {
            // The x values are local, so the saw's start follows its parent wherever the obstacle
            // stands. The load check demands sawTransform for this kind, which is why it is used
            // here without a test.
            Vec3 p = sawTransform->localPosition();
            sawTransform->SetLocalPosition({x, p.y, p.z});
        }
    }
    if (gateCondition) {
        // Open means raised to upLimitGate and Close lowered to downLimitGate. In another state
        // the gate keeps its placed height.
        if (gateStateEnumeration == GateStateEnumeration::Open) SetWorldY(*gateTransform, upLimitGate);
        else if (gateStateEnumeration == GateStateEnumeration::Close) SetWorldY(*gateTransform, downLimitGate);
    }
    // Moves the obstacle's own object, not a child node, so this changes the position that
    // SetLimitPosition has already read.
    if (verticalObstacleUpgradeMode) {
        if (stateUpDown == StateUpDown::Up) SetWorldY(object(), upVerticalPos);
        else if (stateUpDown == StateUpDown::Down) SetWorldY(object(), downVerticalPos);
    }
}

// --- the per-frame pass --------------------------------------------------------------

void Obstacle::OnAfterFrame() {
    // Motion comes first, so the calls after it work with the position of this frame and not of
    // the last one.
    ObstacleMovemenManager();
    ChangeColorManager();
    ObstacleSlowMotionManager();
    LastObstacleManager();
    KeyThisManager();
}

// The flags are not exclusive: every set one runs its block, in this fixed order, so a sideways
// mode can be combined with a rotation. When two blocks change the same value, the later one
// starts from the earlier one's result. A new kind needs a row here as well as its flag.
void Obstacle::ObstacleMovemenManager() {
    if (rightMode) RightModeBlock();
    if (leftMode) LeftModeBlock();
    if (middleLeftMode) MiddleLeftModeBlock();
    if (middleRightMode) MiddleRightModeBlock();
    if (diagonalModeRightDown) DiagonalRightDownBlock();
    if (diagonalModeLeftDown) DiagonalLeftDownBlock();
    if (upDownMode) UpDownBlock();
    if (downUpMode) DownUpBlock();
    if (swingHammer) SwingHammerBlock();
    if (forwardAndBackward) ForwardAndBackwardBlock();
    if (backwardAndForward) BackwardAndForwardBlock();
    if (trapDoor) TrapDoorBlock();
    if (pressHammer) PressHammerBlock();
    if (rotatingChainsaw) ChainsawBlock();
    if (Rotating) RotatingBlock();
    if (rotatingViceVersaObject) RotatingViceVersaBlock();
    if (shurikenRotation) ShurikenBlock();
    if (electricHenge) ElectricHengeBlock();
    if (sawMode) SawBlock();
    if (switchConditon) SwitchBlock();
    if (spinningAxe) SpinningAxeBlock();
    if (bumperSmash) BumperBlock();
    if (gateCondition) GateBlock();
}

// Runs on each pass, so a colour flag changed in play shows at once, and a colour set on the
// renderer from elsewhere is overwritten while a flag is set.
void Obstacle::ChangeColorManager() {
    vt::MeshRenderer* rend = thisRend.get();
    if (!rend) return;
    // The first set flag in this order wins: blue and red together give blue. With no flag set the
    // renderer keeps its own colour. Components run from 0 to 1, which is why yellow's 235 and 4
    // are divided by 255, giving about 0.92 and 0.016.
    if (colorAttribute.colorBlue) rend->color = {0, 0, 1, 1};
    else if (colorAttribute.colorRed) rend->color = {1, 0, 0, 1};
    else if (colorAttribute.colorYellow) rend->color = {1, 235.0f / 255.0f, 4.0f / 255.0f, 1};
    else if (colorAttribute.colorGreen) rend->color = {0, 1, 0, 1};
}
