/*
 * Reduces the runs of a level to shares, windows, times and death counts, then tests these numbers
 * against the rules. Summarise comes first; the band and the what-ifs are not set there, so they
 * must be added to the summary before CheckLevel reads them. CheckLevel judges one level,
 * CheckStep a level against the one before it, and CheckGame all levels together. Each check
 * returns its complaints as text, and an empty list means that no rule was broken. The share they
 * judge is that of the seed with the fewest wins per press, not an average over seeds.
 */
#include "apps/vantrel-levels/level_summary.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace vt::levels {

// Takes its own copy to sort, so the caller's order stays. Without values all fields stay 0, and
// `count` tells that apart from real zeros. An even count takes the mean of the middle two: 1, 2,
// 3, 4 gives 2.5.
Spread SpreadOf(std::vector<double> values) {
    Spread s;
    s.count = static_cast<int>(values.size());
    if (values.empty()) return s;
    std::sort(values.begin(), values.end());
    s.min = values.front();
    s.max = values.back();
    size_t mid = values.size() / 2;
    s.median = values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
    return s;
}

namespace {

// Rounds for the message only: a share of 0.496 prints as 50 %, while the rules compare the exact
// value.
std::string Percent(double share) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%.0f %%", share * 100);
    return buf;
}

std::string Seconds(double s) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%.1f s", s);
    return buf;
}

}  // namespace

LevelSummary Summarise(const LevelId& level, const LevelFacts& facts, const std::vector<RunResult>& runs, int step) {
    LevelSummary s;
    s.level = level;
    s.facts = facts;
    // Listed obstacles start at 0 so that CheckLevel can find those without a death; counting
    // deaths alone would leave them out.
    for (const std::string& o : facts.obstacles) s.deathsByObstacle[o] = 0;
    std::vector<double> runSeconds, slowSeconds;
    std::map<unsigned long, size_t> seedIndex;
    std::map<unsigned long, int> streak;
    for (const RunResult& r : runs) {
        // `emplace` inserts only for a seed not met before, and the index it stores is where the
        // next line puts that seed's entry. Seeds keep the order in which they first appear.
        auto [it, fresh] = seedIndex.emplace(r.plan.seed, s.seeds.size());
        if (fresh) s.seeds.push_back({r.plan.seed});
        SeedShare& seed = s.seeds[it->second];
        ++seed.played;
        int& run = streak[r.plan.seed];
        if (r.outcome == Outcome::Win) {
            ++seed.wins;
            // Successive wins of one seed times the step give the window in frames: with step 2,
            // wins at presses 5, 7 and 9 make 6. This relies on press order within the seed; the
            // streak is kept per seed, so runs of different seeds may be mixed.
            seed.longestWindow = std::max(seed.longestWindow, ++run * step);
            runSeconds.push_back(r.runSeconds);
            slowSeconds.push_back(r.slowSeconds);
        } else {
            run = 0;
        }
        if (r.outcome == Outcome::Death) {
            ++s.deathsByObstacle[r.killedBy];
            ++s.deathVariants[r.deathVariant.empty() ? std::string("unknown") : r.deathVariant];
        }
        if (r.outcome == Outcome::Timeout || r.outcome == Outcome::Failed) {
            ++s.unfinished;
            // The first unfinished run alone supplies the text, while the count covers them all.
            if (s.firstError.empty())
                s.firstError = "press " + std::to_string(r.plan.pressFrame) + ", seed " + std::to_string(r.plan.seed) + ": " +
                               (r.outcome == Outcome::Timeout ? std::string("no outcome before the frame limit")
                                                              : r.error);
        }
        if (r.framingMeasured) {
            s.framingMeasured = true;
            s.framing.slowFrames += r.framing.slowFrames;
            s.framing.framedFrames += r.framing.framedFrames;
            s.framing.nearPlaneFrames += r.framing.nearPlaneFrames;
            if (r.framing.nearPlaneFrames) ++s.framingRunsWithNearPlane;
            auto note = [&r](const std::string& what) {
                return "press " + std::to_string(r.plan.pressFrame) + ", " + what;
            };
            if (s.framing.firstMiss.empty() && !r.framing.firstMiss.empty()) s.framing.firstMiss = note(r.framing.firstMiss);
            if (s.framing.firstNearPlane.empty() && !r.framing.firstNearPlane.empty())
                s.framing.firstNearPlane = note(r.framing.firstNearPlane);
        }
    }
    for (SeedShare& seed : s.seeds) seed.share = seed.played ? static_cast<double>(seed.wins) / seed.played : 0;
    // On a tie the seed that came first is taken. Without runs `lowest` keeps its defaults, with a
    // share and a window of 0.
    if (!s.seeds.empty())
        s.lowest = *std::min_element(s.seeds.begin(), s.seeds.end(),
                                     [](const SeedShare& a, const SeedShare& b) { return a.share < b.share; });
    s.runSeconds = SpreadOf(runSeconds);
    // The move empties `runSeconds`, so its spread has to be taken before this line.
    s.wonRunSeconds = std::move(runSeconds);
    s.slowSeconds = SpreadOf(slowSeconds);
    return s;
}

std::vector<std::string> CheckLevel(const LevelSummary& s, bool framing) {
    std::vector<std::string> out;
    const std::string name = s.level.Name();
    if (!s.band) {
        // The band is in percent and the share is a ratio, hence the factor 100: a share of 0.35
        // breaks a band of 40 to 60.
        out.push_back(name + ": the bands file gives it no band");
    } else if (s.lowest.share * 100 < s.band->min || s.lowest.share * 100 > s.band->max) {
        char buf[160];
        std::snprintf(buf, sizeof buf, ": %s of press moments win (seed %lu), outside its band %.0f-%.0f %%",
                      Percent(s.lowest.share).c_str(), s.lowest.seed, s.band->min, s.band->max);
        out.push_back(name + buf);
    }
    if (s.seeds.size() && s.lowest.share < kLowestShare)
        out.push_back(name + ": " + Percent(s.lowest.share) + " of press moments win (at least " +
                      Percent(kLowestShare) + ")");
    // The window is that of the lowest seed, not the widest of all seeds. With step 2 a lone win
    // counts as 2 frames and is reported, while two in a row count as 4 and pass.
    if (s.lowest.longestWindow < kNarrowestWindow)
        out.push_back(name + ": its longest winning window is " + std::to_string(s.lowest.longestWindow) +
                      " frames (at least " + std::to_string(kNarrowestWindow) + ")");
    // Deaths without a known obstacle are counted under the empty name, which is no obstacle to
    // report.
    for (const auto& [obstacle, deaths] : s.deathsByObstacle)
        if (!obstacle.empty() && deaths == 0) out.push_back(name + ": obstacle '" + obstacle + "' never kills");
    // A level without a won run has a spread of zeros, which the count keeps from being reported
    // as too short. The limits in the text are written out and must follow the two constants.
    if (s.runSeconds.count && (s.runSeconds.min < kShortestWonRun || s.runSeconds.max > kLongestWonRun))
        out.push_back(name + ": won runs last " + Seconds(s.runSeconds.min) + " to " + Seconds(s.runSeconds.max) +
                      " (8-30 s)");
    // Reported only if press moments were compared and none of them changed; with nothing compared
    // there is nothing to conclude.
    for (const WhatIf& w : s.whatIfs)
        if (w.compared && !w.changed)
            out.push_back(name + ": without its " + Plural(w.tag) + " no outcome changes (" +
                          std::to_string(w.compared) + " press moments)");
    if (s.unfinished)
        out.push_back(name + ": " + std::to_string(s.unfinished) + " runs had no outcome (" + s.firstError + ")");
    if (framing && s.framingMeasured) {
        // Without slow-motion frames the share is 1, so such a level passes.
        if (s.FramedShare() < kFramedShare)
            out.push_back(name + ": " + Percent(s.FramedShare()) + " of slow-motion frames framed (at least 95 %; " +
                          s.framing.firstMiss + ")");
        if (s.framing.nearPlaneFrames)
            out.push_back(name + ": the near plane cuts something in " + std::to_string(s.framing.nearPlaneFrames) +
                          " frames (" + s.framing.firstNearPlane + ")");
    }
    return out;
}

// Counts both ways: from 30 % to 50 % is 20 points and is reported just like the way back. A level
// whose band names something that enters is exempt.
std::vector<std::string> CheckStep(const LevelSummary& before, const LevelSummary& s) {
    if (s.band && !s.band->enters.empty()) return {};
    const double points = std::abs(s.lowest.share - before.lowest.share) * 100;
    if (points <= kNeighbourStep + 1e-9) return {};  // shares are ratios: 0.5 - 0.35 is not quite 0.15
    char buf[200];
    std::snprintf(buf, sizeof buf, ": %.0f points from %s (at most %.0f where nothing new enters)", points,
                  before.level.Name().c_str(), kNeighbourStep);
    return {s.level.Name() + buf};
}

std::vector<std::string> CheckGame(const std::vector<LevelSummary>& levels) {
    std::vector<std::string> out;
    std::vector<double> won;
    // Pools the single runs, so a level with many wins weighs more in the median than one with
    // few.
    for (const LevelSummary& s : levels) won.insert(won.end(), s.wonRunSeconds.begin(), s.wonRunSeconds.end());
    const Spread runs = SpreadOf(won);
    if (runs.count && runs.median > kLongestMedianWonRun)
        out.push_back("game: the median won run lasts " + Seconds(runs.median) + " (at most " +
                      Seconds(kLongestMedianWonRun) + ")");
    std::vector<std::string> flags = ObstacleKinds();
    flags.insert(flags.end(), ObstacleVariants().begin(), ObstacleVariants().end());
    for (const std::string& flag : flags) {
        // A flag no level places is reported as missing. One that is placed but on no obstacle in
        // `flagsOf` need not kill. For the others a single death in any level is enough: 0 deaths
        // in one level and 3 in another pass.
        bool placed = false, onKiller = false, kills = false;
        for (const LevelSummary& s : levels) {
            const auto& used = s.facts.kinds;
            const auto& variants = s.facts.variants;
            placed = placed || std::find(used.begin(), used.end(), flag) != used.end() ||
                     std::find(variants.begin(), variants.end(), flag) != variants.end();
            for (const auto& [obstacle, its] : s.facts.flagsOf) {
                if (std::find(its.begin(), its.end(), flag) == its.end()) continue;
                onKiller = true;
                auto deaths = s.deathsByObstacle.find(obstacle);
                kills = kills || (deaths != s.deathsByObstacle.end() && deaths->second > 0);
            }
        }
        if (!placed)
            out.push_back("game: no level places '" + flag + "'");
        else if (onKiller && !kills)
            out.push_back("game: no obstacle with '" + flag + "' kills in any level");
    }
    // the curve's ends, whatever the bands file says
    struct End {
        LevelId level;
        double min, max;  // share
        const char* what;
    };
    // Indexes start at 0, so {1, 29} is w1-30. A level that was not passed in is skipped, and the
    // 1e-9 lets a share exactly on a limit pass despite rounding.
    for (const End& end : {End{{1, 0}, 0.80, 1.0, "world 1 starts at 80 % or more"},
                           End{{1, 29}, 0.0, 0.15, "world 1 ends at 15 % or less"},
                           End{{2, 0}, 0.0, 0.45, "world 2 starts at 45 % or less"},
                           End{{2, 19}, 0.0, 0.10, "world 2 ends at 10 % or less"}}) {
        auto s = std::find_if(levels.begin(), levels.end(), [&](const LevelSummary& l) { return l.level == end.level; });
        if (s != levels.end() && (s->lowest.share < end.min - 1e-9 || s->lowest.share > end.max + 1e-9))
            out.push_back("game: " + end.level.Name() + " wins " + Percent(s->lowest.share) + " (" + end.what + ")");
    }
    bool knifeDeath = false;
    // An entry exists only once a death was counted, so its presence is enough.
    for (const LevelSummary& s : levels) knifeDeath = knifeDeath || s.deathVariants.count("knife");
    if (!knifeDeath) out.push_back("game: no run dies the knife death (the character in pieces)");
    return out;
}

}  // namespace vt::levels
