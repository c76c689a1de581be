/*
 * Plays a window's entrance as two independent timed sequences started on the first frame. One
 * enables the elements' animators in list order, the other raises the alpha of the first five
 * groups in steps of 0.2. Both wait by the scene's speed values, and the fixed loops to five rely
 * on the minimum list lengths declared in the field table.
 */
#include "presentation/all_animation_manager.h"

#include <algorithm>

#include "engine/animator.h"
#include "engine/object.h"
#include "engine/ui.h"

void AllAnimationManager::DescribeFields(vt::FieldTable<AllAnimationManager>& t) {
    t.Field("animationCanvasGroupUI", &AllAnimationManager::animationCanvasGroupUI).MinLength(5);
    t.Field("transformScalesGameOverWIndow", &AllAnimationManager::transformScalesGameOverWIndow).MinLength(5);
    t.Field("fadingSpeedValue", &AllAnimationManager::fadingSpeedValue);
    t.Field("scaleSpeedValue", &AllAnimationManager::scaleSpeedValue);
    t.Operation("AnimationFader", &AllAnimationManager::AnimationFader);
    t.Operation("ScalingLimit", &AllAnimationManager::ScalingLimit);
}
VT_REGISTER(AllAnimationManager, 0)

void AllAnimationManager::OnFirstFrame() {
    // Comes before the sequences so that no element shows at its full size while it waits for its
    // animator.
    SetZeroScale();
    StartSequence(Fader());
    StartSequence(AnimationSorting());
}

void AllAnimationManager::SetZeroScale() {
    for (size_t i = 0; i < 5; ++i)
        if (vt::Object* o = transformScalesGameOverWIndow[i].object()) o->SetLocalScale({0, 0, 0});
}

void AllAnimationManager::AnimationFader() { StartSequence(Fader()); }
void AllAnimationManager::ScalingLimit() { StartSequence(AnimationSorting()); }

vt::Sequence AllAnimationManager::AnimationSorting() {
    // the list is read as it stands at each step
    for (size_t i = 0; i < transformScalesGameOverWIndow.size(); ++i) {
        if (vt::Animator* a = transformScalesGameOverWIndow[i].get()) a->SetEnabled(true);
        co_await vt::WaitSeconds(scaleSpeedValue);
    }
}

// Each step raises all five groups together. With five groups in the list there are 25 steps;
// alphas starting at 0 reach 1 after the fifth, and the cap holds them there for the rest.
vt::Sequence AllAnimationManager::Fader() {
    for (int round = 0; round < 5; ++round) {
        for (size_t step = 0; step < animationCanvasGroupUI.size(); ++step) {
            co_await vt::WaitSeconds(fadingSpeedValue);
            for (size_t g = 0; g < 5; ++g)
                if (vt::CanvasGroup* group = animationCanvasGroupUI[g].get())
                    group->alpha = std::min(1.0f, group->alpha + 0.2f);
        }
    }
}
