#pragma once
// Turns its object's material pure blue on the first frame.

#include "engine/component.h"
#include "engine/fields.h"

namespace vt {
class MeshRenderer;
}

class Cloud : public vt::Behaviour {
    VT_CLASS(Cloud)
public:
    vt::Ref<vt::MeshRenderer> rendererA;  // taken on the first frame

    void GetRendererComponent();
    void BlueChangeColor();
    void OnFirstFrame() override {
        GetRendererComponent();
        BlueChangeColor();
    }

    static void DescribeFields(vt::FieldTable<Cloud>& t);
};
