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
// and the lines a recording (--record) adds:
//   FRAME down NAME | FRAME up NAME | FRAME up-away NAME
//                               a press on a control, its release over it
//                               (running the operation), its release elsewhere
//   FRAME dt SECONDS            real duration of this and later frames
//   FRAME screen WIDTHxHEIGHT   the window's size in pixels from this frame on
//   0 seed N                    the random generator's seed (unless --seed)
//   0 setting KEY=VALUE         a setting, as --setting gives it (read by the
//                               executable before the services start)

#include <cstdint>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/engine.h"

namespace vt {

class LiveReload;

struct RunnerOptions {
    std::string contentDir = VANTREL_CONTENT_DIR;
    std::string dataDir;      // empty: the XDG data directory
    uint64_t seed = 1;
    std::string scriptPath;
    // The script's text when the executable has read it already (a pipe
    // can be read only once); otherwise it is read from scriptPath.
    std::optional<std::string> scriptText;
    int frames = 600;
    std::string dumpPath;
    std::string eventsPath;
    bool seedFixed = false;   // --seed given: a script's seed line does not change it
    std::vector<std::string> settings;  // KEY=VALUE overrides
    std::string recordPath;   // --record: the script of this run
    bool watch = false;       // --watch: reload the content when its files change
    std::vector<std::string> recordSettings;  // KEY=VALUE of every setting in force, for the recording
    std::string screenshotPath;
    int windowWidth = 540;   // the window and screenshots, in pixels
    int windowHeight = 960;
    ComfortSettings comfort;  // from the settings; the engine keeps a copy
};

struct ScriptEvent {
    enum class Kind { Platform, FrameTime, ScreenSize, Seed, Setting };
    int frame = 0;
    int line = 0;
    Kind kind = Kind::Platform;
    PlatformEvent event;  // Platform
    bool click = false;   // a `click`: its release comes in the next frame
    double seconds = 0;   // FrameTime
    int width = 0, height = 0;  // ScreenSize
    uint64_t seed = 0;    // Seed
    std::string setting;  // Setting: KEY=VALUE
};

// Parses a script. Throws std::runtime_error naming the line on a bad one.
std::vector<ScriptEvent> ParseScript(const std::string& text, const std::string& name = "script");
// Reads a script file, and reads and parses one. Throw std::runtime_error.
std::string ReadScriptText(const std::string& path);
std::vector<ScriptEvent> ReadScript(const std::string& path);
// The `setting` lines of a script, in order.
std::vector<std::string> ScriptSettings(const std::vector<ScriptEvent>& script);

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
    ~GameSession();
    Engine& engine() { return *engine_; }
    const std::vector<ScriptEvent>& script() const { return script_; }
    // Posts the script's events for `frame` (and releases of the clicks of frame - 1).
    void PostScriptEvents(int frame);
    // Plays the next frame: the script's events, then the frame. A headless
    // run's frames last 1/60 s, or what the script's `dt` lines say, and its
    // screen is the script's; a window's last `measuredDt` on its own screen.
    void RunFrame(double measuredDt = 1.0 / 60.0);
    // The last frame the script gives an event for.
    int lastScriptFrame() const { return script_.empty() ? 0 : script_.back().frame; }
    // Ends the recording, if any, with the run's length.
    void FinishRecording();
    // --watch: the content folder's watcher, or null.
    LiveReload* liveReload() { return liveReload_.get(); }

private:
    // Frame 0's store writes (their script lines go to `header` when given),
    // then the first scene load.
    void Begin(std::vector<std::string>* header = nullptr);

    std::unique_ptr<Engine> engine_;
    bool headless_ = true;
    std::vector<ScriptEvent> script_;
    size_t nextEvent_ = 0;
    std::vector<std::string> clicksToRelease_;
    double frameTime_ = 1.0 / 60.0;  // headless: from the script's `dt` lines
    std::unique_ptr<class ScriptRecorder> recorder_;
    std::unique_ptr<class LiveReload> liveReload_;
};

// Opens the --events file, if one is asked for; false, with the reason on
// stderr, when it cannot be written.
bool OpenEventsFile(const RunnerOptions& options, std::ofstream& file);
// Writes what the engine's log holds to `file` (when open), then every event
// as it happens, until StopEvents; from then on the log keeps none in memory.
void StreamEvents(Engine& engine, std::ofstream& file);
void StopEvents(Engine& engine);
// The --dump file, if one is asked for; false (with the reason on stderr) when it cannot be written.
bool WriteDumpFile(const RunnerOptions& options, Engine& engine);

// A started session, or null after telling stderr why the content or the
// script could not be used (the caller exits with status 2).
std::unique_ptr<GameSession> StartSession(const RunnerOptions& options, bool headless);

// Runs --headless; returns the process exit status (2 for bad content or script).
// `prepare`, when given, sees the engine after the first scene load and
// before frame 1 (the off-screen renderer hooks its render phase there).
int RunHeadless(const RunnerOptions& options, const std::function<void(Engine&)>& prepare = {});

}  // namespace vt
