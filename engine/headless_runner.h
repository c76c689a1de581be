#pragma once
// The headless runner: plays the game with no window, frame by frame, from a
// script of presses and clicks, and dumps what happened. Tests, tools and bug
// reports use it; the same seed and script give byte-identical output.
//
// Script: one event per line, applied at the start of frame FRAME (counted
// from 1 over the whole process, across scene loads; frame 0 is before the
// first scene load and takes only store writes). `#` starts a comment.
//   FRAME press                 a primary press anywhere
//   FRAME click OBJECT-NAME     a press on that control in FRAME, its release
//                               (running the control's operation) in FRAME+1
//   FRAME op CLASS.OPERATION    runs the operation on the first live behaviour
//   FRAME focus-lost | focus-gained | pause | resume | quit
//   FRAME set KEY int N | FRAME set KEY str TEXT | FRAME delete KEY

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/engine.h"

namespace vt {

struct RunnerOptions {
    std::string contentDir = VANTREL_CONTENT_DIR;
    std::string dataDir;      // empty: the XDG data directory
    uint64_t seed = 1;
    std::string scriptPath;
    int frames = 600;
    std::string dumpPath;
    std::string eventsPath;
    std::vector<std::string> settings;  // KEY=VALUE overrides
    std::string screenshotPath;
    int windowWidth = 540;   // the window and screenshots, in pixels
    int windowHeight = 960;
    ComfortSettings comfort;  // from the settings; the engine keeps a copy
};

struct ScriptEvent {
    int frame = 0;
    int line = 0;
    PlatformEvent event;
};

// Parses a script. Throws std::runtime_error naming the line on a bad one.
std::vector<ScriptEvent> ParseScript(const std::string& text, const std::string& name = "script");

// $XDG_DATA_HOME/vantrel, or ~/.local/share/vantrel.
std::string DefaultDataDir();

// Everything the runner dumps at the end: frames, sceneLoads, timeScale,
// store, and the sections of the game's folders.
Json MakeDump(Engine& engine);

// Set-up and start that the windowed game shares: store in the data
// directory, content read and checked, first scene load. Throws ContentError.
class GameSession {
public:
    explicit GameSession(const RunnerOptions& options, bool headless);
    // A headless session on content already read and checked, with the store
    // in memory and the script as text: one of many runs in one process
    // (call ResetProcessState() first so it starts as a fresh process would).
    // Throws std::runtime_error for a bad script line.
    GameSession(std::shared_ptr<const Content> content, const std::string& script, uint64_t seed);
    Engine& engine() { return *engine_; }
    const std::vector<ScriptEvent>& script() const { return script_; }
    // Posts the script's events for `frame` (and releases of the clicks of frame - 1).
    void PostScriptEvents(int frame);

private:
    // Frame 0's store writes, then the first scene load.
    void Begin();

    std::unique_ptr<Engine> engine_;
    std::vector<ScriptEvent> script_;
    size_t nextEvent_ = 0;
    std::vector<std::string> clicksToRelease_;
};

// A started session, or null after telling stderr why the content or the
// script could not be used (the caller exits with status 2).
std::unique_ptr<GameSession> StartSession(const RunnerOptions& options, bool headless);

// Runs --headless; returns the process exit status (2 for bad content or script).
// `prepare`, when given, sees the engine after the first scene load and
// before frame 1 (the off-screen renderer hooks its render phase there).
int RunHeadless(const RunnerOptions& options, const std::function<void(Engine&)>& prepare = {});

}  // namespace vt
