#include "engine/comfort_look.h"

#include <algorithm>
#include <cmath>

namespace vt {

namespace {

// Hue in degrees, saturation and value of a colour.
void Hsv(Color c, float& h, float& s, float& v) {
    float mx = std::max({c.r, c.g, c.b}), mn = std::min({c.r, c.g, c.b});
    v = mx;
    s = mx > 0 ? (mx - mn) / mx : 0;
    if (mx == mn) {
        h = 0;
        return;
    }
    float d = mx - mn;
    if (mx == c.r)
        h = 60 * std::fmod((c.g - c.b) / d + 6, 6.0f);
    else if (mx == c.g)
        h = 60 * ((c.b - c.r) / d + 2);
    else
        h = 60 * ((c.r - c.g) / d + 4);
}

// The palette's colour, as much darker as the original was.
Color Scaled(Color base, float value, float alpha) { return {base.r * value, base.g * value, base.b * value, alpha}; }

constexpr Color kVermillion{0.835f, 0.369f, 0.0f, 1};
constexpr Color kBluishGreen{0.0f, 0.620f, 0.451f, 1};
constexpr Color kBlue{0.0f, 0.447f, 0.698f, 1};
constexpr Color kYellow{0.941f, 0.894f, 0.259f, 1};
constexpr double kSteadyAfter = 0.4;  // seconds the tint outlasts the last white frame

}  // namespace

Color ColourSafe(Color c) {
    float h = 0, s = 0, v = 0;
    Hsv(c, h, s, v);
    if (s < 0.75f || v < 0.3f) return c;  // greys, the muted colours of the world and darks stay
    if (h >= 335 || h < 20) return Scaled(kVermillion, v, c.a);
    if (h >= 75 && h < 165) return Scaled(kBluishGreen, v, c.a);
    if (h >= 200 && h < 260) return Scaled(kBlue, v, c.a);
    if (h >= 45 && h < 70) return Scaled(kYellow, v, c.a);
    return c;
}

SteadyFlash::Look SteadyFlash::Update(uint64_t shape, int texture, bool white, float whiteTint, double realTime) {
    Seen& s = shapes_[shape];
    s.lastSeen = realTime;
    if (white) {
        s.lastWhite = realTime;
        s.whiteTint = whiteTint;
    } else {
        s.ownTexture = texture;
    }
    bool flickering = realTime - s.lastWhite < kSteadyAfter;
    if (!flickering) return {texture, 0};
    return {white ? s.ownTexture : texture, s.whiteTint * 0.35f};
}

void SteadyFlash::Sweep(double realTime) {
    for (auto it = shapes_.begin(); it != shapes_.end();)
        if (realTime - it->second.lastSeen > 2)
            it = shapes_.erase(it);
        else
            ++it;
}

}  // namespace vt
