#pragma once
// Runs the `vantrel-levels` executable with arguments and reads back what
// it printed and the report it wrote.

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace vt::test {

struct LevelsRun {
    int exitCode = -1;
    std::string output;       // stdout
    std::string errorOutput;  // stderr
    nlohmann::json report;    // OUT/report.json, null when none was written
    std::string out;          // the report folder
};

// `--out` is a fresh folder unless `args` gives one.
LevelsRun RunLevels(std::vector<std::string> args);

}  // namespace vt::test
