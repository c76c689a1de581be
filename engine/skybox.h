#pragma once
// A sky for one camera: its material replaces the scene-wide sky
// (RenderSettings::skybox) in the views of the camera on the same object.

#include "engine/fields.h"

namespace vt {

class Material;

class Skybox : public Component {
    VT_CLASS(Skybox)
public:
    Material* material = nullptr;

    static void DescribeFields(FieldTable<Skybox>& t);
};

}  // namespace vt
