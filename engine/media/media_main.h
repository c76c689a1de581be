#pragma once
// Entry points of the media back ends for the game executable.

#include "engine/headless_runner.h"

namespace vt::media {

// The game in a window; on a machine with no display, an off-screen demo.
int RunWindowed(const RunnerOptions& options);
// Plays the script off-screen and writes the picture of the last frame.
int RunScreenshot(const RunnerOptions& options);

}  // namespace vt::media
