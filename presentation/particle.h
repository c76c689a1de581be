#pragma once
// A piece that spins about its own z axis and falls.

#include "engine/component.h"
#include "engine/fields.h"

class Particle : public vt::Behaviour {
    VT_CLASS(Particle)
public:
    float speed = 0;  // degrees per frame of spin, units per second of fall

    void TranslateDown();
    void LimitDown();  // removes the piece once it is 100 units down
    void OnFrame() override { TranslateDown(); }

    static void DescribeFields(vt::FieldTable<Particle>& t);
};
