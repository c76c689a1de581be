/*
 * Draws the level shares as a fixed-size PNG chart. WritePlot maps level positions and percentages
 * to pixels with two small functions, and everything in the plot area goes through them, so bands,
 * lines and dots stay aligned. Paint order matters, as later shapes cover earlier ones: grid,
 * bands, axes, world lines, share lines, dots, legend. Levels must arrive grouped by world, since
 * a change of world between neighbours starts a new section.
 */
#include "apps/vantrel-levels/report_plot.h"

#include <cmath>
#include <filesystem>
#include <iostream>
#include <stdexcept>

#include "apps/vantrel-levels/canvas.h"

namespace vt::levels {

namespace {

constexpr int kWidth = 1280, kHeight = 720;
constexpr int kLeft = 90, kRight = 30, kTop = 70, kBottom = 110;
constexpr Rgb kPaper{255, 255, 255}, kInk{33, 37, 41}, kGrid{222, 226, 230}, kBand{178, 212, 245},
    kInside{25, 135, 84}, kOutside{214, 51, 58}, kNoBand{108, 117, 125}, kWorldLine{73, 80, 87};

// Where the DejaVu fonts that the game's packages install live.
std::string FindFont() {
    // The first path that exists wins; an empty result means none does.
    for (const char* p : {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "/usr/share/fonts/dejavu/DejaVuSans.ttf",
                          "/usr/local/share/fonts/DejaVuSans.ttf"})
        if (std::filesystem::exists(p)) return p;
    return {};
}

}  // namespace

void WritePlot(const std::vector<LevelReport>& levels, const std::string& path) {
    Canvas canvas(kWidth, kHeight, kPaper);
    std::string font = FindFont();
    if (font.empty() || !canvas.LoadFont(font))
        std::cerr << "vantrel-levels: DejaVu Sans not found (install fonts-dejavu-core); the plot has no text\n";

    const int plotW = kWidth - kLeft - kRight, plotH = kHeight - kTop - kBottom;
    const int n = static_cast<int>(levels.size());
    // The plot area is 1160 by 540 pixels. With 50 levels a slot is 23.2 pixels wide, and the
    // first level sits at its middle, x = 90 + 12 = 102. An empty list gets one full slot, which
    // avoids a division by zero.
    const double slot = n ? static_cast<double>(plotW) / n : plotW;
    auto xOf = [&](int i) { return kLeft + static_cast<int>(std::lround((i + 0.5) * slot)); };
    // Pixel rows grow downwards, so the share is subtracted from the bottom edge: 0 % is row 610,
    // 50 % row 340, 100 % row 70.
    auto yOf = [&](double percent) { return kTop + plotH - static_cast<int>(std::lround(percent / 100 * plotH)); };

    canvas.Text(kLeft, 34, 22, "Share of winning press moments per level, against its designed band", kInk);
    // y axis: grid and labels every 10 %
    for (int p = 0; p <= 100; p += 10) {
        canvas.Line(kLeft, yOf(p), kLeft + plotW, yOf(p), kGrid);
        canvas.Text(kLeft - 8, yOf(p) + 5, 14, std::to_string(p) + " %", kInk, 2);
    }
    // the bands, under everything else
    const int bandHalf = std::max(2, static_cast<int>(slot * 0.35));
    for (int i = 0; i < n; ++i)
        if (const auto& band = levels[i].summary.band)
            canvas.FillRect(xOf(i) - bandHalf, yOf(band->max), xOf(i) + bandHalf, yOf(band->min), kBand);
    canvas.Line(kLeft, kTop, kLeft, kTop + plotH, kInk, 2);
    canvas.Line(kLeft, kTop + plotH, kLeft + plotW, kTop + plotH, kInk, 2);

    // x axis: level numbers, and a line and a caption for each world
    int worldStart = 0;
    // Runs one step past the last level, so that the last world also gets its caption.
    for (int i = 0; i <= n; ++i) {
        if (i < n) {
            const LevelId& id = levels[i].summary.level;
            canvas.Line(xOf(i), kTop + plotH, xOf(i), kTop + plotH + 5, kInk);
            if (n <= 60 || (id.index + 1) % 5 == 0 || id.index == 0)
                canvas.Text(xOf(i), kTop + plotH + 22, 13, std::to_string(id.index + 1), kInk, 1);
        }
        bool worldEnds = i == n || (i > 0 && levels[i].summary.level.world != levels[i - 1].summary.level.world);
        // With no levels, i and worldStart are both 0 here, and skipping avoids reading levels[0].
        if (!worldEnds || i == worldStart) continue;
        int x0 = kLeft + static_cast<int>(std::lround(worldStart * slot));
        int x1 = kLeft + static_cast<int>(std::lround(i * slot));
        canvas.Text((x0 + x1) / 2, kTop + plotH + 48, 16, "World " + std::to_string(levels[worldStart].summary.level.world),
                    kInk, 1);
        if (i < n) canvas.Line(x1, kTop, x1, kTop + plotH + 55, kWorldLine, 2);
        worldStart = i;
    }
    canvas.Text(kLeft + plotW / 2, kHeight - 18, 15, "level (each world from its first level)", kInk, 1);
    canvas.Text(12, kTop - 14, 14, "winning press moments", kInk);

    // the shares: a line through each world, a dot per level coloured by its band
    for (int i = 0; i < n; ++i) {
        const LevelSummary& s = levels[i].summary;
        int x = xOf(i), y = yOf(s.lowest.share * 100);
        if (i > 0 && levels[i - 1].summary.level.world == s.level.world)
            canvas.Line(xOf(i - 1), yOf(levels[i - 1].summary.lowest.share * 100), x, y, kWorldLine, 2);
    }
    // A loop of its own, so that no share line crosses a dot already drawn.
    for (int i = 0; i < n; ++i) {
        const LevelSummary& s = levels[i].summary;
        double p = s.lowest.share * 100;
        // Both edges of the band count as inside, and the unrounded share is compared, so a dot
        // that seems to touch the edge may still be outside.
        Rgb c = !s.band ? kNoBand : (p >= s.band->min && p <= s.band->max) ? kInside : kOutside;
        canvas.Dot(xOf(i), yOf(p), 5, c);
    }

    // legend, top right
    int lx = kLeft + plotW - 430, ly = 44;
    canvas.FillRect(lx, ly - 10, lx + 18, ly + 2, kBand);
    canvas.Text(lx + 24, ly + 1, 14, "band", kInk);
    canvas.Dot(lx + 90, ly - 4, 5, kInside);
    canvas.Text(lx + 100, ly + 1, 14, "share inside", kInk);
    canvas.Dot(lx + 210, ly - 4, 5, kOutside);
    canvas.Text(lx + 220, ly + 1, 14, "outside", kInk);
    canvas.Dot(lx + 300, ly - 4, 5, kNoBand);
    canvas.Text(lx + 310, ly + 1, 14, "no band", kInk);

    if (!canvas.SavePng(path)) throw std::runtime_error("cannot write " + path);
}

}  // namespace vt::levels
