#pragma once
// A trigger volume that reports contacts. Its shape is placed by the owning
// object's world transform (position, rotation and scale): a box's `size` is
// scaled per axis; a sphere's radius by the largest scale; a capsule's or a
// cylinder's `height` by the scale along `direction` and its radius by the
// larger of the other two. It is tested only while enabled on an active
// object; switching it off ends its contacts at once.

#include "engine/fields.h"

namespace vt {

class ContactVolume : public Component {
    VT_CLASS(ContactVolume)
public:
    enum class Shape { Box, Sphere, Capsule, Cylinder };
    enum class Axis { X, Y, Z };

    Shape shape = Shape::Box;
    Vec3 center{0, 0, 0};  // local offset
    Vec3 size{1, 1, 1};    // box: full extents
    float radius = 0.5f;   // sphere, capsule, cylinder
    float height = 2.0f;   // capsule (tip to tip), cylinder
    Axis direction = Axis::Y;  // capsule and cylinder axis
    // Reported in the dump and handy for debugging; every volume is a trigger.
    bool isTrigger = true;

    static void DescribeFields(FieldTable<ContactVolume>& t);

    // Back-end bookkeeping (the physics world's own data for this volume).
    void* physicsData = nullptr;

protected:
    void EnabledChanged(bool wasActiveAndEnabled) override;
    void OnAttach() override;
    void OnDetach() override;
};

}  // namespace vt

template <>
struct vt::EnumInfo<vt::ContactVolume::Shape> {
    static inline const EnumEntries entries{{"Box", 0}, {"Sphere", 1}, {"Capsule", 2}, {"Cylinder", 3}};
};
template <>
struct vt::EnumInfo<vt::ContactVolume::Axis> {
    static inline const EnumEntries entries{{"X", 0}, {"Y", 1}, {"Z", 2}};
};
