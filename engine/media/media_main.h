#pragma once
// Entry points of the media back ends for the game executable.

#include <functional>
#include <string>

#include "engine/headless_runner.h"
#include "engine/media/windowed_game.h"

namespace vt::media {

// The game in a window; on a machine with no display, an off-screen demo.
int RunWindowed(const RunnerOptions& options, const BackKeyAction& back);
// Plays the script off-screen, frame by frame as the headless runner does,
// and writes the picture of the last frame to options.screenshotPath.
int RunScreenshot(const RunnerOptions& options);
// Plays world 1's level 1 off-screen from a fresh saved state and writes
// screenshots of the home screen, the run, the slow motion and the finish
// into `folder` (a new temporary folder when empty). Returns the exit status.
int RunOffscreenDemo(const RunnerOptions& options, std::string folder = {});

}  // namespace vt::media
