// vantrel-levels: the level designer's tool. Plays every chosen level once
// per press moment (in this process, on content read once, on all cores),
// stops each run at its outcome and writes the report; --check holds every
// level to its band and the level rules. See README.md, "Level analysis".

#include <CLI/CLI.hpp>

#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>
#include <sstream>
#include <thread>

#include "apps/vantrel-levels/bands.h"
#include "apps/vantrel-levels/level_facts.h"
#include "apps/vantrel-levels/level_report.h"
#include "apps/vantrel-levels/sweep_pool.h"
#include "apps/vantrel-levels/what_if.h"
#include "engine/content.h"
#include "engine/demo_moment.h"
#include "engine/engine.h"
#include "platform/services.h"

namespace fs = std::filesystem;
using namespace vt::levels;

namespace {

// "w1", "w2", "w1:3", "w2:1-5", comma-separated
bool ParseLevels(const std::string& plan, std::vector<LevelId>& out) {
    // Every part must parse in full, or the whole text is refused. out may be partly filled by
    // then, and both callers in main exit on false, so they never use it.
    std::stringstream ss(plan);
    std::string part;
    while (std::getline(ss, part, ',')) {
        int world = 0, first = 0, last = 0;
        char end = 0;
        // The trailing %c catches leftover text: "w2:1-5" fills three fields, but "w2:1-5x" fills
        // four and matches no form. "w1:3" fills only two here, as the dash is missing, and falls
        // through to the next pattern.
        if (std::sscanf(part.c_str(), "w%d:%d-%d%c", &world, &first, &last, &end) == 3) {
        } else if (std::sscanf(part.c_str(), "w%d:%d%c", &world, &first, &end) == 2) {
            last = first;
        } else if (std::sscanf(part.c_str(), "w%d%c", &world, &end) == 1) {
            first = 1;
            last = world == 1 ? 30 : 20;
        } else {
            return false;
        }
        // An unknown world gets a count of 0 and is refused below, as are "w1:31" (past 30) and
        // "w2:5-3" (backwards). These counts must agree with the whole-world case above and with
        // the 50 that main compares against.
        int count = world == 1 ? 30 : world == 2 ? 20 : 0;
        if (count == 0 || first < 1 || last > count || first > last) return false;
        // Levels are typed from 1 but stored from 0, and a repeat is dropped: "w1:1,w1:1-2" gives
        // indexes 0 and 1. main gathers runs by level id, so a level listed twice would be counted
        // with double its runs.
        for (int i = first; i <= last; ++i)
            if (std::find(out.begin(), out.end(), LevelId{world, i - 1}) == out.end()) out.push_back({world, i - 1});
    }
    // Empty text yields no part at all, so it counts as an error too.
    return !out.empty();
}

// A progress bar on stderr, when it is a terminal.
class Progress {
public:
    Progress() : shown_(isatty(STDERR_FILENO)), start_(Clock::now()) {}
    void Update(size_t done, size_t total) {
        if (!shown_) return;
        auto now = Clock::now();
        // At most one redraw in 100 ms, but the last count always passes, because it also ends the
        // line.
        if (done != total && now - last_ < std::chrono::milliseconds(100)) return;
        last_ = now;
        const int width = 40;
        // Multiplying before dividing keeps the integer fraction: 30 of 120 runs fill 40 * 30 /
        // 120 = 10 cells. A total of 0 shows a full bar instead of dividing by zero.
        int filled = total ? static_cast<int>(width * done / total) : width;
        double seconds = std::chrono::duration<double>(now - start_).count();
        std::fprintf(stderr, "\r  [%s%s] %zu/%zu runs, %.0f s ", std::string(filled, '#').c_str(),
                     std::string(width - filled, '.').c_str(), done, total, seconds);
        if (done == total) std::fprintf(stderr, "\n");
        std::fflush(stderr);
    }

private:
    using Clock = std::chrono::steady_clock;
    bool shown_;
    Clock::time_point start_, last_{};
};

// The cores this process may run on (taskset), else every core.
int CoresToUse() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) return CPU_COUNT(&set);
    // hardware_concurrency may return 0 when the count is unknown, and --jobs needs at least 1.
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

// The middle of the longest run of winning moments, or -1.
int MiddleOfLongestWindow(const std::vector<RunResult>& runs) {
    // Expects the runs in press order, since a window is a stretch of neighbouring entries. A tie
    // keeps the earlier window, as only a longer one replaces it.
    int bestStart = -1, bestLength = 0;
    for (size_t i = 0; i < runs.size();) {
        if (runs[i].outcome != Outcome::Win) {
            ++i;
            continue;
        }
        size_t j = i;
        while (j < runs.size() && runs[j].outcome == Outcome::Win) ++j;
        if (static_cast<int>(j - i) > bestLength) {
            bestLength = static_cast<int>(j - i);
            bestStart = static_cast<int>(i);
        }
        // Jumps past the whole window, so each run is looked at once and the middle of a window is
        // never taken for a new start.
        i = j;
    }
    // Wins at entries 4 to 8 give start 4 and length 5, so entry 6 is chosen. With an even length
    // it is the later of the two middle ones. The result is the press frame in the plan, not the
    // entry's position.
    return bestStart < 0 ? -1 : runs[bestStart + bestLength / 2].plan.pressFrame;
}

}  // namespace

// Parses the options, reads the content, lays out all runs as one list of plans, plays them, then
// summarises, checks and reports. ids, facts, layouts, whatIfs and reports run in parallel: entry
// l of each belongs to the same level. Exit code 0 is success, 1 a broken rule or a demo level
// without a win, 2 bad usage or an error.
int main(int argc, char** argv) {
    CLI::App app{"Vantrel level analysis: plays every level across a sweep of press moments"};
    std::string levels = "w1,w2";
    std::string out = "level-report";
    std::string contentDir = VANTREL_CONTENT_DIR;
    std::string bandsPath;
    std::string demoPath;
    std::string demoLevel = "w1:1";
    int firstPress = 1, lastPress = 240, step = 1;
    unsigned long seed = 1;
    int seeds = 1;
    int jobs = CoresToUse();
    bool check = false;
    RunSettings settings;
    app.add_option("--levels", levels, "levels to play: w1, w2, w1:3, w2:1-5 (comma-separated)");
    app.add_option("--first", firstPress, "first press moment, frames after the level opened")->check(CLI::PositiveNumber);
    app.add_option("--last", lastPress, "last press moment")->check(CLI::PositiveNumber);
    app.add_option("--step", step, "frames between press moments")->check(CLI::PositiveNumber);
    app.add_option("--seed", seed, "seed of the game's random generator");
    app.add_option("--seeds", seeds, "levels with random layout picks play on seeds SEED .. SEED+N-1")
        ->check(CLI::Range(1, 1000));
    app.add_option("--jobs", jobs, "worker processes (default: every core this process may use)")->check(CLI::Range(1, 1024));
    app.add_option("--out", out, "folder for report.md, report.json and report.png");
    app.add_option("--content", contentDir, "content folder (default: the game's own)");
    app.add_option("--max-frames", settings.maxFrames, "frames a run may take before it counts as a time-out")
        ->check(CLI::PositiveNumber);
    app.add_flag("--check", check, "exit 1 when a level breaks its band, a level rule or the framing");
    app.add_option("--bands", bandsPath, "the bands file (default: CONTENT/levels/bands.json)");
    app.add_flag("--framing", settings.framing, "measure the camera's framing (--check always does)");
    bool landscape = false;
    app.add_flag("--landscape", landscape, "measure the framing in a 960x540 window (default 540x960)");
    app.add_option("--demo", demoPath, "also find the off-screen demo's winning press and write it to this file");
    app.add_option("--demo-level", demoLevel, "the demo's level (default w1:1)");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // The help text also arrives here as an exception, with code 0. Every other parse error
        // becomes 2, so that 1 keeps its meaning for --check.
        return app.exit(e) == 0 ? 0 : 2;
    }
    if (firstPress > lastPress) {
        std::cerr << "vantrel-levels: --first " << firstPress << " is after --last " << lastPress << "\n";
        return 2;
    }
    std::vector<LevelId> ids, demoIds;
    if (!ParseLevels(levels, ids)) {
        std::cerr << "vantrel-levels: bad --levels '" << levels << "' (w1, w2, w1:3, w2:1-5)\n";
        return 2;
    }
    // --demo-level is looked at only when --demo is given, and must name exactly one level, since
    // one demo moment is written.
    if (!demoPath.empty() && (!ParseLevels(demoLevel, demoIds) || demoIds.size() != 1)) {
        std::cerr << "vantrel-levels: bad --demo-level '" << demoLevel << "' (one level: w1:1)\n";
        return 2;
    }
    if (check) settings.framing = true;
    if (landscape) settings.framingAspect = 960.0f / 540.0f;
    // Set after parsing, so that the default follows a --content folder given on the command line.
    if (bandsPath.empty()) bandsPath = (fs::path(contentDir) / "levels" / vt::kLevelBandsFile).string();

    // the content, read and checked once; the services as a fresh headless run has them
    std::shared_ptr<const vt::Content> content;
    try {
        vt::platform::PlatformConfig platform;
        platform.settings = vt::platform::LoadSettings(contentDir, "", {});
        vt::platform::ConfigurePlatform(std::move(platform));
        vt::EngineConfig config;
        config.contentDir = contentDir;
        vt::Engine reader(config);
        reader.LoadContent();
        // The shared pointer keeps the content alive after the reader engine is destroyed at the
        // end of this block; all later runs use it.
        content = reader.sharedContent();
    } catch (const vt::ContentError& e) {
        std::cerr << "vantrel-levels: the content has errors:\n" << e.what();
        return 2;
    } catch (const std::exception& e) {
        std::cerr << "vantrel-levels: " << e.what() << "\n";
        return 2;
    }
    std::optional<Bands> bands;
    try {
        // With --check the file is read without asking whether it exists, and an error ends the
        // program. Without it a missing file is skipped and a bad one only reported, leaving bands
        // empty and the levels without a band.
        if (check || fs::exists(bandsPath)) bands = Bands::Read(bandsPath);
    } catch (const std::exception& e) {
        std::cerr << "vantrel-levels: " << e.what() << "\n";
        if (check) return 2;
    }
    std::vector<LevelFacts> facts;
    try {
        for (const LevelId& id : ids) facts.push_back(ReadLevelFacts(*content, id));
    } catch (const std::exception& e) {
        std::cerr << "vantrel-levels: " << e.what() << "\n";
        return 2;
    }

    std::vector<unsigned long> seedList;
    // --seed 5 --seeds 3 gives 5, 6 and 7.
    for (int i = 0; i < seeds; ++i) seedList.push_back(seed + static_cast<unsigned long>(i));
    // A level that may pick its layout at random plays one seed for each
    // layout its seeds give (the first seed that gives it); others, one seed.
    std::vector<Layouts> layouts(ids.size());
    std::vector<RunPlan> plans;
    for (size_t l = 0; l < ids.size(); ++l) {
        // One layout, played on the base seed, unless the level picks at random and there is more
        // than one seed to try.
        layouts[l] = {{seed, {seed}}};
        if (facts[l].randomPicks && seedList.size() > 1) {
            try {
                layouts[l] = LayoutsOf(content, ids[l], seedList);
            } catch (const std::exception& e) {
                std::cerr << "vantrel-levels: " << ids[l].Name() << ": " << e.what() << "\n";
                return 2;
            }
        }
        // The defaults give 240 runs for each layout. With --step 7 the presses are 1, 8, ... 239,
        // which is 35 runs; --last itself is played only when the step lands on it.
        for (const auto& [played, alike] : layouts[l])
            for (int f = firstPress; f <= lastPress; f += step) plans.push_back({ids[l], f, played, Route::Restart});
    }
    vt::DemoMoment demo;
    // Taken before the demo's plans are appended: plans below this index belong to the level
    // sweep, those from it on to the demo. The summaries and the demo search both rely on this
    // split.
    const size_t demoFirst = plans.size();
    if (!demoPath.empty()) {
        demo.world = demoIds[0].world;
        // The demo moment counts levels from 1, LevelId from 0.
        demo.level = demoIds[0].index + 1;
        // These runs start at the home screen, so the sweep's press moments are shifted by the
        // frame at which Play is pressed. They use the base seed only.
        for (int f = firstPress; f <= lastPress; f += step)
            plans.push_back({demoIds[0], demo.playFrame + f, seed, Route::FromHome});
    }

    auto started = std::chrono::steady_clock::now();
    Progress progress;
    std::vector<RunResult> results;
    try {
        // results[i] has to be the run of plans[i], because the code below pairs the two lists by
        // index.
        results = PlayAll(content, plans, settings, jobs, [&](size_t d, size_t t) { progress.Update(d, t); });
    } catch (const std::exception& e) {
        std::cerr << "vantrel-levels: " << e.what() << "\n";
        return 2;
    }
    // --check: the levels again without their switches, and without their
    // keys, on every fourth press moment, to see that they decide something
    std::vector<std::vector<WhatIf>> whatIfs(ids.size());
    size_t whatIfRuns = 0;
    if (check) {
        // A copy, because settings.framing is still read later by the level checks and the report
        // header.
        RunSettings plain = settings;
        plain.framing = false;
        for (const std::string& tag : DecidingTags()) {
            std::vector<RunPlan> without;
            for (size_t l = 0; l < ids.size(); ++l) {
                const auto& tags = facts[l].tags;
                if (std::find(tags.begin(), tags.end(), tag) == tags.end()) continue;
                // With the defaults this plays frames 1, 5, ... 237, so 60 runs for a level.
                // Layouts is an ordered map, so begin() is the layout played on the lowest seed.
                for (int f = firstPress; f <= lastPress; f += step * 4)
                    without.push_back({ids[l], f, layouts[l].begin()->first, Route::Restart});
            }
            if (without.empty()) continue;
            whatIfRuns += without.size();
            std::vector<RunResult> played;
            try {
                played = PlayAll(WithoutTag(*content, tag), without, plain, jobs,
                                 [&](size_t d, size_t t) { progress.Update(d, t); });
            } catch (const std::exception& e) {
                std::cerr << "vantrel-levels: " << e.what() << "\n";
                return 2;
            }
            for (size_t l = 0; l < ids.size(); ++l) {
                // own takes the level's runs on every layout and press moment, other just the
                // thinner sweep without the tag, so the two lists may differ in length. Stopping
                // at demoFirst keeps the demo's runs out when its level is also in the sweep.
                std::vector<RunResult> own, other;
                for (size_t i = 0; i < demoFirst; ++i)
                    if (plans[i].level == ids[l]) own.push_back(results[i]);
                for (const RunResult& r : played)
                    if (r.plan.level == ids[l]) other.push_back(r);
                // A level without this tag had no runs in played and gets no entry.
                if (!other.empty()) whatIfs[l].push_back(Compare(tag, own, other));
            }
        }
    }
    // Covers the sweep, the demo's runs and the runs without tags, but not the reading of the
    // content or the layout search.
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

    std::vector<LevelReport> reports;
    bool failed = false;
    for (size_t l = 0; l < ids.size(); ++l) {
        LevelReport report;
        for (size_t i = 0; i < demoFirst; ++i)
            if (plans[i].level == ids[l]) report.runs.push_back(results[i]);
        report.summary = Summarise(ids[l], facts[l], report.runs, step);
        report.summary.layouts = layouts[l];
        report.summary.whatIfs = whatIfs[l];
        // A level the bands file does not list keeps an empty band.
        if (bands)
            if (const Band* b = bands->Find(ids[l])) report.summary.band = *b;
        if (check) report.failures = CheckLevel(report.summary, settings.framing);
        reports.push_back(std::move(report));
    }
    std::vector<LevelSummary> summaries;
    // A second pass, because the level before may stand later in the list, as in "w1:3,w1:2", and
    // its summary must be ready. The first level of a world looks for index -1, finds nothing and
    // is not compared across worlds; the same goes for a level whose predecessor was not chosen.
    for (LevelReport& r : reports) {
        const LevelId& id = r.summary.level;
        auto before = std::find_if(reports.begin(), reports.end(), [&](const LevelReport& o) {
            return o.summary.level == LevelId{id.world, id.index - 1};
        });
        if (check && before != reports.end())
            for (std::string& f : CheckStep(before->summary, r.summary)) r.failures.push_back(std::move(f));
        failed = failed || !r.failures.empty();
        summaries.push_back(r.summary);
    }
    // the whole game's rules, when the sweep holds every level of both worlds
    ReportHeader header{firstPress, lastPress, step, seedList, settings.framing, seconds, jobs};
    // Pools the won runs of all levels into one list, so a level with more wins weighs more in the
    // median than one with few.
    header.wonRuns = SpreadOf([&] {
        std::vector<double> won;
        for (const LevelSummary& s : summaries) won.insert(won.end(), s.wonRunSeconds.begin(), s.wonRunSeconds.end());
        return won;
    }());
    // 30 levels of world 1 and 20 of world 2. ParseLevels drops repeats, so 50 entries can only be
    // all of them.
    header.wholeGame = ids.size() == 50;
    if (check && header.wholeGame) header.gameFailures = CheckGame(summaries);
    failed = failed || !header.gameFailures.empty();

    std::error_code ec;
    fs::create_directories(out, ec);
    try {
        WriteReport(reports, header, out);
    } catch (const std::exception& e) {
        std::cerr << "vantrel-levels: " << e.what() << "\n";
        return 2;
    }
    for (const LevelReport& r : reports) {
        const LevelSummary& s = r.summary;
        std::printf("%s: %3.0f %% of %d moments win, longest window %d frames", s.level.Name().c_str(),
                    s.lowest.share * 100, s.lowest.played, s.lowest.longestWindow);
        if (s.runSeconds.count) std::printf(", won runs %.1f-%.1f s", s.runSeconds.min, s.runSeconds.max);
        if (s.framingMeasured)
            std::printf(", framed %.0f %%, near plane %d", s.FramedShare() * 100, s.framing.nearPlaneFrames);
        std::printf("\n");
        for (const std::string& f : r.failures) std::printf("  FAIL %s\n", f.c_str());
    }
    if (header.wonRuns.count)
        std::printf("won runs of these levels: median %.1f s (%.1f-%.1f s)\n", header.wonRuns.median, header.wonRuns.min,
                    header.wonRuns.max);
    for (const std::string& f : header.gameFailures) std::printf("  FAIL %s\n", f.c_str());
    // Includes the demo's runs; those without switches or keys were never in plans and are counted
    // apart.
    std::printf("%zu runs", plans.size());
    if (whatIfRuns) std::printf(" (and %zu without switches or keys)", whatIfRuns);
    std::printf(" in %.1f s on %d workers; report: %s/report.md, report.json, report.png\n", seconds, jobs,
                out.c_str());

    if (!demoPath.empty()) {
        // The demo's runs are still in press order, as the window search needs.
        std::vector<RunResult> demoRuns(results.begin() + static_cast<long>(demoFirst), results.end());
        int press = MiddleOfLongestWindow(demoRuns);
        if (press < 0) {
            // The report is already written at this point; only the demo file is left alone.
            std::cerr << "vantrel-levels: no press moment wins the demo's level " << demoIds[0].Name()
                      << "; " << demoPath << " is left as it was\n";
            return 1;
        }
        // Already counted from the start of the run, as the plan's press frame included playFrame.
        demo.pressFrame = press;
        try {
            vt::WriteDemoMoment(demoPath, demo);
        } catch (const std::exception& e) {
            std::cerr << "vantrel-levels: " << e.what() << "\n";
            return 2;
        }
        std::printf("demo: %s, Play at frame %d, press at frame %d -> %s\n", demoIds[0].Name().c_str(), demo.playFrame,
                    demo.pressFrame, demoPath.c_str());
    }
    // Failures are gathered only under --check, so a plain sweep that gets here returns 0.
    return failed ? 1 : 0;
}
