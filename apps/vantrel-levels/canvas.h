#pragma once
// A small RGB picture to draw the report's plot on: filled rectangles,
// lines, dots and text (stb_truetype with a TrueType font file), saved as
// PNG with stb_image_write.

#include <cstdint>
#include <string>
#include <vector>

namespace vt::levels {

struct Rgb {
    uint8_t r = 0, g = 0, b = 0;
};

class Canvas {
public:
    Canvas(int width, int height, Rgb background);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    // False (and text is skipped) when the font cannot be read.
    bool LoadFont(const std::string& path);
    bool hasFont() const { return font_ != nullptr; }

    void FillRect(int x0, int y0, int x1, int y1, Rgb c);
    void Line(int x0, int y0, int x1, int y1, Rgb c, int thickness = 1);
    void Dot(int cx, int cy, int radius, Rgb c);
    // `align`: 0 left, 1 centred, 2 right of x; y is the baseline.
    void Text(int x, int y, float pixels, const std::string& text, Rgb c, int align = 0);
    int TextWidth(float pixels, const std::string& text) const;

    bool SavePng(const std::string& path) const;

private:
    void Blend(int x, int y, Rgb c, int alpha);
    template <class Glyph>
    int Lay(float pixels, const std::string& text, Glyph glyph) const;

    int width_, height_;
    std::vector<uint8_t> pixels_;
    std::vector<unsigned char> fontData_;
    void* font_ = nullptr;  // stbtt_fontinfo
};

}  // namespace vt::levels
