/*
 * Turns strings into GL textures and keeps them under a key made of the text and its style. On a
 * miss, Get finds or opens a font, renders the text in white, uploads the pixels and stores the
 * result stamped with the current frame number. EndFrame advances that number and drops stale
 * textures, while fonts stay open until destruction. Get, EndFrame and the destructor make GL
 * calls, so the context must be current for them.
 */
#include "engine/media/text_cache.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <vector>

namespace vt::media {

namespace {
std::string FindFont(const char* file) {
    for (const char* dir : {"/usr/share/fonts/truetype/dejavu/", "/usr/share/fonts/dejavu/", "/usr/local/share/fonts/"}) {
        std::string p = std::string(dir) + file;
        if (std::filesystem::exists(p)) return p;
    }
    return {};
}
}  // namespace

std::string FontPath(bool bold) {
    std::string path = FindFont(bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf");
    // Without the bold file, bold text falls back to the regular one.
    return path.empty() && bold ? FindFont("DejaVuSans.ttf") : path;
}

TextCache::TextCache() {
    if (!TTF_WasInit() && TTF_Init() != 0) {
        std::cerr << "vantrel: text is not available: " << TTF_GetError() << "\n";
        // The font paths stay empty, which makes Get return null.
        return;
    }
    regularPath_ = FontPath(false);
    boldPath_ = FontPath(true);
    if (regularPath_.empty())
        std::cerr << "vantrel: the DejaVu fonts are missing (install fonts-dejavu-core); text is not drawn\n";
}

TextCache::~TextCache() {
    for (auto& [k, t] : textures_) glDeleteTextures(1, &t.texture);
    // Fonts must be closed before TTF_Quit shuts the library down.
    for (auto& [k, f] : fonts_) TTF_CloseFont(f);
    if (TTF_WasInit()) TTF_Quit();
}

// The key packs outline, size and weight into one number: 24 px bold with outline 2 gives (2 x
// 1024 + 24) x 2 + 1 = 4145. Sizes must stay below 1024 to keep keys distinct; Get clamps them to
// 512.
TTF_Font* TextCache::Font(int pixelSize, bool bold, int outline) {
    // one font per outline: changing a font's outline drops its glyph cache
    uint64_t key = (static_cast<uint64_t>(outline) * 1024 + static_cast<uint64_t>(pixelSize)) * 2 + (bold ? 1 : 0);
    auto it = fonts_.find(key);
    if (it != fonts_.end()) return it->second;
    TTF_Font* f = TTF_OpenFont((bold ? boldPath_ : regularPath_).c_str(), pixelSize);
    if (f && outline > 0) TTF_SetFontOutline(f, outline);
    // A failed open is stored as null too, so it is not tried again for each text.
    fonts_[key] = f;
    return f;
}

const TextTexture* TextCache::Get(const std::string& text, int pixelSize, bool bold, int wrapWidth, int outline,
                                  int align) {
    if (text.empty() || regularPath_.empty()) return nullptr;
    // Clamping before the key is built lets out-of-range requests share an entry: sizes 2 and 4
    // give the same texture.
    pixelSize = std::clamp(pixelSize, 4, 512);
    outline = std::clamp(outline, 0, 64);
    align = std::clamp(align, 0, 2);
    std::string key = std::to_string(pixelSize) + (bold ? "b" : "r") + std::to_string(wrapWidth) + "o" +
                      std::to_string(outline) + "a" + std::to_string(align) + "|" + text;
    auto it = textures_.find(key);
    if (it != textures_.end()) {
        it->second.lastUsed = frame_;
        return &it->second;
    }
    // Texts of different alignment share this font, so the alignment is set again before each
    // rendering.
    TTF_Font* font = Font(pixelSize, bold, outline);
    if (!font) return nullptr;
    SDL_Color white{255, 255, 255, 255};
    // the wrapped surface is as wide as its widest line; the others sit in it
    TTF_SetFontWrappedAlign(font, align == 1 ? TTF_WRAPPED_ALIGN_CENTER
                                  : align == 2 ? TTF_WRAPPED_ALIGN_RIGHT
                                               : TTF_WRAPPED_ALIGN_LEFT);
    // The plain renderer does not break at newlines, so such text takes the wrapped path even
    // without a width; 0 then breaks at newlines alone. With an outline the width grows by the
    // ring on both sides: 200 with outline 3 becomes 206.
    SDL_Surface* s = wrapWidth > 0 || text.find('\n') != std::string::npos
                         ? TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), white,
                                                          static_cast<Uint32>(wrapWidth > 0 ? wrapWidth + 2 * outline : 0))
                         : TTF_RenderUTF8_Blended(font, text.c_str(), white);
    if (!s) return nullptr;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(s);
    if (!rgba) return nullptr;
    TextTexture t;
    t.width = rgba->w;
    t.height = rgba->h;
    t.lastUsed = frame_;
    glGenTextures(1, &t.texture);
    glBindTexture(GL_TEXTURE_2D, t.texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // Surface rows may be padded; GL wants the row length in pixels, hence pitch / 4.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, rgba->pitch / 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, rgba->w, rgba->h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba->pixels);
    // Context-wide state: left set, it would skew later uploads of other widths.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    SDL_FreeSurface(rgba);
    // Adding entries does not move existing ones, so the pointer holds until EndFrame drops this
    // entry.
    return &(textures_[key] = t);
}

void TextCache::EndFrame() {
    ++frame_;
    // The sweep runs every 60 frames, so a texture goes 121 to 180 frames after its last use.
    if (frame_ % 60 != 0) return;
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (frame_ - it->second.lastUsed > 120) {
            glDeleteTextures(1, &it->second.texture);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace vt::media
