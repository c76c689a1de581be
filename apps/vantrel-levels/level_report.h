#pragma once
// The level analysis report in a folder: report.md (the table of every
// level), report.json (the same numbers with every run) and report.png (the
// share of every level against its band).

#include <string>
#include <vector>

#include "apps/vantrel-levels/level_summary.h"

namespace vt::levels {

struct ReportHeader {
    int firstPress = 1, lastPress = 240, step = 1;
    std::vector<unsigned long> seeds;
    bool framing = false;
    double seconds = 0;  // time the sweep took
    int workers = 1;
    Spread wonRuns;                         // every won run of the levels swept
    bool wholeGame = false;                 // every level of both worlds was swept
    std::vector<std::string> gameFailures;  // what --check found over the whole game
};

struct LevelReport {
    LevelSummary summary;
    std::vector<RunResult> runs;
    std::vector<std::string> failures;  // what --check found
};

// Throws std::runtime_error when a file cannot be written.
void WriteReport(const std::vector<LevelReport>& levels, const ReportHeader& header, const std::string& folder);

}  // namespace vt::levels
