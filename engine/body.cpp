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
    t.Validate([](const Body& b, LoadContext& ctx) {
        if (!(b.mass > 0)) FieldError(ctx, "mass", "must be more than 0");
        if (!(b.drag >= 0)) FieldError(ctx, "drag", "must be 0 or more");
    });
}
VT_REGISTER(Body, 0)

void Body::OnAttach() { engine().physics().AddBody(this); }
void Body::OnDetach() { engine().physics().RemoveBody(this); }

void Body::AddForce(Vec3 force, ForceMode mode) {
    if (isKinematic) return;
    switch (mode) {
        case ForceMode::Force: pendingForce_ += force; break;
        case ForceMode::Acceleration: pendingAcceleration_ += force; break;
        case ForceMode::Impulse: velocity += force / EffectiveMass(); break;
        case ForceMode::VelocityChange: velocity += force; break;
    }
}

void Body::Integrate(float fixedDt) {
    Vec3 force = pendingForce_;
    Vec3 acceleration = pendingAcceleration_;
    // forces last one step, whether or not they move anything
    pendingForce_ = pendingAcceleration_ = Vec3(0);
    if (isKinematic) return;
    Vec3 a = force / EffectiveMass() + acceleration;
    if (useGravity) a += gravity;
    // semi-implicit Euler: velocity first, then drag as linear damping
    // (v *= 1 - drag * dt, never below 0), then the move with the new velocity
    velocity += a * fixedDt;
    float damping = 1.0f - fixedDt * drag;
    velocity *= damping < 0 ? 0.0f : damping;
    // a body at rest leaves its transform (and its volumes) untouched
    if (velocity != Vec3(0)) object().SetPosition(object().Position() + velocity * fixedDt);
}

}  // namespace vt
