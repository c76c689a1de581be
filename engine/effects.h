#pragma once
// Trails, 3D text, particle bursts, electric arcs and the jolt of an impact.

#include <string>

#include "engine/fields.h"

namespace vt {

class ContactVolume;

class TrailRenderer : public Component {
    VT_CLASS(TrailRenderer)
public:
    bool emitting = true;
    float time = 0.5f;    // seconds a point lives
    float width = 0.2f;
    Color color{1, 1, 1, 1};

    static void DescribeFields(FieldTable<TrailRenderer>& t);
};

// Text in the world, always facing the camera. A MeshRenderer on the same
// object is the text's renderer: switching it off hides the text, and no
// shape is drawn for it.
class Text3D : public Component {
    VT_CLASS(Text3D)
public:
    std::string text;
    Color color{1, 1, 1, 1};
    float size = 1.0f;  // world units per line

    static void DescribeFields(FieldTable<Text3D>& t);
};

class ParticleSystem : public Component {
    VT_CLASS(ParticleSystem)
public:
    Color color{1, 1, 1, 1};
    int32_t burstCount = 30;
    float lifetime = 1.5f;
    float speed = 4.0f;
    float size = 0.2f;
    bool playOnAwake = true;

    void Play();
    double playedAt = -1;  // real time of the last Play; -1 never

    static void DescribeFields(FieldTable<ParticleSystem>& t);

protected:
    void OnAttach() override;
};

// An electric arc from `from` to `to`, drawn while its object is active and,
// when `live` is set, only while that contact volume is enabled: the arc
// shows exactly while it can strike. Until then its far end only sparks.
class Lightning : public Component {
    VT_CLASS(Lightning)
public:
    ObjectRef from;
    ObjectRef to;
    Ref<ContactVolume> live;
    Color color{0.55f, 0.85f, 1.0f, 1};
    float width = 0.35f;  // of the glow; the core is a fifth of it

    // Whether the arc itself is drawn now (else at most the spark).
    bool Striking() const;

    static void DescribeFields(FieldTable<Lightning>& t);
};

// The jolt of a hit: after Play() the renderer flashes the screen and shakes
// its view of the camera for a moment (real seconds). Presentation only:
// nothing of the game reads it, and the comfort settings can turn either off.
class ImpactEffect : public Component {
    VT_CLASS(ImpactEffect)
public:
    float shakeAmplitude = 0.25f;  // world units at the start, easing to 0
    float shakeSeconds = 0.35f;
    Color flashColor{1, 1, 1, 0.7f};  // alpha at the start, fading to 0
    float flashSeconds = 0.25f;

    void Play();
    double playedAt = -1;  // real time of the last Play; -1 never

    static void DescribeFields(FieldTable<ImpactEffect>& t);
};

}  // namespace vt
