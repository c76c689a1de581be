#pragma once
// The pop-in of a window (the game-over window): its elements are scaled to
// zero and brought in one after another by their animation controllers,
// while its transparency groups fade in step by step.

#include <vector>

#include "engine/component.h"
#include "engine/fields.h"
#include "engine/sequence.h"

namespace vt {
class CanvasGroup;
class Animator;
}  // namespace vt

class AllAnimationManager : public vt::Behaviour {
    VT_CLASS(AllAnimationManager)
public:
    std::vector<vt::Ref<vt::CanvasGroup>> animationCanvasGroupUI;   // at least five
    std::vector<vt::Ref<vt::Animator>> transformScalesGameOverWIndow;  // at least five
    float fadingSpeedValue = 0;  // seconds between fade steps
    float scaleSpeedValue = 0;   // seconds between two elements' scale-in

    void SetZeroScale();
    void AnimationFader();   // starts Fader again
    void ScalingLimit();     // starts AnimationSorting again
    vt::Sequence Fader();
    vt::Sequence AnimationSorting();

    void OnFirstFrame() override;

    static void DescribeFields(vt::FieldTable<AllAnimationManager>& t);
};
