#pragma once
// The off-screen demo's moment: which level the demo plays and the frame of
// its one press, chosen by the level analyser (`vantrel-levels --demo`) from
// the winning moments of the demo's own script, so that its pictures show a
// finish. Kept in content/demo.json:
//   {"world": 1, "level": 1, "playFrame": 30, "pressFrame": 75}

#include <string>

namespace vt {

struct DemoMoment {
    int world = 1;
    int level = 1;        // counted from 1
    int playFrame = 30;   // the home screen's Play
    int pressFrame = 75;  // the press that starts the run
};

// CONTENT/demo.json.
std::string DemoMomentPath(const std::string& contentDir);
// A missing file gives the defaults; a bad one throws std::runtime_error
// naming the file and the field.
DemoMoment ReadDemoMoment(const std::string& contentDir);
// Throws std::runtime_error when the file cannot be written.
void WriteDemoMoment(const std::string& path, const DemoMoment& moment);

// The demo's runner script: a fresh saved state that has answered the
// consent pop-up (so nothing covers the level), the moment's world and
// level, Play on the home screen, then the press (none when pressFrame is
// 0: the level analyser presses itself).
std::string DemoScript(const DemoMoment& moment);

}  // namespace vt
