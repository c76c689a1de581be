#pragma once
// Vector maths and the small shared helpers the game code uses.
//
// Axes: x right, y up, z forward. Angles are degrees. A positive turn about an
// axis is clockwise seen from the axis' positive end (the rotation formulas are
// the ordinary ones; the renderer mirrors z when it draws).

#define GLM_FORCE_DEPTH_ZERO_TO_ONE
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace vt {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    bool operator==(const Color&) const = default;
};

inline constexpr Vec3 kRight{1, 0, 0};
inline constexpr Vec3 kUp{0, 1, 0};
inline constexpr Vec3 kForward{0, 0, 1};

// Rotation of `degrees` about `axis` (need not be normalised).
Quat AngleAxis(float degrees, Vec3 axis);

// Euler angles (degrees) applied z first, then x, then y, each about the
// fixed world axes. Read back in [0, 360).
Quat FromEuler(Vec3 degrees);
Vec3 ToEuler(Quat q);
// ToEuler(q).z alone, for code that reads one angle every frame.
float ToEulerZ(Quat q);

// Wraps an angle to [0, 360).
float WrapAngle(float degrees);

// Moves `from` toward `to` by at most `maxDistance`, landing on `to` when closer.
Vec3 StepToward(Vec3 from, Vec3 to, float maxDistance);
float StepToward(float from, float to, float maxDelta);

// a + (b - a) * t with t clamped to [0, 1].
float Blend(float a, float b, float t);
Vec3 Blend(Vec3 a, Vec3 b, float t);
Color Blend(Color a, Color b, float t);

// Turns `from` toward `to` by at most `maxDegrees`.
Quat RotateStepToward(Quat from, Quat to, float maxDegrees);

// Angle in degrees between two rotations.
float AngleBetween(Quat a, Quat b);

// The rotation whose forward axis points along `forward` with `up` as near as
// possible to up. A zero `forward` gives the identity.
Quat LookRotation(Vec3 forward, Vec3 up = kUp);

float Distance(Vec3 a, Vec3 b);

}  // namespace vt
