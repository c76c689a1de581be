#pragma once
// Trails, 3D text and particle bursts.

#include <string>

#include "engine/fields.h"

namespace vt {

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

}  // namespace vt
