#pragma once
// Carries the weather choice of a scene load in three flags (the level
// generator raises one of them at its first frame) and, when the scene asks
// for it, turns its object's material blue on the first frame.

#include "engine/component.h"
#include "engine/fields.h"

class ColorChange : public vt::Behaviour {
    VT_CLASS(ColorChange)
public:
    struct ChangeMaterialColor {
        bool changeColorMode = false;
        static void DescribeFields(vt::FieldTable<ChangeMaterialColor>& t);
    };

    bool morningStyle = false;
    bool dawnStyle = false;
    bool nightStyle = false;
    ChangeMaterialColor changeMaterialColor;

    void ChangeMaterial();
    void OnFirstFrame() override { ChangeMaterial(); }

    static void DescribeFields(vt::FieldTable<ColorChange>& t);
};
