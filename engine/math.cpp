#include "engine/math.h"

#include <algorithm>
#include <cmath>

namespace vt {

namespace {
constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;
constexpr float kRadToDeg = 180.0f / 3.14159265358979323846f;
}  // namespace

Quat AngleAxis(float degrees, Vec3 axis) {
    float len = glm::length(axis);
    if (len < 1e-12f) return Quat(1, 0, 0, 0);
    return glm::angleAxis(degrees * kDegToRad, axis / len);
}

namespace {
// AngleAxis about one of the unit axes, bit for bit: the axis' length is
// exactly 1, so it is its own direction, and a zero angle needs no sine or
// cosine (sin(±0) is ±0, cos(±0) is 1). The poses turn most parts about one
// axis only, every frame.
Quat AboutUnitAxis(float degrees, Vec3 axis) {
    float half = degrees * kDegToRad * 0.5f;
    float s = half == 0 ? half : std::sin(half);
    float c = half == 0 ? 1.0f : std::cos(half);
    return Quat(c, axis * s);
}
}  // namespace

Quat FromEuler(Vec3 d) {
    return AboutUnitAxis(d.y, kUp) * AboutUnitAxis(d.x, kRight) * AboutUnitAxis(d.z, kForward);
}

float WrapAngle(float degrees) {
    float a = std::fmod(degrees, 360.0f);
    if (a < 0) a += 360.0f;
    if (a >= 360.0f) a -= 360.0f;
    return a + 0.0f;  // no -0 in read-backs and dumps
}

Vec3 ToEuler(Quat q) {
    // R = Ry * Rx * Rz; read x from the matrix' (row 1, col 2) element.
    glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    // glm is column-major: m[col][row]
    float sinX = -m[2][1];
    sinX = std::clamp(sinX, -1.0f, 1.0f);
    float x, y, z;
    if (std::fabs(sinX) < 0.9999995f) {
        x = std::asin(sinX);
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: fold z into y.
        x = sinX > 0 ? 1.5707963267948966f : -1.5707963267948966f;
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    return {WrapAngle(x * kRadToDeg), WrapAngle(y * kRadToDeg), WrapAngle(z * kRadToDeg)};
}

float ToEulerZ(Quat q) {
    glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    float sinX = std::clamp(-m[2][1], -1.0f, 1.0f);
    if (std::fabs(sinX) >= 0.9999995f) return 0;  // gimbal lock: ToEuler folds z into y
    return WrapAngle(std::atan2(m[0][1], m[1][1]) * kRadToDeg);
}

Vec3 StepToward(Vec3 from, Vec3 to, float maxDistance) {
    Vec3 d = to - from;
    float len = glm::length(d);
    if (len <= maxDistance || len < 1e-12f) return to;
    return from + d / len * maxDistance;
}

float StepToward(float from, float to, float maxDelta) {
    if (std::fabs(to - from) <= maxDelta) return to;
    return from + (to > from ? maxDelta : -maxDelta);
}

float Blend(float a, float b, float t) { return a + (b - a) * std::clamp(t, 0.0f, 1.0f); }
Vec3 Blend(Vec3 a, Vec3 b, float t) { return a + (b - a) * std::clamp(t, 0.0f, 1.0f); }
Color Blend(Color a, Color b, float t) {
    return {Blend(a.r, b.r, t), Blend(a.g, b.g, t), Blend(a.b, b.b, t), Blend(a.a, b.a, t)};
}

float AngleBetween(Quat a, Quat b) {
    // From the relative rotation: acos of a dot product near 1 loses
    // hundredths of a degree in float, this does not.
    Quat d = glm::conjugate(glm::normalize(a)) * glm::normalize(b);
    return 2.0f * std::atan2(glm::length(Vec3(d.x, d.y, d.z)), std::fabs(d.w)) * kRadToDeg;
}

Quat RotateStepToward(Quat from, Quat to, float maxDegrees) {
    float angle = AngleBetween(from, to);
    if (angle <= maxDegrees || angle < 1e-6f) return glm::normalize(to);
    return glm::normalize(glm::slerp(glm::normalize(from), glm::normalize(to), maxDegrees / angle));
}

Quat LookRotation(Vec3 forward, Vec3 up) {
    float len = glm::length(forward);
    if (len < 1e-9f) return Quat(1, 0, 0, 0);
    Vec3 f = forward / len;
    Vec3 r = glm::cross(up, f);
    if (glm::length(r) < 1e-6f) {
        // forward parallel to up: pick any right axis
        r = glm::cross(std::fabs(f.y) < 0.9f ? kUp : kRight, f);
    }
    r = glm::normalize(r);
    Vec3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);  // columns: right, up, forward
    return glm::normalize(glm::quat_cast(m));
}

float Distance(Vec3 a, Vec3 b) { return glm::length(a - b); }

}  // namespace vt
