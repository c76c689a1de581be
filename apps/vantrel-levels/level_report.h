#pragma once
// The level analysis report: a JSON file, a Markdown difficulty table and a
// picture with one row per level and one cell per press moment.

#include <string>
#include <vector>

#include "apps/vantrel-levels/level_sweep.h"

namespace vt::levels {

struct LevelSweep {
    LevelId level;
    std::vector<RunResult> runs;  // one per press moment, in order
    size_t played = 0;            // runs actually played (fewer with --first-win)
};

struct Summary {
    int wins = 0;
    int longestWindow = 0;   // consecutive winning moments
    int firstWin = -1;       // press frame of the first win
    double winShare = 0;
    const char* rating = "";  // easy, medium, hard, very hard, not winnable
};

Summary Summarise(const LevelSweep& sweep);

void WriteReport(const std::vector<LevelSweep>& sweeps, const SweepOptions& options, const std::string& folder);

}  // namespace vt::levels
