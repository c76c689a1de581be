// Draws the game's icon, a portrait of its one moment: the road running to
// the finish under a dusk sky, a sliding block crossing it and the runner
// about to meet it. Written as PNGs of the sizes a desktop's icon theme
// looks for: make_icon OUTDIR SIZE... writes OUTDIR/SIZE.png.
//
// Shapes are exact in the unit square (x right, y down) and each pixel
// averages 4x4 samples, so every size is drawn, not scaled.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace {

struct Rgba {
    float r, g, b, a;
};

Rgba Hex(uint32_t rgb, float a = 1) {
    return {((rgb >> 16) & 255) / 255.0f, ((rgb >> 8) & 255) / 255.0f, (rgb & 255) / 255.0f, a};
}

Rgba Mix(Rgba a, Rgba b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// `top` painted over `base`
Rgba Over(Rgba base, Rgba top) {
    float a = top.a + base.a * (1 - top.a);
    if (a <= 0) return {0, 0, 0, 0};
    auto ch = [&](float t, float b) { return (t * top.a + b * base.a * (1 - top.a)) / a; };
    return {ch(top.r, base.r), ch(top.g, base.g), ch(top.b, base.b), a};
}

float RoundedBox(float x, float y, float cx, float cy, float hw, float hh, float r) {
    float qx = std::fabs(x - cx) - hw + r, qy = std::fabs(y - cy) - hh + r;
    return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - r;
}

float Circle(float x, float y, float cx, float cy, float r) { return std::hypot(x - cx, y - cy) - r; }

constexpr float kHorizon = 0.44f;

// The road's half width at height y (a trapezoid to the vanishing point).
float RoadHalfWidth(float y) { return 0.03f + (y - kHorizon) / (1 - kHorizon) * 0.40f; }

Rgba Sample(float x, float y) {
    // the tile: a rounded square, dusk sky over a green field
    if (RoundedBox(x, y, 0.5f, 0.5f, 0.5f, 0.5f, 0.19f) > 0) return {0, 0, 0, 0};
    Rgba c = y < kHorizon ? Mix(Hex(0x2A2F7A), Hex(0xFF9A5C), std::pow(y / kHorizon, 1.6f))
                          : Mix(Hex(0x58C26A), Hex(0x2F8A47), (y - kHorizon) / (1 - kHorizon));
    // the sun sinking at the road's end
    if (y < kHorizon) {
        float d = Circle(x, y, 0.5f, kHorizon, 0.13f);
        if (d < 0) c = Mix(c, Hex(0xFFE08A), 0.9f);
        else if (d < 0.06f) c = Mix(c, Hex(0xFFD27A), 0.35f * (1 - d / 0.06f));
    }
    if (y >= kHorizon) {
        float hw = RoadHalfWidth(y);
        float dx = std::fabs(x - 0.5f);
        if (dx < hw) {
            c = Mix(Hex(0x5A5F6E), Hex(0x3C404B), (y - kHorizon) / (1 - kHorizon));
            if (dx > hw * 0.9f) c = Hex(0xE8E8EE);  // the road's edge lines
            // centre dashes, shorter toward the horizon
            float t = (y - kHorizon) / (1 - kHorizon);
            float phase = std::fmod(std::sqrt(t) * 7.0f, 1.0f);
            if (dx < hw * 0.05f + 0.002f && phase < 0.5f && t > 0.08f) c = Hex(0xF4F4F8);
        }
        // the finish line across the road's far end
        if (y < kHorizon + 0.03f && dx < hw) {
            int checker = (static_cast<int>(x * 120) + static_cast<int>(y * 120)) & 1;
            c = checker ? Hex(0xFFFFFF) : Hex(0x202020);
        }
    }
    // the sliding block crossing the road, its shadow under it
    {
        float sy = 0.655f;
        if (RoundedBox(x, y, 0.60f, sy + 0.045f, 0.21f, 0.018f, 0.018f) < 0) c = Mix(c, Hex(0x000000), 0.35f);
        float d = RoundedBox(x, y, 0.58f, sy, 0.20f, 0.055f, 0.02f);
        if (d < 0) {
            c = Mix(Hex(0xFF5A3C), Hex(0xC2281C), (y - (sy - 0.055f)) / 0.11f);
            if (y < sy - 0.03f) c = Hex(0xFF8A5C);  // its lit top face
            // hazard stripes
            if (std::fmod(x * 14 + y * 8, 1.0f) < 0.35f && y > sy - 0.03f) c = Mix(c, Hex(0xFFD23C), 0.85f);
        } else if (d < 0.012f) {
            c = Hex(0x2A1010);  // outline: the block reads at 16 pixels
        }
    }
    // the runner, seen from behind, mid-stride
    {
        float bx = 0.5f, by = 0.82f;
        Rgba body = Hex(0x16C6B4), dark = Hex(0x0B6F66), outline = Hex(0x0A2A30);
        float legL = RoundedBox(x, y, bx - 0.035f, by + 0.085f, 0.022f, 0.05f, 0.02f);
        float legR = RoundedBox(x, y, bx + 0.04f, by + 0.065f, 0.022f, 0.04f, 0.02f);
        float torso = RoundedBox(x, y, bx, by, 0.062f, 0.075f, 0.05f);
        float head = Circle(x, y, bx, by - 0.115f, 0.052f);
        float shape = std::min({legL, legR, torso, head});
        if (shape < 0.012f) c = outline;
        if (std::min(legL, legR) < 0) c = dark;
        if (torso < 0) c = Mix(body, dark, (x - (bx - 0.062f)) / 0.124f * 0.6f);
        if (head < 0) c = Mix(Hex(0xFFD9B3), Hex(0xE0A878), (x - bx + 0.05f) / 0.1f);
        if (head < 0 && y < by - 0.125f) c = Hex(0x3B2A20);  // hair
    }
    return c;
}

bool WriteIcon(const std::string& path, int size) {
    std::vector<uint8_t> pixels(static_cast<size_t>(size) * size * 4);
    const int n = 4;
    for (int py = 0; py < size; ++py)
        for (int px = 0; px < size; ++px) {
            float r = 0, g = 0, b = 0, a = 0;
            for (int sy = 0; sy < n; ++sy)
                for (int sx = 0; sx < n; ++sx) {
                    Rgba s = Sample((px + (sx + 0.5f) / n) / size, (py + (sy + 0.5f) / n) / size);
                    r += s.r * s.a;
                    g += s.g * s.a;
                    b += s.b * s.a;
                    a += s.a;
                }
            uint8_t* p = &pixels[(static_cast<size_t>(py) * size + px) * 4];
            auto to8 = [](float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
            p[0] = to8(a > 0 ? r / a : 0);
            p[1] = to8(a > 0 ? g / a : 0);
            p[2] = to8(a > 0 ? b / a : 0);
            p[3] = to8(a / (n * n));
        }
    return stbi_write_png(path.c_str(), size, size, 4, pixels.data(), size * 4) != 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: make_icon OUTDIR SIZE...\n");
        return 2;
    }
    for (int i = 2; i < argc; ++i) {
        int size = std::atoi(argv[i]);
        std::string path = std::string(argv[1]) + "/" + std::to_string(size) + ".png";
        if (size < 8 || size > 1024 || !WriteIcon(path, size)) {
            std::fprintf(stderr, "make_icon: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
