#pragma once
// Text drawn by SDL2_ttf with the DejaVu fonts into GL textures (white with
// coverage in alpha; the shaders tint it), kept while they are in use.

#include <cstdint>
#include <string>
#include <unordered_map>

#include <epoxy/gl.h>

typedef struct _TTF_Font TTF_Font;

namespace vt::media {

// The DejaVu font file (bold or regular) found on this machine, or empty.
std::string FontPath(bool bold);

struct TextTexture {
    GLuint texture = 0;
    int width = 0;
    int height = 0;
    uint64_t lastUsed = 0;
};

class TextCache {
public:
    TextCache();
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    // Null when the text is empty or the fonts are missing. `wrapWidth` > 0
    // wraps lines at that many pixels. `outline` > 0 draws the glyphs' ring
    // of that many pixels instead (the texture is 2 x outline larger).
    // `align` places the lines of wrapped text within its width: 0 left, 1
    // centre, 2 right.
    const TextTexture* Get(const std::string& text, int pixelSize, bool bold, int wrapWidth = 0, int outline = 0,
                           int align = 0);
    // Drops textures unused for a while; call once per drawn frame.
    void EndFrame();
    bool hasFonts() const { return !regularPath_.empty(); }

private:
    TTF_Font* Font(int pixelSize, bool bold, int outline);

    std::string regularPath_;
    std::string boldPath_;
    std::unordered_map<uint64_t, TTF_Font*> fonts_;
    std::unordered_map<std::string, TextTexture> textures_;
    uint64_t frame_ = 0;
};

}  // namespace vt::media
