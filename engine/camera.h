#pragma once
// A camera: looks along its object's forward axis.

#include "engine/fields.h"

namespace vt {

class Camera : public Component {
    VT_CLASS(Camera)
public:
    float fieldOfView = 60.0f;  // vertical, degrees, of a portrait (9:16) or narrower window
    // A window wider than tall shows a band of the portrait view, widened to
    // the window: the band's height as a share of the portrait view's and
    // its centre in the portrait view's -1..1 (up positive). 1 and 0 keep
    // the portrait view's vertical field of view.
    float wideViewHeight = 1.0f;
    float wideViewCentre = 0.0f;
    float nearClip = 0.3f;
    float farClip = 1000.0f;
    Color background{0.5f, 0.7f, 0.9f, 1};

    static void DescribeFields(FieldTable<Camera>& t);
};

}  // namespace vt
