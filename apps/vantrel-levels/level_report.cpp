#include "apps/vantrel-levels/level_report.h"

#include <fstream>

#include <nlohmann/json.hpp>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace vt::levels {

Summary Summarise(const LevelSweep& s) {
    Summary sum;
    int run = 0;
    for (size_t i = 0; i < s.played; ++i) {
        if (s.runs[i].outcome == Outcome::Win) {
            ++sum.wins;
            sum.longestWindow = std::max(sum.longestWindow, ++run);
            if (sum.firstWin < 0) sum.firstWin = s.runs[i].pressFrame;
        } else {
            run = 0;
        }
    }
    sum.winShare = s.played ? static_cast<double>(sum.wins) / static_cast<double>(s.played) : 0;
    sum.rating = sum.wins == 0          ? "not winnable"
                 : sum.winShare >= 0.5  ? "easy"
                 : sum.winShare >= 0.25 ? "medium"
                 : sum.winShare >= 0.1  ? "hard"
                                        : "very hard";
    return sum;
}

void WriteReport(const std::vector<LevelSweep>& sweeps, const SweepOptions& options, const std::string& folder) {
    nlohmann::json report = nlohmann::json::object();
    report["pressMoments"] = {{"first", options.firstPress}, {"last", options.lastPress}, {"step", options.step}};
    report["levels"] = nlohmann::json::array();
    std::ofstream md(folder + "/report.md");
    md << "| level | winning moments | share | longest window (moments) | first win (frame) | rating |\n";
    md << "|---|---|---|---|---|---|\n";
    for (const auto& s : sweeps) {
        Summary sum = Summarise(s);
        nlohmann::json runs = nlohmann::json::array();
        for (size_t i = 0; i < s.played; ++i) {
            const RunResult& r = s.runs[i];
            nlohmann::json jr = {{"press", r.pressFrame}, {"outcome", OutcomeName(r.outcome)}, {"endFrame", r.endFrame}};
            if (!r.deathTag.empty()) jr["killedBy"] = r.deathTag;
            if (!r.deathVariant.empty()) jr["death"] = r.deathVariant;
            runs.push_back(jr);
        }
        report["levels"].push_back({{"level", s.level.Name()},
                                    {"wins", sum.wins},
                                    {"played", s.played},
                                    {"winShare", sum.winShare},
                                    {"longestWindow", sum.longestWindow},
                                    {"firstWin", sum.firstWin},
                                    {"rating", sum.rating},
                                    {"runs", runs}});
        char share[16];
        std::snprintf(share, sizeof share, "%.0f%%", sum.winShare * 100);
        md << "| " << s.level.Name() << " | " << sum.wins << "/" << s.played << " | " << share << " | "
           << sum.longestWindow << " | " << (sum.firstWin < 0 ? std::string("-") : std::to_string(sum.firstWin))
           << " | " << sum.rating << " |\n";
    }
    std::ofstream(folder + "/report.json") << report.dump(2) << "\n";

    // one row per level, one cell per press moment
    const int cell = 8;
    size_t columns = 1;
    for (const auto& s : sweeps) columns = std::max(columns, s.runs.size());
    int w = static_cast<int>(columns) * cell, h = static_cast<int>(sweeps.size()) * cell;
    std::vector<unsigned char> pixels(static_cast<size_t>(w) * h * 3, 40);
    for (size_t row = 0; row < sweeps.size(); ++row) {
        const auto& s = sweeps[row];
        for (size_t col = 0; col < s.runs.size(); ++col) {
            unsigned char c[3] = {70, 70, 70};  // not played
            if (col < s.played) {
                switch (s.runs[col].outcome) {
                    case Outcome::Win: c[0] = 40, c[1] = 190, c[2] = 80; break;
                    case Outcome::Death: c[0] = 200, c[1] = 50, c[2] = 50; break;
                    case Outcome::Timeout: c[0] = 220, c[1] = 180, c[2] = 40; break;
                    case Outcome::Failed: c[0] = 120, c[1] = 0, c[2] = 160; break;
                }
            }
            for (int y = 1; y < cell; ++y)
                for (int x = 1; x < cell; ++x) {
                    size_t p = ((row * cell + y) * static_cast<size_t>(w) + col * cell + x) * 3;
                    pixels[p] = c[0], pixels[p + 1] = c[1], pixels[p + 2] = c[2];
                }
        }
    }
    stbi_write_png((folder + "/report.png").c_str(), w, h, 3, pixels.data(), w * 3);
}

}  // namespace vt::levels
