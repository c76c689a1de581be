#pragma once
// Sets the scene's ambient ground colour on the first frame.

#include "engine/component.h"
#include "engine/fields.h"

class RenderManager : public vt::Behaviour {
    VT_CLASS(RenderManager)
public:
    void AmbientColorHD();
    void OnFirstFrame() override { AmbientColorHD(); }

    static void DescribeFields(vt::FieldTable<RenderManager>& t);
};
