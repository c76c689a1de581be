#pragma once
// The numbers of one level over its sweep, and the rules `--check` holds
// every level to.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "apps/vantrel-levels/bands.h"
#include "apps/vantrel-levels/level_facts.h"
#include "apps/vantrel-levels/run_result.h"
#include "apps/vantrel-levels/what_if.h"

namespace vt::levels {

// What `--check` asks of every level.
inline constexpr double kShortestWonRun = 8;   // seconds from the press to the finish
inline constexpr double kLongestWonRun = 30;
inline constexpr int kNarrowestWindow = 3;     // frames
inline constexpr double kFramedShare = 0.95;   // of slow-motion frames
inline constexpr double kLowestShare = 0.05;   // of press moments won
// Neighbouring levels of a world differ by at most this many points of
// share, unless something new enters alone at the later one.
inline constexpr double kNeighbourStep = 15;
inline constexpr double kLongestMedianWonRun = 20;  // seconds, over every won run of the game

struct SeedShare {
    unsigned long seed = 1;
    int wins = 0;
    int played = 0;
    double share = 0;
    int longestWindow = 0;  // frames
};

struct Spread {
    double min = 0, median = 0, max = 0;
    int count = 0;
};

struct LevelSummary {
    LevelId level;
    LevelFacts facts;
    std::vector<SeedShare> seeds;  // the seeds played
    Layouts layouts;
    SeedShare lowest;          // the seed with the lowest share
    Spread runSeconds;         // won runs of every seed
    std::vector<double> wonRunSeconds;  // the same, every one
    Spread slowSeconds;
    std::map<std::string, int> deathsByObstacle;  // every listed obstacle, also at 0; "" for unnamed
    std::map<std::string, int> deathVariants;
    int unfinished = 0;        // time-outs and failed runs
    std::string firstError;
    bool framingMeasured = false;
    FramingTally framing;      // summed over every run
    int framingRunsWithNearPlane = 0;
    std::optional<Band> band;
    std::vector<WhatIf> whatIfs;  // the level without its switches, without its keys

    double FramedShare() const {
        return framing.slowFrames ? static_cast<double>(framing.framedFrames) / framing.slowFrames : 1.0;
    }
};

// `runs`: every run of the level, in press order within each seed. `step`:
// frames between press moments.
LevelSummary Summarise(const LevelId& level, const LevelFacts& facts, const std::vector<RunResult>& runs, int step);

// The rules the level breaks, each naming the level (and the obstacle).
// Framing is held to only when `framing` is set.
std::vector<std::string> CheckLevel(const LevelSummary& s, bool framing);

// The step from the level before (`before`, of the same world) to `s`, if
// it is too steep.
std::vector<std::string> CheckStep(const LevelSummary& before, const LevelSummary& s);

Spread SpreadOf(std::vector<double> values);

// The rules only the whole game can break, over every level of both
// worlds: the curve's ends, the median won run, and every obstacle kind and
// variant placed, and killing somewhere when it is on an obstacle that can
// kill.
std::vector<std::string> CheckGame(const std::vector<LevelSummary>& levels);

}  // namespace vt::levels
