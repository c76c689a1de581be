#pragma once
// A light: the directional sun (casts the shadows) or a point light.

#include "engine/fields.h"

namespace vt {

class Light : public Component {
    VT_CLASS(Light)
public:
    enum class Type { Directional, Point };
    Type type = Type::Directional;
    Color color{1, 1, 1, 1};
    float intensity = 1.0f;
    float range = 10.0f;  // point lights
    bool shadows = false;

    static void DescribeFields(FieldTable<Light>& t);
};

}  // namespace vt

template <>
struct vt::EnumInfo<vt::Light::Type> {
    static inline const EnumEntries entries{{"Directional", 0}, {"Point", 1}};
};
