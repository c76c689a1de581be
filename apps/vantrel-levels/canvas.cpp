/*
 * Draws shapes and text into a byte buffer of three bytes per pixel, row by row from the top, and
 * writes it out as a PNG. Shapes and glyphs end up in Blend, which clips to the picture, so
 * callers may draw partly outside it. Text needs a successful LoadFont first; without one it draws
 * nothing and measures 0.
 */
#include "apps/vantrel-levels/canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>

#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace vt::levels {

Canvas::Canvas(int width, int height, Rgb background)
    : width_(width), height_(height), pixels_(static_cast<size_t>(width) * height * 3) {
    for (size_t i = 0; i < pixels_.size(); i += 3) {
        pixels_[i] = background.r;
        pixels_[i + 1] = background.g;
        pixels_[i + 2] = background.b;
    }
}

// The header keeps the font as a void pointer, so the cast is needed to delete it as the type it
// was created with.
Canvas::~Canvas() { delete static_cast<stbtt_fontinfo*>(font_); }

bool Canvas::LoadFont(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    // stbtt_InitFont keeps a pointer to these bytes instead of copying them, so fontData_ has to
    // stay unchanged for as long as font_ is used.
    fontData_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    auto* info = new stbtt_fontinfo;
    if (fontData_.empty() || !stbtt_InitFont(info, fontData_.data(), stbtt_GetFontOffsetForIndex(fontData_.data(), 0))) {
        delete info;
        return false;
    }
    font_ = info;
    return true;
}

void Canvas::Blend(int x, int y, Rgb c, int alpha) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_ || alpha <= 0) return;
    uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 3];
    // Weighted by alpha out of 255: black at alpha 128 over white gives (0 * 128 + 255 * 127) /
    // 255 = 127.
    auto mix = [alpha](uint8_t under, uint8_t over) { return static_cast<uint8_t>((over * alpha + under * (255 - alpha)) / 255); };
    p[0] = mix(p[0], c.r);
    p[1] = mix(p[1], c.g);
    p[2] = mix(p[2], c.b);
}

void Canvas::FillRect(int x0, int y0, int x1, int y1, Rgb c) {
    if (x0 > x1) std::swap(x0, x1);
    if (y0 > y1) std::swap(y0, y1);
    for (int y = std::max(0, y0); y <= std::min(height_ - 1, y1); ++y)
        for (int x = std::max(0, x0); x <= std::min(width_ - 1, x1); ++x) Blend(x, y, c, 255);
}

void Canvas::Dot(int cx, int cy, int radius, Rgb c) {
    for (int y = -radius; y <= radius; ++y)
        for (int x = -radius; x <= radius; ++x)
            if (x * x + y * y <= radius * radius) Blend(cx + x, cy + y, c, 255);
}

void Canvas::Line(int x0, int y0, int x1, int y1, Rgb c, int thickness) {
    // One step per pixel of the longer axis leaves no gaps. From (0,0) to (4,2) there are 4 steps
    // and y runs 0, 1, 1, 2, 2. Equal end points give 0 steps and a single mark.
    int steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
    for (int i = 0; i <= steps; ++i) {
        double t = steps ? static_cast<double>(i) / steps : 0;
        int x = static_cast<int>(std::lround(x0 + (x1 - x0) * t));
        int y = static_cast<int>(std::lround(y0 + (y1 - y0) * t));
        if (thickness <= 1)
            Blend(x, y, c, 255);
        else
            Dot(x, y, thickness / 2, c);
    }
}

// Calls `glyph(codepoint, pen x)` for each character, advancing the pen by
// the font's advance and kerning; returns where the pen ends.
template <class Glyph>
int Canvas::Lay(float pixels, const std::string& text, Glyph glyph) const {
    // Callers must have checked font_ first, since stb would read through it here.
    auto* info = static_cast<stbtt_fontinfo*>(font_);
    float scale = stbtt_ScaleForPixelHeight(info, pixels);
    int pen = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        // Each byte counts as one code point; the cast keeps bytes above 127 from turning
        // negative.
        int ch = static_cast<unsigned char>(text[i]);
        glyph(ch, pen);
        int advance = 0, bearing = 0;
        stbtt_GetCodepointHMetrics(info, ch, &advance, &bearing);
        pen += static_cast<int>(std::lround(advance * scale));
        if (i + 1 < text.size())
            pen += static_cast<int>(
                std::lround(scale * stbtt_GetCodepointKernAdvance(info, ch, static_cast<unsigned char>(text[i + 1]))));
    }
    return pen;
}

int Canvas::TextWidth(float pixels, const std::string& text) const {
    if (!font_) return 0;
    return Lay(pixels, text, [](int, int) {});
}

void Canvas::Text(int x, int y, float pixels, const std::string& text, Rgb c, int align) {
    if (!font_) return;
    auto* info = static_cast<stbtt_fontinfo*>(font_);
    float scale = stbtt_ScaleForPixelHeight(info, pixels);
    // Both the width and the drawing come from Lay, so the shift fits what is drawn: a text 41
    // wide moves left by 20 when centred and by 41 when right-aligned.
    if (align) x -= TextWidth(pixels, text) / (align == 1 ? 2 : 1);
    Lay(pixels, text, [&](int ch, int pen) {
        int w = 0, h = 0, ox = 0, oy = 0;
        unsigned char* bitmap = stbtt_GetCodepointBitmap(info, scale, scale, ch, &w, &h, &ox, &oy);
        // ox and oy lead from the pen on the baseline to the bitmap's top left corner; oy is
        // negative for the part of a glyph above the baseline. The bitmap holds coverage from 0 to
        // 255, used directly as alpha.
        for (int gy = 0; gy < h; ++gy)
            for (int gx = 0; gx < w; ++gx) Blend(x + pen + ox + gx, y + oy + gy, c, bitmap[gy * w + gx]);
        stbtt_FreeBitmap(bitmap, nullptr);
    });
}

bool Canvas::SavePng(const std::string& path) const {
    return stbi_write_png(path.c_str(), width_, height_, 3, pixels_.data(), width_ * 3) != 0;
}

}  // namespace vt::levels
