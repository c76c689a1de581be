/*
 * Declares one behaviour that carries the tuning values, part references and running state of
 * every obstacle kind, so an object can run several kinds at once by having several flags set. The
 * kind blocks read their speeds and limits from these fields and keep directions and states there
 * between frames. The approach rule returns without effect until both the manager and the
 * character have been found. Static members are shared by all instances: the approach rule raises
 * the side-shot and last-obstacle flags, and the gates spend one common key count. The enum tables
 * at the end pair state values with text names.
 */
#pragma once
// One behaviour for every obstacle kind. Flags set in the scene select which
// kind blocks run; each set block runs every frame, in a fixed order, in the
// obstacle's per-frame pass (the after-frame tick): kind blocks, colour,
// approach rule, last-obstacle check, key-tutorial arrow.
//
// The methods are split by kind family:
//   obstacle.cpp           field table, creation, start-up, pass order, colour
//   obstacle_sliders.cpp   horizontal, along-road, diagonal and vertical sliders
//   obstacle_rotating.cpp  windmills, shuriken, swing hammer
//   obstacle_timed.cpp     trap door, pressed hammer, electric henge
//   obstacle_saws.cpp      chainsaw, timber saw, switch, axe, bumper, gate, key arrow
//   obstacle_approach.cpp  slow-motion approach zones and the last obstacle

#include <cstdint>

#include "engine/component.h"
#include "engine/contact_volume.h"
#include "engine/fields.h"
#include "engine/mesh_renderer.h"

// A forward declaration is enough for the reference held below; a source file that reads the
// manager's state has to include game/manager.h itself.
class Manager;

class Obstacle : public vt::Behaviour {
    VT_CLASS(Obstacle)
public:
    enum class StateUpDown : int32_t { Up = 0, Down = 1 };
    enum class Swinging : int32_t { Right = 0, Left = 1 };
    enum class TrapDoorState : int32_t { Open = 0, Close = 1 };
    enum class PressHammerState : int32_t { Open = 0, Close = 1 };
    // In the physcsMode swing this picks the sign of the slow-motion speed: a hammer moving
    // backwards is reset to -5 in Second and to 5 in First. It flips on each pass that finds the
    // speed at exactly 0.
    enum class SwingHammer : int32_t { First = 0, Second = 1 };
    enum class Electricity : int32_t { Visible = 0, Unvisible = 1 };
    enum class SawStart : int32_t { Left = 0, Center = 1, Right = 2 };
    enum class SwitchEnumeration : int32_t { Up = 0, Down = 1 };
    enum class SpinningAxeThinking : int32_t { A = 0, B = 1, C = 2, D = 3, E = 4, F = 5, G = 6, H = 7, I = 8 };
    enum class GateStateEnumeration : int32_t { Open = 0, Close = 1 };

    struct ColorAttribute {
        bool colorRed = false;
        bool colorBlue = false;
        bool colorYellow = false;
        bool colorGreen = false;
        static void DescribeFields(vt::FieldTable<ColorAttribute>& t);
    };

    struct Logic {
        float startSpeedSaved = 0;  // speedObstacle as it was at creation
        bool upAtt = false;         // a pause at the bottom of a vertical slider runs
        bool downAtt = false;       // a pause at the top runs
        // Without this latch a distant obstacle would write Normal every frame and could undo the
        // Slow that a nearer one had just asked for.
        bool runtTimeObject = false;  // has once reset the motion state to normal
        static void DescribeFields(vt::FieldTable<Logic>& t);
    };

    // --- fields, in declaration order ------------------------------------------------
    vt::ObjectRef transformObject;
    vt::Vec3 currentPosition{0, 0, 0};
    float Limit = 0;
    float limit2 = 0;
    float limitUp = 0;
    float limitDown = 0;
    // The unit depends on the block that reads it: degrees per second for the plain windmill and
    // the chainsaw, units per second for the timber saw's travel and the bumper plate, degrees per
    // frame in SwingHammerRotation. Kinds set together on one object share the value.
    float speedObstacle = 0;
    // Degrees per second for the timber saw's spin and the spinning axe; windmills use it in place
    // of speedObstacle only when windmillUpgradedVersionMode is set.
    float rotationSpeed = 0;
    float shurikenSpeed = 0;
    bool rightMode = false;
    bool leftMode = false;
    bool middleLeftMode = false;
    bool middleRightMode = false;
    bool staticMode = false;
    bool verticalObstacleUpgradeMode = false;
    float upVerticalPos = 0;
    float downVerticalPos = 0;
    bool upDownMode = false;
    bool downUpMode = false;
    bool swingHammer = false;
    bool trapDoor = false;
    bool forwardAndBackward = false;
    bool backwardAndForward = false;
    bool diagonalModeRightDown = false;
    bool diagonalModeLeftDown = false;
    bool windmillUpgradedVersionMode = false;
    bool Rotating = false;
    bool rotatingViceVersaObject = false;
    bool shurikenRotation = false;
    bool pressHammer = false;
    bool rotatingChainsaw = false;
    bool electricHenge = false;
    vt::Ref<Manager> manager;         // found at start-up
    vt::ObjectRef playerTransform;    // found at start-up
    // Sign of the timber saw's travel, 1 being the way goLeft or goRight names. It flips at a
    // limit only while heading for that limit, so a saw that overshoots does not flip back on the
    // next pass while still outside.
    int32_t direction = 1;
    vt::Ref<vt::MeshRenderer> thisRend;  // found at start-up
    float rightLimit = 0;
    float leftLimit = 0;
    float forwardLimit = 0;
    float backwardLimit = 0;
    bool knife = false;
    // Raised together with motionRotateOnce by the first obstacle to come within its shot radius.
    static inline bool managerSideSlowShootCamera = false;
    bool increasingOperation = false;
    float currentEulerAngle = 0;
    // True for the single pass between the first slow frame and the one that zeroes the speed.
    bool afterSlow = false;
    bool limitBeforeSlow = false;
    bool rotatingHammer = false;
    bool changeRotation = false;
    float startSpeedHammer = 0;
    // Sign of the constantMode turn. With a positive speed the hammer climbs to 180 degrees, where
    // First passes through Second and back to First within one pass and leaves -1 here; it then
    // falls to 10 degrees, which restores 1.
    int32_t directionSwing = 1;
    // Change of speedObstacle per pass in physcsMode, with no time factor. At normal motion a
    // forward swing gains it below 90 degrees and loses it from 90 up; a backward swing in slow
    // motion uses a third of it.
    float swingingHammerAttSpeed = 0;
    bool constantMode = false;
    bool physcsMode = false;
    vt::ObjectRef leftDoorTransform;
    vt::ObjectRef rightDoorTransform;
    float trapDoorInterval = 0;
    float startTimerTrapDoorInterval = 0;
    vt::Ref<vt::ContactVolume> thisColl;  // found at start-up
    bool trapDoorOpenAction = false;
    bool trapDoorCloseAction = false;
    vt::ObjectRef pressedHammerTransform;
    float pressedHammerInterval = 0;
    float pressedHammerStartTimer = 0;
    bool pressedLongHammerMove = false;
    bool pressedLongHammerMoveLeft = false;
    bool scopeFocus = false;
    float intervalOfPush = 0;
    float intervalOfPull = 0;
    // Pivot that both blades orbit. ChainsawBlock dereferences A and B on every pass and this one
    // whenever an orbit mode is set, so they must be assigned in the scene.
    vt::ObjectRef transformOfTheChainsawLeft;
    vt::ObjectRef transformOfTheChainsawA;
    vt::ObjectRef transformOfTheChainsawB;
    // Selects the orbit's sense and wins over changeChainsawMode when both are set. With neither,
    // the blades spin about their own axes but do not orbit.
    bool defaultChainsawMode = false;
    bool changeChainsawMode = false;
    float radiusChainsawDegree = 0;
    float startTimeElectricState = 0;
    bool hengeConditionElectric = false;
    float startTimerElectric = 0;
    float intervalTimerElectricOn = 0;
    float intervalTimerElectricOff = 0;
    float electrciConditionState = 0;
    vt::Ref<vt::ContactVolume> electricColl;
    vt::ObjectRef targetElectricHuman;
    vt::ObjectRef targetElectricHuman2;
    vt::ObjectRef lightningObjectWhoDissapear;
    vt::ObjectRef lightningObject2WhoDissapear;
    vt::ObjectRef centerTransformObject;
    vt::ObjectRef sourceElectricRightTransform;
    vt::ObjectRef sourceElectricLeftTransform;
    vt::ObjectRef targetElectricHumanTop;
    vt::ObjectRef targetElectricHuman2Top;
    vt::ObjectRef lightningObjectWhoDissapearTop;
    vt::ObjectRef lightningObject2WhoDissapearTop;
    vt::ObjectRef centerTransformObjectTop;
    vt::ObjectRef sourceElectricRightTransformTop;
    vt::ObjectRef sourceElectricLeftTransformTop;
    vt::ObjectRef targetElectricHumanBottom;
    vt::ObjectRef targetElectricHuman2Bottom;
    vt::ObjectRef lightningObjectWhoDissapearBottom;
    vt::ObjectRef lightningObject2WhoDissapearBottom;
    vt::ObjectRef centerTransformObjectBottom;
    vt::ObjectRef sourceElectricRightTransformBottom;
    vt::ObjectRef sourceElectricLeftTransformBottom;
    bool sawMode = false;
    bool goRight = false;
    bool goLeft = false;
    bool movingStateConditionSaw = false;
    vt::ObjectRef sawTransform;
    // The limits' world x is read afresh on each pass, so moving a limit object moves the turning
    // point too.
    vt::ObjectRef transformOfTheLeftLimitSaw;
    vt::ObjectRef transformOfTheRightLimitSaw;
    bool switchConditon = false;
    // Local y of the lever, unlike the gate limits below, which are world heights.
    float downLimitSwitch = 0;
    float upLimitSwitch = 0;
    vt::ObjectRef switchTransform;
    // One-shot request that SwitchBlock clears. The lever is placed before the request is handled,
    // so it shows the new state one pass later.
    bool switchHit = false;
    // May be empty: the lever still flips, and no saw is changed.
    vt::Ref<Obstacle> obstacleSawTarget;
    bool spinningAxe = false;
    vt::ObjectRef spinningAxeTransform;
    bool bumperSmash = false;
    vt::ObjectRef bumperTransform;
    // Local y the plate moves toward, at speedObstacle units per second, for as long as the shared
    // bumper touch flag is up.
    float upBumperLocationY = 0;
    bool gateCondition = false;
    bool keyTutorial = false;
    vt::ObjectRef gateTransform;
    // Used by both SwitchBlock and KeyThisManager. The key arrow comes last in the pass, so its
    // choice stands if both are active on one object.
    vt::ObjectRef arrowObjectActive;
    float upLimitGate = 0;
    float downLimitGate = 0;
    // Keys needed to toggle this gate. With 3, a contact at a count of 2 is used up without
    // effect; at 3 the gate toggles and the shared count returns to 0.
    int32_t KeyTotal = 0;
    static inline bool lastObstacleSign = false;
    static inline int32_t currentKeyTotalTouch = 0;
    StateUpDown stateUpDown = StateUpDown::Up;
    Swinging swinging = Swinging::Right;
    TrapDoorState trapDoorState = TrapDoorState::Open;
    PressHammerState pressHammerState = PressHammerState::Open;
    SwingHammer swingHammeEnumr = SwingHammer::First;
    Electricity electricity = Electricity::Visible;
    SawStart sawStart = SawStart::Left;
    SwitchEnumeration switchEnumeration = SwitchEnumeration::Up;
    SpinningAxeThinking spinningAxeThinking = SpinningAxeThinking::A;
    GateStateEnumeration gateStateEnumeration = GateStateEnumeration::Open;
    // Once set, no other obstacle can trigger the side shot until it is cleared.
    static inline bool motionRotateOnce = false;
    ColorAttribute colorAttribute;
    Logic logic;

    static void DescribeFields(vt::FieldTable<Obstacle>& t);

    // --- engine hooks --------------------------------------------------------------
    void OnCreate() override;
    void OnFirstFrame() override;
    void OnAfterFrame() override;
    void OnSceneLoaded() override;

    // --- set-up (obstacle.cpp) ------------------------------------------------------
    void GetSaveValueObstacle();
    void ResetCondition();
    void SetLimitPosition();
    void GetRenderer();
    void GetTransformPlayerTransform();
    void GetManagerData();
    void ObstacleWorld2StartPoint();

    // --- the per-frame pass --------------------------------------------------------------
    void ObstacleMovemenManager();
    void ChangeColorManager();
    // The order of the zones matters. On its first pass at distance 8, a "4-windmill" object is
    // outside the basic radius of 7 and writes Normal, then is inside the windmill radius of 12
    // and writes Slow, so Slow stands.
    void ObstacleSlowMotionManager();  // obstacle_approach.cpp
    // Also called from inside the approach rule, possibly once per zone. Repeated calls change
    // nothing more, since it only raises a flag.
    void LastObstacleManager();        // obstacle_approach.cpp
    void KeyThisManager();             // obstacle_saws.cpp

    // --- sliders (obstacle_sliders.cpp) --------------------------------------------------
    void RightModeBlock();
    void LeftModeBlock();
    void MiddleLeftModeBlock();
    void MiddleRightModeBlock();
    void DiagonalRightDownBlock();
    void DiagonalLeftDownBlock();
    void UpDownBlock();
    void DownUpBlock();
    void ForwardAndBackwardBlock();
    void BackwardAndForwardBlock();
    vt::Sequence WaitUp();
    vt::Sequence WaitDown();

    // --- rotating and swinging (obstacle_rotating.cpp) ------------------------------------
    void SwingHammerBlock();
    void RotatingBlock();
    void RotatingViceVersaBlock();
    void ShurikenBlock();
    // Works directly on speedObstacle, so the obstacle keeps the altered speed after the turn
    // ends. At least one step is taken, because the total is checked after each step.
    vt::Sequence SwingHammerRotation();
    void StartSwingHammerRotation();

    // --- timed (obstacle_timed.cpp) --------------------------------------------------------
    void TrapDoorBlock();
    void PressHammerBlock();
    void ElectricHengeBlock();
    vt::Sequence TrapDoorOpenAction();
    vt::Sequence TrapDoorCloseAction();
    vt::Sequence PressedHammer();
    vt::Sequence PressedHammer_2();
    vt::Sequence PressedHammerCustom();
    vt::Sequence PressedHammerCustom2();

    // --- saws, switches, axe, bumper, gate (obstacle_saws.cpp) ---------------------------------
    void ChainsawBlock();
    void SawBlock();
    void SwitchBlock();
    void SpinningAxeBlock();
    void BumperBlock();
    // Places the gate by its state first and only then handles a key contact, so a toggle becomes
    // visible on the next pass.
    void GateBlock();
    void StartSpinningAxeRotation();

private:
    void ElectricOnStep();
    void ElectricOffStep();
    // The node's world position with its y replaced.
    static void SetWorldY(vt::Object& node, float y);
    // Turns the node about one of its own axes; the same as Rotate with one
    // non-zero Euler angle, without building the other two turns.
    static void TurnAbout(vt::Object& node, vt::Vec3 axis, float degrees) {
        // Multiplying on the right applies the turn in the node's own frame; on the left it would
        // turn about the parent's axes.
        node.SetLocalRotation(node.localRotation() * vt::AngleAxis(degrees, axis));
    }
};

// The numbers repeat the enumerator values by hand, so adding or renumbering an enumerator means
// changing its table as well.
template <>
struct vt::EnumInfo<Obstacle::StateUpDown> {
    static inline const EnumEntries entries{{"Up", 0}, {"Down", 1}};
};
template <>
struct vt::EnumInfo<Obstacle::Swinging> {
    static inline const EnumEntries entries{{"Right", 0}, {"Left", 1}};
};
template <>
struct vt::EnumInfo<Obstacle::TrapDoorState> {
    static inline const EnumEntries entries{{"Open", 0}, {"Close", 1}};
};
template <>
struct vt::EnumInfo<Obstacle::PressHammerState> {
    static inline const EnumEntries entries{{"Open", 0}, {"Close", 1}};
};
template <>
struct vt::EnumInfo<Obstacle::SwingHammer> {
    static inline const EnumEntries entries{{"First", 0}, {"Second", 1}};
};
template <>
struct vt::EnumInfo<Obstacle::Electricity> {
    static inline const EnumEntries entries{{"Visible", 0}, {"Unvisible", 1}};
};
template <>
struct vt::EnumInfo<Obstacle::SawStart> {
    static inline const EnumEntries entries{{"Left", 0}, {"Center", 1}, {"Right", 2}};
};
template <>
struct vt::EnumInfo<Obstacle::SwitchEnumeration> {
    static inline const EnumEntries entries{{"Up", 0}, {"Down", 1}};
};
template <>
struct vt::EnumInfo<Obstacle::SpinningAxeThinking> {
    static inline const EnumEntries entries{{"A", 0}, {"B", 1}, {"C", 2}, {"D", 3}, {"E", 4},
                                            {"F", 5}, {"G", 6}, {"H", 7}, {"I", 8}};
};
// Open and Close are listed again here because a table belongs to one enum type and cannot be
// shared with the trap door or the pressed hammer.
template <>
struct vt::EnumInfo<Obstacle::GateStateEnumeration> {
    static inline const EnumEntries entries{{"Open", 0}, {"Close", 1}};
};
