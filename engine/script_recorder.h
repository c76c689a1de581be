#pragma once
// Writes down everything a run was given, as a script of the headless
// runner: the seed and settings first, then per frame its real duration and
// the window's size when they change, the presses, clicks and their
// releases, application events, store writes and the quit. Played back with
// `vantrel --headless --script FILE` it gives the same dump and events.
//
// Lines are written as each frame ends (and flushed), so a recording of a
// run that crashed keeps everything up to its last frame. A press on a
// control released over it in the very next frame is written as one `click`.

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "engine/engine.h"

namespace vt {

// The script line of an event in `frame` (without the newline); empty for
// events a script cannot give (platform callbacks).
std::string ScriptLine(int frame, const PlatformEvent& event);
// Seconds as the shortest text that reads back to the same double.
std::string ExactSeconds(double seconds);

class ScriptRecorder {
public:
    // Throws std::runtime_error when `path` cannot be written. `header` lines
    // go first (the seed, the settings, frame-0 store writes).
    ScriptRecorder(const std::string& path, const std::vector<std::string>& header);
    ~ScriptRecorder();

    // Before frame `frame` runs: its real duration and the screen size.
    void BeginFrame(int frame, double realDt, int width, int height);
    // An event applied in the current frame.
    void Event(const PlatformEvent& event);
    // After the frame: its lines are written, the frame before settled.
    void EndFrame();
    // The last lines and the length of the run.
    void Finish();

private:
    struct Line {
        std::string text;
        bool event = false;  // an input line (not a frame's duration or size)
        PlatformEvent::Kind kind = PlatformEvent::Kind::PrimaryPress;
        std::string name;
    };
    void Write(const std::vector<Line>& lines);

    std::ofstream out_;
    std::string path_;
    int frame_ = 0;
    double lastDt_ = 1.0 / 60.0;  // what a headless frame lasts without a `dt` line
    int lastWidth_ = 540, lastHeight_ = 960;
    std::vector<Line> previous_;  // the frame before, held back to fold its clicks
    int previousFrame_ = 0;
    std::vector<Line> current_;
    bool finished_ = false;
};

}  // namespace vt
