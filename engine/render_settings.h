#pragma once
// Scene-wide look: the sky material, ambient colour and fog.

#include "engine/math.h"

namespace vt {

class Material;

struct RenderSettings {
    Material* skybox = nullptr;
    Color ambient{0.4f, 0.4f, 0.45f, 1};
    bool fog = true;
    Color fogColor{0.75f, 0.85f, 0.95f, 1};
    float fogStart = 40.0f;
    float fogEnd = 160.0f;
    bool screenNeverSleeps = false;
    bool runInBackground = true;
};

}  // namespace vt
