/*
 * Finds its destination by tag on the first frame, then moves towards it every frame and destroys
 * its object at the height limit.
 */
#include "presentation/to_some_object.h"

#include "engine/engine.h"
#include "engine/mesh_renderer.h"
#include "engine/ui_layout.h"

void ToSomeObject::DescribeFields(vt::FieldTable<ToSomeObject>& t) {
    t.Field("transformOfDestination", &ToSomeObject::transformOfDestination);
    t.Field("speedObjectl", &ToSomeObject::speedObjectl);
}
VT_REGISTER(ToSomeObject, 0)

void ToSomeObject::OnFirstFrame() {
    // Replaces whatever the loaded field held.
    transformOfDestination = engine().FindByTag("continuetext");
    if (auto* r = object().Get<vt::MeshRenderer>()) r->sortingOrder = 20;  // over the interface
}

void ToSomeObject::MovementObjectManager() {
    vt::Object* destination = transformOfDestination.get();
    // With no destination the object stays where it is, though the height check still runs.
    if (!destination) return;
    // an interface element's world position: on the camera's ray through it
    vt::Vec3 target = vt::InterfaceWorldPosition(engine(), *destination);
    // At speed 10, a 0.02 s frame allows a step of 0.2.
    object().SetPosition(vt::StepToward(object().Position(), target, speedObjectl * static_cast<float>(vt::Dt())));
}

void ToSomeObject::AnimationRecursiveObject() {
    if (object().Position().y >= 7) engine().Destroy(&object());
}
