#pragma once
// The home screen's world-selection panel: each world's saved score, the
// world-2 lock, the selection frame on the chosen world's card, and the pick
// of the other world, which stores the choice, has the controller reload
// what depends on the world and closes the panel half a second later.

#include <cstdint>

#include "engine/component.h"
#include "engine/fields.h"

namespace vt {
class Animator;
class Button;
class TextLabel;
}  // namespace vt

class Manager;
class LevelGenerator;

class HomeScreenWorldPanel : public vt::Behaviour {
    VT_CLASS(HomeScreenWorldPanel)
public:
    // --- scene fields, in declaration order --------------------------------------
    vt::Ref<Manager> manager;
    vt::Ref<LevelGenerator> levelGenerator;
    vt::Ref<vt::Button> world2;  // interactive only while world 2 is open
    vt::Ref<vt::Button> world3;  // there is no third world
    float limitScore = 0;        // the saved world-1 score that opens world 2
    vt::Ref<vt::TextLabel> highScoreText;
    vt::Ref<vt::TextLabel> highScoreText2;
    vt::Ref<vt::TextLabel> requirenmentScoreTextWorld2;  // shown while world 2 is locked
    vt::Ref<vt::TextLabel> textOfHighScoreWolrd2;        // shown while world 2 is open
    vt::ObjectRef lockObjectWorld2;
    vt::ObjectRef darkScreenWorld2;
    bool debugMode = false;   // the lock follows world2Open instead of the score
    bool world2Open = false;
    vt::ObjectRef transformOfTheWorld1;
    vt::ObjectRef transformOfTheWorld2;
    vt::ObjectRef selectionTransform;
    vt::Ref<vt::Animator> animatorWorld1;
    vt::Ref<vt::Animator> animatorWorld2;

    static void DescribeFields(vt::FieldTable<HomeScreenWorldPanel>& t);

    // --- engine hooks ------------------------------------------------------------
    void OnFirstFrame() override;  // initialisation, once the panel is first shown
    void OnDeactivate() override;

    // --- operations --------------------------------------------------------------
    void HighScoreEachLevel();
    void LockManager();
    void LoadSelectionPos();
    void OperateSelectionWindow(vt::Object& parent);
    void ToWorld1();
    void ToWorld2();
    vt::Sequence World1Operation();
    vt::Sequence World2Operation();
    void ExitManager();

    // World 2 is open by the lock rule.
    bool World2IsOpen() const;

private:
    vt::Sequence ApplyWorld(const char* world, vt::Ref<vt::Animator> highlight);
};
