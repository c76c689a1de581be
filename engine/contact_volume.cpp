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
}
VT_REGISTER(ContactVolume, 0)

void ContactVolume::EnabledChanged(bool) {}

void ContactVolume::OnAttach() { engine().physics().AddVolume(this); }
void ContactVolume::OnDetach() { engine().physics().RemoveVolume(this); }

}  // namespace vt
