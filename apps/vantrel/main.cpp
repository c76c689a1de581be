// vantrel: the game. With --headless it plays a script with no window and
// dumps what happened; see README.md for the runner's flags and formats.

#include <CLI/CLI.hpp>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <optional>
#include <random>
#include <sstream>

#include "apps/vantrel/back_key.h"
#include "apps/vantrel/control_list.h"
#include "engine/headless_runner.h"
#ifdef VANTREL_WITH_MEDIA
#include "engine/media/media_main.h"
#endif
#include "platform/clock.h"
#include "platform/heap_pages.h"
#include "platform/time_zone.h"
#include "platform/services.h"

namespace {

namespace fs = std::filesystem;

// The game's content: the installed game's own, found from where the
// executable is (PREFIX/bin/vantrel beside PREFIX/share/vantrel), else the
// content of the build.
std::string DefaultContentDir() {
#ifdef VANTREL_INSTALLED_CONTENT
    std::error_code ec;
    // With the error code, a failed read of the link does not throw and falls through to the
    // build's content.
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        // Folds the ".." parts by text alone: a value of ../share/vantrel beside /usr/bin/vantrel
        // gives /usr/share/vantrel.
        fs::path dir = (exe.parent_path() / VANTREL_INSTALLED_CONTENT).lexically_normal();
        // Both the scene folder and the settings file must be there, so a folder that merely has
        // the right name is not taken.
        if (fs::is_directory(dir / "scene", ec) && fs::is_regular_file(dir / "settings.json", ec)) return dir.string();
    }
#endif
    return VANTREL_CONTENT_DIR;
}

#ifndef VANTREL_WITH_MEDIA
// The window and screenshots: vantrel-media, beside this program, plays them
// with the same arguments.
int RunMediaProgram(char** argv) {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    // If the link cannot be read, the folder in argv[0] is used instead; for a program started by
    // its bare name that part is empty, and the path is then relative to the working directory.
    fs::path media = (ec ? fs::path(argv[0]).parent_path() : exe.parent_path()) / "vantrel-media";
    // On success this process becomes the other program and the call never returns, so the lines
    // below run only after a failure.
    execv(media.c_str(), argv);
    std::cerr << "vantrel: the window and screenshots are played by " << media.string()
              << ", which cannot be started (" << std::strerror(errno)
              << "); build or install it with the game, or play with --headless\n";
    return 2;
}
#endif

// --notifications: the queue of planned notifications in the data directory.
int ListNotifications(const std::string& dataDir) {
    std::vector<vt::platform::QueuedNotification> list;
    std::string error;
    std::string path = dataDir + "/save.db";
    std::error_code ec;
    // Having no saved game yet is an ordinary state, answered with exit code 0; a saved game that
    // cannot be listed gives 2 below.
    if (!std::filesystem::exists(path, ec)) {
        std::cout << "no notifications are planned (no saved game in " << dataDir << " yet)\n";
        return 0;
    }
    if (!vt::platform::NotificationQueue::ListFile(path, list, error)) {
        std::cerr << "vantrel: " << error << "\n";
        return 2;
    }
    if (list.empty()) std::cout << "no notifications are planned\n";
    for (const auto& n : list) {
        std::cout << vt::platform::FormatUtc(std::chrono::system_clock::from_time_t(static_cast<time_t>(n.deliverAt)))
                  << "  " << n.state << "  " << n.channel << "  " << n.title << "  " << n.body;
        if (n.repeatSeconds > 0) std::cout << "  (every " << n.repeatSeconds << " s)";
        std::cout << "\n";
    }
    return 0;
}

// A fresh folder for the saved state of one run, removed when the run ends.
class RunFolder {
public:
    RunFolder() {
        std::string pattern = (std::filesystem::temp_directory_path(ec_) / "vantrel-run-XXXXXX").string();
        // mkdtemp fills in the X's inside the string itself. On failure the path stays empty,
        // which the caller must check and which tells the destructor there is nothing to remove.
        if (!ec_ && mkdtemp(pattern.data())) path_ = pattern;
    }
    ~RunFolder() {
        if (!path_.empty()) std::filesystem::remove_all(path_, ec_);
    }
    // A copy would remove the folder while the other object still used it.
    RunFolder(const RunFolder&) = delete;
    RunFolder& operator=(const RunFolder&) = delete;
    const std::string& path() const { return path_; }

private:
    std::error_code ec_;
    std::string path_;
};

}  // namespace

// The order matters: options are parsed first, the listings answer and leave, the media program
// takes over if it must, and only then are the data folder, the script's settings and the platform
// set up for the run. Bad input found on the way ends with exit code 2.
int main(int argc, char** argv) {
    vt::platform::UseLargeHeapPages();
    vt::platform::ReadTimeZoneOnce();
    CLI::App app{"Vantrel: a 3D one-tap runner. With no option it opens the game's window."};
    app.footer(
        "Play: Space, Enter, the up arrow, a click or a tap presses; a pad's south button too, its Start the "
        "screen's main button; Esc or a pad's Back goes back (on the home screen: quits); F11 or Alt+Enter: "
        "fullscreen.\nSaved game: $XDG_DATA_HOME/vantrel; settings: $XDG_CONFIG_HOME/vantrel/settings.json. "
        "More in `man vantrel` and the README.");
    vt::RunnerOptions options;
    bool headless = false;
    bool listNotifications = false;
    app.add_flag("--headless", headless, "run with no window, frame by frame");
    app.add_option("--data-dir", options.dataDir,
                   "where the saved state lives (default: the XDG data directory for the window, a fresh folder "
                   "removed at the end for --headless and --screenshot)");
    app.add_option("--seed", options.seed, "seed of the random generator");
    app.add_option("--script", options.scriptPath, "script of presses, clicks and events");
    app.add_option("--frames", options.frames, "frames to run (headless)")->check(CLI::NonNegativeNumber);
    app.add_option("--dump", options.dumpPath, "write the final state as JSON");
    app.add_option("--events", options.eventsPath, "write the events as JSON lines");
    app.add_option("--content", options.contentDir, "content folder (default: the game's own)");
    app.add_option("--setting", options.settings, "override a setting: KEY=VALUE (repeatable)");
    app.add_flag("--notifications", listNotifications, "list the planned notifications in the data directory");
    bool listControls = false;
    app.add_flag("--list-controls", listControls, "list every control a script can click, with what it does");
    app.add_option("--screenshot", options.screenshotPath, "render off-screen and write the last frame as PNG");
    app.add_flag("--watch", options.watch,
                 "reload the scene when a file under the content folder changes; bad edits are shown, not used");
    app.add_option("--record", options.recordPath,
                   "write a script of everything this run is given, for --headless --script to replay");
    std::string size;
    app.add_option("--size", size, "window and screenshot size WIDTHxHEIGHT in pixels (default 540x960)");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // CLI11 throws for --help as well, with code 0, and exit prints the text; every other code
        // becomes 2, the code this program uses for bad input.
        int code = app.exit(e);
        return code == 0 ? 0 : 2;
    }
    if (!size.empty()) {
        int w = 0, h = 0;
        char x = 0;
        std::istringstream in(size);
        // The end-of-input test refuses anything after the height: 540x960 passes, while 540x960px
        // and 540x fail. The range check comes after the reads in the same condition, so it sees
        // only numbers that were read.
        if (!(in >> w >> x >> h) || x != 'x' || w < 90 || h < 90 || w > 8192 || h > 8192 || !in.eof()) {
            std::cerr << "vantrel: --size takes WIDTHxHEIGHT, each from 90 to 8192 (got \"" << size << "\")\n";
            return 2;
        }
        options.windowWidth = w;
        options.windowHeight = h;
    }
    // Asks whether the option was given, not whether it is empty, so a folder named on the command
    // line is never replaced.
    if (app.count("--content") == 0) options.contentDir = DefaultContentDir();
    if (listNotifications)
        return ListNotifications(options.dataDir.empty() ? vt::DefaultDataDir() : options.dataDir);
    if (listControls) {
        std::string table;
        // The same string holds the table or the reason for failing, so the result decides both
        // the stream and the exit code.
        bool ok = ControlTable(options.contentDir, table);
        (ok ? std::cout : std::cerr) << (ok ? "" : "vantrel: the content has errors:\n") << table;
        return ok ? 0 : 2;
    }
    // A screenshot counts as not windowed even without --headless, so it gets a run folder and the
    // fixed default seed like a headless run.
    bool windowed = !headless && options.screenshotPath.empty();
#ifndef VANTREL_WITH_MEDIA
    // Stands before the run folder is made: a program replaced by execv runs no destructors, so a
    // folder made earlier would be left behind. The other program gets the same arguments and
    // parses them afresh.
    if (windowed || !options.screenshotPath.empty()) return RunMediaProgram(argv);
#endif
    // Runs that are not the window (headless, screenshots) keep a saved state
    // of their own, never the player's, unless --data-dir names one.
    std::optional<RunFolder> runFolder;
    if (!windowed && options.dataDir.empty()) {
        // Held in main's scope, so the folder lasts until the run has returned and is removed on
        // every later return, errors included.
        runFolder.emplace();
        if (runFolder->path().empty()) {
            std::cerr << "vantrel: no folder for the run's saved state could be made in the temporary folder\n";
            return 2;
        }
        options.dataDir = runFolder->path();
    }
    // Still empty only for a window without --data-dir, which then uses the player's own folder.
    std::string dataDir = options.dataDir.empty() ? vt::DefaultDataDir() : options.dataDir;
    // The seed: --seed, else the script's, else 1 headless (runs repeat) and a
    // new one in a window (every game differs; a recording writes it down).
    options.seedFixed = app.count("--seed") > 0;
    if (!options.seedFixed && windowed) options.seed = std::random_device{}();
    // A script's settings (a recording's) come before the command line's.
    std::vector<std::string> settings = options.settings;
    if (!options.scriptPath.empty()) {
        try {
            // The text is kept in the options, so the script read here for its settings is also at
            // hand for the run.
            options.scriptText = vt::ReadScriptText(options.scriptPath);
            settings = vt::ScriptSettings(vt::ParseScript(*options.scriptText, options.scriptPath));
        } catch (const std::runtime_error& e) {
            std::cerr << "vantrel: " << e.what() << "\n";
            return 2;
        }
        settings.insert(settings.end(), options.settings.begin(), options.settings.end());
    }
    // A recorded window's wall clock starts now and moves with its frames, as
    // a headless run's does, so that the replay's clock is the same.
    bool recordedWindow = windowed && !options.recordPath.empty();
    // Put in front of all others, so a clock set by a script or on the command line comes later in
    // the list than this one.
    if (recordedWindow)
        settings.insert(settings.begin(), "headless.clock=" +
                                              vt::platform::FormatUtc(std::chrono::time_point_cast<std::chrono::seconds>(
                                                  std::chrono::system_clock::now())));
    try {
        vt::platform::ConfigurePlatformForRun(options.contentDir, dataDir, settings, !windowed, recordedWindow);
        // Reads the settings that the line above has just put in place, so the two cannot change
        // places. A settings error from either ends up in the same message.
        options.comfort = vt::platform::ComfortFromSettings(vt::platform::CurrentSettings());
    } catch (const vt::platform::SettingsError& e) {
        std::cerr << "vantrel: " << e.what() << "\n";
        return 2;
    }
    if (!options.recordPath.empty()) {
        std::vector<std::string> leftOut;
        // Taken after the platform is configured, so the recording holds the settings in force and
        // not just those typed on the command line.
        options.recordSettings = vt::platform::CurrentSettings().AsOverrides(&leftOut);
        for (const std::string& key : leftOut)
            std::cerr << "vantrel: the recording leaves out the setting " << key
                      << " (its value holds '#' or a newline)\n";
    }
#ifdef VANTREL_WITH_MEDIA
    // Asked before --headless, so with both options given the screenshot is made.
    if (!options.screenshotPath.empty()) return vt::media::RunScreenshot(options);
    if (headless) return vt::RunHeadless(options);
    return vt::media::RunWindowed(options, GameBackKey);
#else
    // Only headless runs get this far in a build without media; windows and screenshots were
    // handed over above.
    return vt::RunHeadless(options);
#endif
}
