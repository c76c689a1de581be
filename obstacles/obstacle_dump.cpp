// The "obstacles" section of the headless dump: the shared flags and, for
// every live obstacle, where it is and the state of each kind it runs.

#include "engine/dump_sections.h"
#include "engine/engine.h"
#include "obstacles/obstacle.h"

using vt::Json;

namespace {

Json Vec(vt::Vec3 v) { return Json::array({v.x, v.y, v.z}); }

// Position of a part, or null when the reference is empty.
Json PartPosition(const vt::ObjectRef& ref) {
    vt::Object* o = ref.get();
    return o ? Vec(o->Position()) : Json();
}
// Reports the part's own switch, not whether its parents are active too. Null marks an empty
// reference, so a missing part can be told from a hidden one.
Json PartActive(const vt::ObjectRef& ref) {
    vt::Object* o = ref.get();
    return o ? Json(o->activeSelf()) : Json();
}

// Adds one entry per kind whose flag is set, so an obstacle with several kinds gets several
// entries and one with none gets an empty object, not null. It only reads, so taking a dump does
// not disturb the state.
Json KindState(const Obstacle& o) {
    Json kinds = Json::object();
    // All these flags share one set of fields and therefore one entry. A new slider flag must be
    // added to this test, or its state will be left out of the dump.
    const bool slider = o.rightMode || o.leftMode || o.middleLeftMode || o.middleRightMode ||
                        o.diagonalModeRightDown || o.diagonalModeLeftDown || o.forwardAndBackward ||
                        o.backwardAndForward || o.upDownMode || o.downUpMode;
    if (slider)
        kinds["slider"] = {{"currentPosition", Vec(o.currentPosition)},
                           {"Limit", o.Limit},
                           {"limit2", o.limit2},
                           {"limitUp", o.limitUp},
                           {"limitDown", o.limitDown},
                           {"stateUpDown", vt::EnumName(o.stateUpDown)},
                           {"upAtt", o.logic.upAtt},
                           {"downAtt", o.logic.downAtt}};
    // Read the last two flags as a pair: both false means no slow frame has been met yet, both
    // true means the stop is armed, and limitBeforeSlow alone means the speed has been zeroed.
    if (o.swingHammer)
        kinds["swingHammer"] = {{"physcsMode", o.physcsMode},         {"constantMode", o.constantMode},
                                {"swingHammeEnumr", vt::EnumName(o.swingHammeEnumr)},
                                {"directionSwing", o.directionSwing}, {"afterSlow", o.afterSlow},
                                {"limitBeforeSlow", o.limitBeforeSlow}};
    // Both speeds are written whichever flag is set. A windmill without the upgraded flag turns by
    // speedObstacle instead, which is in the outer record.
    if (o.Rotating || o.rotatingViceVersaObject || o.shurikenRotation)
        kinds["rotating"] = {{"rotationSpeed", o.rotationSpeed}, {"shurikenSpeed", o.shurikenSpeed}};
    if (o.trapDoor)
        kinds["trapDoor"] = {{"trapDoorState", vt::EnumName(o.trapDoorState)},
                             {"startTimerTrapDoorInterval", o.startTimerTrapDoorInterval},
                             {"trapDoorOpenAction", o.trapDoorOpenAction},
                             {"trapDoorCloseAction", o.trapDoorCloseAction},
                             {"lethal", o.thisColl ? Json(o.thisColl->enabled()) : Json()},
                             {"leftDoor", PartPosition(o.leftDoorTransform)},
                             {"rightDoor", PartPosition(o.rightDoorTransform)}};
    if (o.pressHammer)
        kinds["pressHammer"] = {{"pressHammerState", vt::EnumName(o.pressHammerState)},
                                {"pressedHammerStartTimer", o.pressedHammerStartTimer},
                                {"pressedLongHammerMove", o.pressedLongHammerMove},
                                {"pressedLongHammerMoveLeft", o.pressedLongHammerMoveLeft},
                                {"head", PartPosition(o.pressedHammerTransform)}};
    // Only the orbit shows in these positions; blades that merely spin in place keep the same
    // values.
    if (o.rotatingChainsaw)
        kinds["rotatingChainsaw"] = {{"bladeA", PartPosition(o.transformOfTheChainsawA)},
                                     {"bladeB", PartPosition(o.transformOfTheChainsawB)}};
    // Either flag brings the entry in, and both are written so that a reader can tell which one
    // did. The Top and Bottom parts are not included.
    if (o.electricHenge || o.hengeConditionElectric)
        kinds["electricHenge"] = {{"electricHenge", o.electricHenge},
                                  {"hengeConditionElectric", o.hengeConditionElectric},
                                  {"electricity", vt::EnumName(o.electricity)},
                                  {"startTimerElectric", o.startTimerElectric},
                                  {"lethal", o.electricColl ? Json(o.electricColl->enabled()) : Json()},
                                  {"leftEnd", PartPosition(o.targetElectricHuman)},
                                  {"rightEnd", PartPosition(o.targetElectricHuman2)},
                                  {"leftArc", PartActive(o.lightningObjectWhoDissapear)},
                                  {"rightArc", PartActive(o.lightningObject2WhoDissapear)}};
    // World position, comparable with the limit objects' world x; the travel sign is the outer
    // record's direction.
    if (o.sawMode)
        kinds["sawMode"] = {{"movingStateConditionSaw", o.movingStateConditionSaw},
                            {"saw", PartPosition(o.sawTransform)}};
    // The lever is given in local coordinates because SwitchBlock sets its local y. Just after a
    // hit, switchEnumeration can already read Down while the lever is still at upLimitSwitch.
    if (o.switchConditon)
        kinds["switchConditon"] = {{"switchEnumeration", vt::EnumName(o.switchEnumeration)},
                                   {"switchHit", o.switchHit},
                                   {"lever", o.switchTransform ? Vec(o.switchTransform->localPosition()) : Json()},
                                   {"arrow", PartActive(o.arrowObjectActive)}};
    if (o.spinningAxe)
        kinds["spinningAxe"] = {{"axeEuler", o.spinningAxeTransform ? Vec(o.spinningAxeTransform->EulerAngles()) : Json()}};
    // Local position, to be compared with upBumperLocationY.
    if (o.bumperSmash)
        kinds["bumperSmash"] = {{"plate", o.bumperTransform ? Vec(o.bumperTransform->localPosition()) : Json()}};
    // World position, since the gate limits are world heights. KeyTotal is the threshold; the
    // count it is tested against is currentKeyTotalTouch at the top of the section.
    if (o.gateCondition)
        kinds["gateCondition"] = {{"gateStateEnumeration", vt::EnumName(o.gateStateEnumeration)},
                                  {"KeyTotal", o.KeyTotal},
                                  {"gate", PartPosition(o.gateTransform)}};
    if (o.keyTutorial) kinds["keyTutorial"] = {{"arrow", PartActive(o.arrowObjectActive)}};
    return kinds;
}

// Builds one record per obstacle found, with an empty array when there are none. Speed and
// direction sit outside the kinds because several kinds use them.
Json DumpObstacles(vt::Engine& engine) {
    Json list = Json::array();
    for (const Obstacle* o : engine.FindAll<Obstacle>()) {
        const vt::Object& obj = o->object();
        list.push_back({{"name", obj.name},
                        {"tag", obj.tag},
                        {"active", obj.ActiveInHierarchy()},
                        {"enabled", o->enabled()},
                        {"position", Vec(obj.Position())},
                        {"euler", Vec(obj.EulerAngles())},
                        {"speedObstacle", o->speedObstacle},
                        {"direction", o->direction},
                        {"runtTimeObject", o->logic.runtTimeObject},
                        {"kinds", KindState(*o)}});
    }
    // The static flags are written once beside the list, as they belong to the class and would be
    // the same in every record.
    return {{"managerSideSlowShootCamera", Obstacle::managerSideSlowShootCamera},
            {"motionRotateOnce", Obstacle::motionRotateOnce},
            {"lastObstacleSign", Obstacle::lastObstacleSign},
            {"currentKeyTotalTouch", Obstacle::currentKeyTotalTouch},
            {"list", list}};
}

}  // namespace

// Ties the section name to the function, which has internal linkage and so cannot be called by
// name from other source files.
VT_DUMP_SECTION("obstacles", DumpObstacles)
