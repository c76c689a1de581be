/*
 * Works out the camera shake, the screen flash and the slow-motion amount from the engine's state.
 * ShakeOffset and FlashColor keep nothing between calls: they scan the impact effects and fade
 * each by the real time since it was played, so a slowed game does not stretch them.
 * SlowMotionLook does keep state, and moves its amount by the real time since its last Update.
 */
#include "engine/media/feedback.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/effects.h"
#include "engine/engine.h"

namespace vt::media {

namespace {

// Smooth noise in -1..1: a hash of whole steps, blended between them.
float Noise(float t, uint32_t seed) {
    // Unsigned arithmetic wraps, so overflow is harmless here. The low 16 bits, 0 to 65535, map to
    // -1 to 1.
    auto hash = [seed](uint32_t n) {
        n = (n + seed * 374761393U) * 668265263U;
        n = (n ^ (n >> 13U)) * 1274126177U;
        return static_cast<float>((n ^ (n >> 16U)) & 0xffffU) / 32767.5f - 1.0f;
    };
    float whole = std::floor(t);
    float f = t - whole;
    // Goes through a signed integer because converting a negative float straight to unsigned is
    // undefined.
    auto i = static_cast<uint32_t>(static_cast<int64_t>(whole));
    // Flattens the slope at both ends so neighbouring steps join without a kink; 0.25 becomes
    // about 0.16, and 0.5 stays 0.5.
    f = f * f * (3 - 2 * f);
    return hash(i) + (hash(i + 1) - hash(i)) * f;
}

}  // namespace

Vec3 ShakeOffset(const Engine& engine, const CameraView& view) {
    const ComfortSettings& comfort = engine.renderSettings.comfort;
    if (!comfort.cameraShake || comfort.reducedMotion) return Vec3(0);
    double now = engine.time().realTime;
    Vec3 right = glm::normalize(glm::cross(view.up, view.forward));
    Vec3 offset(0);
    for (const ImpactEffect* e : engine.FindAll<ImpactEffect>()) {
        if (e->playedAt < 0 || !e->IsActiveAndEnabled() || e->shakeSeconds <= 0) continue;
        auto age = static_cast<float>(now - e->playedAt);
        if (age < 0 || age >= e->shakeSeconds) continue;
        // Squared below, so the shake dies away quickly: halfway through, a quarter of the
        // amplitude is left. Effects that overlap add up.
        float k = 1 - age / e->shakeSeconds;
        float a = e->shakeAmplitude * k * k;
        float t = age * 28.0f;  // about 28 jolts a second
        offset += right * (Noise(t, 1) * a) + view.up * (Noise(t, 2) * a * 0.7f);
    }
    return offset;
}

CameraView ShiftedView(const CameraView& view, Vec3 offset) {
    CameraView v = view;
    v.position += offset;
    // Moving the camera by the offset is the same as moving the world by its opposite before the
    // view is applied, hence the translation on the right.
    v.view = view.view * glm::translate(glm::mat4(1), -offset);
    return v;
}

Color FlashColor(const Engine& engine) {
    Color c{1, 1, 1, 0};
    if (engine.renderSettings.comfort.reducedFlashing) return c;
    double now = engine.time().realTime;
    for (const ImpactEffect* e : engine.FindAll<ImpactEffect>()) {
        if (e->playedAt < 0 || !e->IsActiveAndEnabled() || e->flashSeconds <= 0) continue;
        auto age = static_cast<float>(now - e->playedAt);
        if (age < 0 || age >= e->flashSeconds) continue;
        float a = e->flashColor.a * (1 - age / e->flashSeconds);
        // The strongest flash wins and alphas are not summed, so overlapping impacts get no
        // brighter than the brightest of them.
        if (a > c.a) c = Color{e->flashColor.r, e->flashColor.g, e->flashColor.b, a};
    }
    return c;
}

float SlowMotionLook::Update(const Engine& engine) {
    double now = engine.time().realTime;
    double scale = engine.time().timeScale;
    float target = scale > 0 && scale < 0.5 ? 1.0f : 0.0f;
    // The first call counts as a full second, a step of 5, so the amount starts at its target
    // without easing. Later, 0.05 s moves it by 0.25.
    float dt = lastRealTime_ < 0 ? 1.0f : static_cast<float>(std::max(0.0, now - lastRealTime_));
    lastRealTime_ = now;
    float step = dt / 0.2f;
    amount_ = amount_ < target ? std::min(target, amount_ + step) : std::max(target, amount_ - step);
    return amount_;
}

}  // namespace vt::media
