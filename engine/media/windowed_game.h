#pragma once
// One game in a window, a turn at a time: the window's events and the back
// key, then the script's events and one frame of the measured duration (with
// the recording, when --record asked for one). The loop around it measures
// the frames and draws; tests drive it with events pushed into SDL's queue.

#include <fstream>
#include <functional>
#include <memory>

#include "engine/headless_runner.h"

namespace vt::media {

class Window;

// What Esc or a pad's Back does when no shown control answers it; the game
// decides (it posts its events to the engine).
using BackKeyAction = std::function<void(Engine&)>;

class WindowedGame {
public:
    // Null, with the reason on stderr, when the content, the script or the
    // files asked for cannot be used.
    static std::unique_ptr<WindowedGame> Start(const RunnerOptions& options, Window& window, BackKeyAction back);

    Engine& engine() { return session_->engine(); }
    // The window's events, then one frame that lasted `measuredDt` seconds.
    void Turn(double measuredDt);
    // The store made durable, the recording ended, the dump written: the
    // process's exit status.
    int Finish();

private:
    WindowedGame(const RunnerOptions& options, Window& window, BackKeyAction back);

    RunnerOptions options_;
    Window& window_;
    BackKeyAction back_;
    std::ofstream eventsFile_;
    std::unique_ptr<GameSession> session_;
    bool finished_ = false;
};

}  // namespace vt::media
