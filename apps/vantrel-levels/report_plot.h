#pragma once
// report.png: the share of winning press moments of every level as a point
// on its band, world after world, with axes, labels and a legend. Text is
// drawn with stb_truetype in DejaVu Sans (both come with the game's own
// packages); without the font the plot is drawn without text.

#include <string>
#include <vector>

#include "apps/vantrel-levels/level_report.h"

namespace vt::levels {

// Throws std::runtime_error when the file cannot be written.
void WritePlot(const std::vector<LevelReport>& levels, const std::string& path);

}  // namespace vt::levels
