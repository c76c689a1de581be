#pragma once
// Carries the weather choice of a scene load in three flags; the level
// generator raises one of them at its first frame.

#include "engine/component.h"
#include "engine/fields.h"

class ColorChange : public vt::Behaviour {
    VT_CLASS(ColorChange)
public:
    bool morningStyle = false;
    bool dawnStyle = false;
    bool nightStyle = false;

    static void DescribeFields(vt::FieldTable<ColorChange>& t);
};
