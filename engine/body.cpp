#include "engine/body.h"

#include "engine/engine.h"

namespace vt {

void Body::DescribeFields(FieldTable<Body>& t) {
    t.Field("mass", &Body::mass);
    t.Field("drag", &Body::drag);
    t.Field("useGravity", &Body::useGravity);
    t.Field("isKinematic", &Body::isKinematic);
    t.Field("velocity", &Body::velocity);
    t.Field("gravity", &Body::gravity);
}
VT_REGISTER(Body, 0)

void Body::OnAttach() { engine().physics().AddBody(this); }
void Body::OnDetach() { engine().physics().RemoveBody(this); }

void Body::AddForce(Vec3 force, ForceMode mode) {
    float m = mass > 0 ? mass : 1.0f;
    switch (mode) {
        case ForceMode::Force: pendingForce_ += force; break;
        case ForceMode::Acceleration: pendingAcceleration_ += force; break;
        case ForceMode::Impulse: velocity += force / m; break;
        case ForceMode::VelocityChange: velocity += force; break;
    }
}

void Body::Integrate(float fixedDt) {
    if (isKinematic) {
        pendingForce_ = pendingAcceleration_ = Vec3(0);
        return;
    }
    float m = mass > 0 ? mass : 1.0f;
    Vec3 a = pendingForce_ / m + pendingAcceleration_;
    if (useGravity) a += gravity;
    velocity += a * fixedDt;
    // drag as a damping factor per step
    float damping = 1.0f - fixedDt * drag;
    velocity *= damping < 0 ? 0.0f : damping;
    object().SetPosition(object().Position() + velocity * fixedDt);
    pendingForce_ = pendingAcceleration_ = Vec3(0);
}

}  // namespace vt
