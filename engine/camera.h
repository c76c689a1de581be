#pragma once
// A camera: looks along its object's forward axis.

#include "engine/fields.h"

namespace vt {

class Camera : public Component {
    VT_CLASS(Camera)
public:
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClip = 0.3f;
    float farClip = 1000.0f;
    Color background{0.5f, 0.7f, 0.9f, 1};

    static void DescribeFields(FieldTable<Camera>& t);
};

}  // namespace vt
