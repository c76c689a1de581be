#pragma once
// A physics body: mass, drag, velocity, optional gravity, integrated at the
// fixed step. Contact volumes on its object and on the object's children are
// the ones tested against every other volume.

#include "engine/fields.h"

namespace vt {

class Body : public Component {
    VT_CLASS(Body)
public:
    enum class ForceMode { Force, Impulse, VelocityChange, Acceleration };

    float mass = 1.0f;
    float drag = 0.0f;         // linear damping per second
    bool useGravity = false;
    bool isKinematic = false;  // moved by the game only: never integrated
    Vec3 velocity{0, 0, 0};
    Vec3 gravity{0, -9.81f, 0};

    static void DescribeFields(FieldTable<Body>& t);

    // Force: a continuous force for the next physics step (F/m over the step).
    // Acceleration: the same without the mass. Impulse: an instant change of
    // momentum. VelocityChange: of velocity. A kinematic body drops them.
    void AddForce(Vec3 force, ForceMode mode = ForceMode::Force);

    // Applies the accumulated forces, gravity and drag, and moves the object
    // by one fixed step.
    void Integrate(float fixedDt);

    // The mass forces divide by (mass is checked at load; a mass set to 0 or
    // less at run time counts as 1).
    float EffectiveMass() const { return mass > 0 ? mass : 1.0f; }

protected:
    void OnAttach() override;
    void OnDetach() override;

private:
    Vec3 pendingForce_{0, 0, 0};
    Vec3 pendingAcceleration_{0, 0, 0};
};

}  // namespace vt

template <>
struct vt::EnumInfo<vt::Body::ForceMode> {
    static inline const EnumEntries entries{{"Force", 0}, {"Impulse", 1}, {"VelocityChange", 2}, {"Acceleration", 3}};
};
