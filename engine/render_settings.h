#pragma once
// Scene-wide look: the sky material, ambient colour and fog.

#include "engine/math.h"

namespace vt {

class Material;

// The player's comfort choices (the "comfort.*" settings). The renderer and
// the interface read them; no game rule does.
struct ComfortSettings {
    bool reducedMotion = false;    // no camera shake, no sweeping effects
    bool reducedFlashing = false;  // no screen flashes, no electric flicker
    float textScale = 1.0f;
    bool colourSafePalette = false;
    bool cameraShake = true;
};

struct RenderSettings {
    Material* skybox = nullptr;
    Color ambient{0.4f, 0.4f, 0.45f, 1};        // from the sky (above)
    Color ambientGround{0.3f, 0.28f, 0.26f, 1}; // from the ground (below)
    bool fog = true;
    Color fogColor{0.75f, 0.85f, 0.95f, 1};
    float fogStart = 40.0f;
    float fogEnd = 160.0f;
    bool screenNeverSleeps = false;
    bool runInBackground = true;
    // The window's drawable size in pixels: set by the window back end;
    // headless runs keep the default portrait size.
    int screenWidth = 540;
    int screenHeight = 960;
    ComfortSettings comfort;
};

}  // namespace vt
