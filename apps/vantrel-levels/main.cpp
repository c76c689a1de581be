// vantrel-levels: plays every level headless across a sweep of press
// moments and reports which moments win, with a difficulty table and a
// picture of it. Exits 1 when a level has no winning moment.

#include <CLI/CLI.hpp>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <iostream>
#include <thread>

#include "apps/vantrel-levels/level_report.h"
#include "apps/vantrel-levels/level_sweep.h"

namespace fs = std::filesystem;
using namespace vt::levels;

namespace {

// "w1", "w2", "w1:3", "w2:1-5"
bool ParseLevels(const std::string& spec, std::vector<LevelId>& out) {
    std::stringstream ss(spec);
    std::string part;
    while (std::getline(ss, part, ',')) {
        int world = 0, first = 0, last = 0;
        if (std::sscanf(part.c_str(), "w%d:%d-%d", &world, &first, &last) == 3) {
        } else if (std::sscanf(part.c_str(), "w%d:%d", &world, &first) == 2) {
            last = first;
        } else if (std::sscanf(part.c_str(), "w%d", &world) == 1) {
            first = 1;
            last = world == 1 ? 30 : 20;
        } else {
            return false;
        }
        int count = world == 1 ? 30 : world == 2 ? 20 : 0;
        if (count == 0 || first < 1 || last > count || first > last) return false;
        for (int i = first; i <= last; ++i) out.push_back({world, i - 1});
    }
    return !out.empty();
}

std::string DefaultBinary(const char* argv0) {
    fs::path self = fs::absolute(argv0).parent_path() / "vantrel";
    return self.string();
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Vantrel level analysis"};
    SweepOptions options;
    options.binary = DefaultBinary(argv[0]);
    std::string levels = "w1,w2";
    std::string out = "level-report";
    unsigned jobs = std::max(1u, std::thread::hardware_concurrency());
    app.add_option("--levels", levels, "levels to play: w1, w2, w1:3, w2:1-5 (comma-separated)");
    app.add_option("--binary", options.binary, "the vantrel executable");
    app.add_option("--content", options.contentDir, "content folder (default: the game's own)");
    app.add_option("--first", options.firstPress, "first press moment, in frames after the level opens");
    app.add_option("--last", options.lastPress, "last press moment");
    app.add_option("--step", options.step, "frames between press moments")->check(CLI::PositiveNumber);
    app.add_option("--max-frames", options.maxFrames, "frames a run may take");
    app.add_flag("--first-win", options.stopAtFirstWin, "stop sweeping a level at its first winning moment");
    app.add_option("--jobs", jobs, "runs at once");
    app.add_option("--out", out, "folder for report.json, report.md and report.png");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e) == 0 ? 0 : 2;
    }
    std::vector<LevelId> ids;
    if (!ParseLevels(levels, ids)) {
        std::cerr << "vantrel-levels: bad --levels '" << levels << "'\n";
        return 2;
    }
    if (!fs::exists(options.binary)) {
        std::cerr << "vantrel-levels: no game binary at " << options.binary << " (use --binary)\n";
        return 2;
    }
    std::vector<int> moments;
    for (int f = options.firstPress; f <= options.lastPress; f += options.step) moments.push_back(f);

    std::vector<LevelSweep> sweeps(ids.size());
    for (size_t i = 0; i < ids.size(); ++i) {
        sweeps[i].level = ids[i];
        sweeps[i].runs.resize(moments.size());
        for (size_t m = 0; m < moments.size(); ++m) sweeps[i].runs[m].pressFrame = moments[m];
    }
    // With --first-win each level is swept in order by one worker; otherwise
    // every (level, moment) pair is its own job.
    std::atomic<size_t> next{0};
    size_t total = options.stopAtFirstWin ? ids.size() : ids.size() * moments.size();
    auto worker = [&] {
        for (size_t job = next++; job < total; job = next++) {
            if (options.stopAtFirstWin) {
                LevelSweep& s = sweeps[job];
                for (size_t m = 0; m < moments.size(); ++m) {
                    s.runs[m] = PlayOnce(options, s.level, moments[m]);
                    s.played = m + 1;
                    if (s.runs[m].outcome == Outcome::Win) break;
                }
            } else {
                LevelSweep& s = sweeps[job / moments.size()];
                size_t m = job % moments.size();
                s.runs[m] = PlayOnce(options, s.level, moments[m]);
            }
        }
    };
    if (!options.stopAtFirstWin)
        for (auto& s : sweeps) s.played = moments.size();
    std::vector<std::thread> pool;
    for (unsigned j = 0; j < jobs; ++j) pool.emplace_back(worker);
    for (auto& t : pool) t.join();

    std::error_code ec;
    fs::create_directories(out, ec);
    WriteReport(sweeps, options, out);
    bool allWinnable = true;
    for (const auto& s : sweeps) {
        Summary sum = Summarise(s);
        std::cout << s.level.Name() << ": " << sum.wins << "/" << s.played << " winning moments"
                  << (sum.wins ? "" : "  <- NOT WINNABLE") << "\n";
        if (!sum.wins) allWinnable = false;
    }
    std::cout << "report: " << out << "/report.md, report.json, report.png\n";
    return allWinnable ? 0 : 1;
}
