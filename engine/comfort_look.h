#pragma once
// How the comfort settings change what is drawn, never what is played: the
// colour-safe palette and the steady form of a flicker to white. The
// renderer and the interface ask these; no game rule does.

#include <cstdint>
#include <unordered_map>

#include "engine/math.h"
#include "engine/render_settings.h"

namespace vt {

// A colour as the colour-safe palette shows it. Saturated reds and greens,
// the pair a red-green colour-blind player cannot tell apart, become the
// vermillion and bluish green of the Okabe-Ito palette, which also differ in
// lightness; blue and yellow (already safe) become that palette's own; any
// other colour stays. Alpha is kept.
Color ColourSafe(Color c);
// `c` as this player sees it.
inline Color Shown(const ComfortSettings& comfort, Color c) { return comfort.colourSafePalette ? ColourSafe(c) : c; }

// Reduced flashing for a shape whose texture flickers to white and back (the
// character's electric hit): while the flicker goes on, and a moment after,
// the shape keeps the texture it had before and a steady light tint.
class SteadyFlash {
public:
    struct Look {
        int texture;
        float tint;  // 0..1 toward white
    };
    // `shape` names the shape across frames; `texture` is what it shows now,
    // `white` whether that is the white texture, drawn `whiteTint` toward white.
    Look Update(uint64_t shape, int texture, bool white, float whiteTint, double realTime);
    // Forgets shapes not seen for a while.
    void Sweep(double realTime);

private:
    struct Seen {
        int ownTexture = 0;
        double lastWhite = -1e9;
        float whiteTint = 0;  // how white its white frames are
        double lastSeen = 0;
    };
    std::unordered_map<uint64_t, Seen> shapes_;
};

}  // namespace vt
