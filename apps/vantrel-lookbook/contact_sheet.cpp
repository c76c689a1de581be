/*
 * Judges pictures by their pixels and lays them out on one sheet, all in memory at four bytes a
 * pixel, rows packed without padding. The functions index that buffer straight from width and
 * height, so the three have to agree. WriteContactSheet goes in passes: it halves the pictures,
 * places them all to learn the sheet's size, and only then allocates the sheet and copies pixels
 * and captions into it.
 */
#include "apps/vantrel-lookbook/contact_sheet.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <stb_image.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/media/png_writer.h"
#include "engine/media/text_cache.h"

namespace vt::lookbook {

namespace {

constexpr int kCaption = 40;  // pixels of the name line under each picture
constexpr int kGap = 16;
constexpr int kSheetWidth = 1800;

float Luma(const uint8_t* p) { return 0.2126f * p[0] + 0.7152f * p[1] + 0.0722f * p[2]; }

// Half size by averaging 2x2 blocks.
Picture Half(const Picture& p) {
    Picture h;
    h.name = p.name;
    h.width = p.width / 2;
    // An odd last row or column is dropped: 5 pixels become 2, so the 2x2 blocks below never reach
    // past the source.
    h.height = p.height / 2;
    h.rgba.resize(static_cast<size_t>(h.width) * h.height * 4);
    for (int y = 0; y < h.height; ++y)
        for (int x = 0; x < h.width; ++x)
            for (int c = 0; c < 4; ++c) {
                int sum = 0;
                for (int dy = 0; dy < 2; ++dy)
                    for (int dx = 0; dx < 2; ++dx)
                        sum += p.rgba[(static_cast<size_t>(2 * y + dy) * p.width + 2 * x + dx) * 4 + c];
                h.rgba[(static_cast<size_t>(y) * h.width + x) * 4 + c] = static_cast<uint8_t>(sum / 4);
            }
    return h;
}

// Draws white text with its top left at (x, y), blended over the sheet.
void DrawCaption(TTF_Font* font, const std::string& text, Picture& sheet, int x, int y) {
    if (!font) return;
    SDL_Surface* s = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
    if (!s) return;
    // The format names a packed 32-bit value; on a little-endian machine its bytes lie in memory
    // as R, G, B, A, the order the sheet uses.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(s);
    if (!rgba) return;
    // Clips at the bottom and right edges only, so x and y must not be negative.
    for (int row = 0; row < rgba->h && y + row < sheet.height; ++row) {
        const auto* src = static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(row) * rgba->pitch;
        for (int col = 0; col < rgba->w && x + col < sheet.width; ++col) {
            const uint8_t* sp = src + col * 4;
            uint8_t* dp = &sheet.rgba[(static_cast<size_t>(y + row) * sheet.width + x + col) * 4];
            float a = sp[3] / 255.0f;
            // Sheet grey 28 under white at alpha 128 gives 28 * 127/255 + 128, stored as 141. The
            // sheet's own alpha is left at 255.
            for (int c = 0; c < 3; ++c) dp[c] = static_cast<uint8_t>(dp[c] * (1 - a) + sp[c] * a);
        }
    }
    SDL_FreeSurface(rgba);
}

}  // namespace

bool ReadPicture(const std::string& path, Picture& out) {
    int w = 0, h = 0, n = 0;
    // The 4 makes the loader deliver RGBA whatever the file holds; n only reports the file's own
    // channel count.
    unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 4);
    if (!data) return false;
    out.width = w;
    out.height = h;
    out.rgba.assign(data, data + static_cast<size_t>(w) * h * 4);
    stbi_image_free(data);
    return true;
}

std::string BlankReason(const Picture& p) {
    const size_t count = static_cast<size_t>(p.width) * p.height;
    if (count == 0) return "the picture is empty";
    // the commonest colour, to 5 bits a channel
    std::unordered_map<uint32_t, size_t> colours;
    double sum = 0, sumSq = 0;
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* px = &p.rgba[i * 4];
        // Five bits a channel make a 15-bit key, so values 8 to 15 of a channel count as one and
        // slight noise does not split a flat colour.
        ++colours[(px[0] >> 3) << 10 | (px[1] >> 3) << 5 | px[2] >> 3];
        double l = Luma(px);
        sum += l;
        sumSq += l * l;
    }
    size_t commonest = 0;
    for (const auto& [colour, n] : colours) commonest = std::max(commonest, n);
    // Whole-number arithmetic: of 1000 pixels, 950 in one colour still pass and 951 do not.
    if (commonest > count * 95 / 100) return "one colour covers 95 % of it";
    double mean = sum / count;
    // Mean of the squares less the square of the mean; rounding can bring that just under zero,
    // which max keeps from the root. Half the pixels at luma 100 and half at 110 give a deviation
    // of 5, reported as no contrast.
    double deviation = std::sqrt(std::max(0.0, sumSq / count - mean * mean));
    if (deviation < 6.0) return "almost no contrast";
    return {};
}

bool LookAlike(const Picture& a, const Picture& b) {
    if (a.width != b.width || a.height != b.height) return false;
    const size_t count = static_cast<size_t>(a.width) * a.height;
    size_t differing = 0;
    for (size_t i = 0; i < count; ++i) {
        int most = 0;
        for (int c = 0; c < 3; ++c) most = std::max(most, std::abs(a.rgba[i * 4 + c] - b.rgba[i * 4 + c]));
        // The channel that differs most decides, and alpha is ignored: a difference of 24 is still
        // the same, 25 is not.
        if (most > 24) ++differing;
    }
    return differing < count / 200;  // under half a percent of the pixels
}

bool WriteContactSheet(const std::vector<Picture>& pictures, const std::string& path) {
    std::vector<Picture> thumbs;
    for (const Picture& p : pictures) thumbs.push_back(Half(p));
    // rows of thumbnails, left to right
    struct Place {
        int x, y;
    };
    std::vector<Place> places;
    int x = kGap, y = kGap, rowHeight = 0, width = 0;
    for (const Picture& t : thumbs) {
        // Thumbnails 540 wide fit three to a row: the fourth would start at 1684 and end past
        // 1800. The second condition lets one wider than the sheet stay at the start of its row
        // instead of leaving an empty row above it.
        if (x + t.width + kGap > kSheetWidth && x > kGap) {
            x = kGap;
            y += rowHeight + kCaption + kGap;
            rowHeight = 0;
        }
        places.push_back({x, y});
        x += t.width + kGap;
        width = std::max(width, x);
        rowHeight = std::max(rowHeight, t.height);
    }
    Picture sheet;
    // Without pictures the sheet is still a valid 32 by 72 pixels.
    sheet.width = std::max(width, 2 * kGap);
    sheet.height = y + rowHeight + kCaption + kGap;
    sheet.rgba.assign(static_cast<size_t>(sheet.width) * sheet.height * 4, 0);
    for (size_t i = 0; i < sheet.rgba.size(); i += 4) {
        sheet.rgba[i] = sheet.rgba[i + 1] = sheet.rgba[i + 2] = 28;
        sheet.rgba[i + 3] = 255;
    }
    // The font library is shut down at the end only if it was started here, so a caller already
    // using it keeps it.
    bool ownTtf = !TTF_WasInit() && TTF_Init() == 0;
    bool ttf = ownTtf || TTF_WasInit();
    std::string fontPath = media::FontPath(true);
    // With a null font DrawCaption returns at once, and the sheet is written without names.
    TTF_Font* font = ttf && !fontPath.empty() ? TTF_OpenFont(fontPath.c_str(), 22) : nullptr;
    for (size_t i = 0; i < thumbs.size(); ++i) {
        const Picture& t = thumbs[i];
        for (int row = 0; row < t.height; ++row)
            std::copy_n(&t.rgba[static_cast<size_t>(row) * t.width * 4], t.width * 4,
                        &sheet.rgba[(static_cast<size_t>(places[i].y + row) * sheet.width + places[i].x) * 4]);
        DrawCaption(font, t.name, sheet, places[i].x, places[i].y + t.height + 8);
    }
    if (font) TTF_CloseFont(font);
    if (ownTtf) TTF_Quit();
    return media::WritePng(path, sheet.width, sheet.height, sheet.rgba);
}

}  // namespace vt::lookbook
