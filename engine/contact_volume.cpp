/*
 * Lists the volume's fields with their limits and keeps the physics world informed about it.
 * Attaching registers the volume and detaching removes it, while switching it off in between is
 * reported separately.
 */
#include "engine/contact_volume.h"

#include "engine/engine.h"

namespace vt {

void ContactVolume::DescribeFields(FieldTable<ContactVolume>& t) {
    t.Field("shape", &ContactVolume::shape);
    t.Field("center", &ContactVolume::center);
    t.Field("size", &ContactVolume::size);
    t.Field("radius", &ContactVolume::radius);
    t.Field("height", &ContactVolume::height);
    t.Field("direction", &ContactVolume::direction);
    t.Field("isTrigger", &ContactVolume::isTrigger);
    t.Validate([](const ContactVolume& v, LoadContext& ctx) {
        if (v.size.x < 0 || v.size.y < 0 || v.size.z < 0) FieldError(ctx, "size", "every extent must be 0 or more");
        if (v.radius < 0) FieldError(ctx, "radius", "must be 0 or more");
        if (v.height < 0) FieldError(ctx, "height", "must be 0 or more");
    });
}
VT_REGISTER(ContactVolume, 0)

void ContactVolume::EnabledChanged(bool wasActiveAndEnabled) {
    // Only a volume that was on can have contacts to end. Switching on needs no call, because the
    // volume stays registered while disabled.
    if (wasActiveAndEnabled) engine().physics().VolumeSwitchedOff(this);
}

void ContactVolume::OnAttach() { engine().physics().AddVolume(this); }
void ContactVolume::OnDetach() { engine().physics().RemoveVolume(this); }

}  // namespace vt
