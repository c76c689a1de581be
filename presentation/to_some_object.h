#pragma once
// An object that flies to the continue caption and vanishes once it is high
// enough (world height 7).

#include "engine/component.h"
#include "engine/fields.h"

class ToSomeObject : public vt::Behaviour {
    VT_CLASS(ToSomeObject)
public:
    vt::ObjectRef transformOfDestination;  // the caption tagged "continuetext"
    float speedObjectl = 0;                // units per second

    void MovementObjectManager();
    void AnimationRecursiveObject();
    void OnFirstFrame() override;
    void OnFrame() override {
        MovementObjectManager();
        AnimationRecursiveObject();
    }

    static void DescribeFields(vt::FieldTable<ToSomeObject>& t);
};
