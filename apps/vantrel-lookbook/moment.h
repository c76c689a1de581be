#pragma once
// One moment of the look book: how to reach it and when to take its picture.
//
// The moments are listed in tools/lookbook/moments.txt, one a line:
//
//   NAME  SCRIPT  [KEY=VALUE ...]  STEP [STEP ...]
//
// SCRIPT is a runner script in the same folder (store writes, clicks). The
// steps are done in order, each from the frame the previous one ended; the
// picture is taken when the last has ended:
//
//   frames:N          wait N frames
//   shown:OBJECT      wait until the object is active in the scene
//   state:STATE       wait until the game state is STATE (Play, GameOver, Finish)
//   running           wait until the character runs at normal speed
//   slowmo:FAMILY     wait for a slow-motion frame with an obstacle of the family
//                     (sliders, rotating, timed, saws or any) just ahead
//   celebration       wait until the finish burst has been spawned
//   click:CONTROL     press on a control (released in the next frame)
//   press             a primary press
//
// Options: size=WxH (540x960), seed=N (1), world=1|2, level=N (from 1) or
// level=auto (the first level of the world whose obstacles hold the family
// of the slowmo step), press=N (frames after the level opens) or
// press=search (the first of a series of press moments whose run gets
// through every step), sky=Morning|Dawn|Night (the first seed whose level
// has that sky), online (advertisements load), update (the remote
// configuration offers a newer version).

#include <optional>
#include <string>
#include <vector>

namespace vt::lookbook {

struct Step {
    enum class Kind { Frames, Shown, State, Running, SlowMotion, Celebration, Click, Press };
    Kind kind = Kind::Frames;
    std::string argument;  // object, state, family or control
    int frames = 0;
};

struct Moment {
    std::string name;
    std::string script;  // path of the runner script
    int width = 540;
    int height = 960;
    unsigned seed = 1;
    int world = 0;                 // 0: as the script leaves it
    std::optional<int> level;      // from 1; none: as the script leaves it
    bool levelAuto = false;
    std::optional<int> press;      // frames after the level opens
    bool pressSearch = false;
    std::string sky;               // empty: whatever the seed gives
    bool online = false;
    bool update = false;
    std::vector<Step> steps;
};

// Parses the moments file; throws std::runtime_error naming the line.
std::vector<Moment> ParseMoments(const std::string& path);

}  // namespace vt::lookbook
