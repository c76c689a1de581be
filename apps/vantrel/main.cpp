// vantrel: the game. With --headless it plays a script with no window and
// dumps what happened; see README.md for the runner's flags and formats.

#include <CLI/CLI.hpp>
#include <iostream>
#include <sstream>

#include "engine/headless_runner.h"
#include "engine/media/media_main.h"
#include "platform/clock.h"
#include "platform/services.h"

namespace {

// --notifications: the queue of planned notifications in the data directory.
int ListNotifications(const std::string& dataDir) {
    std::vector<vt::platform::QueuedNotification> list;
    std::string error;
    std::string path = dataDir + "/save.db";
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

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Vantrel"};
    vt::RunnerOptions options;
    bool headless = false;
    bool listNotifications = false;
    app.add_flag("--headless", headless, "run with no window, frame by frame");
    app.add_option("--data-dir", options.dataDir, "where the saved state lives (default: XDG data directory)");
    app.add_option("--seed", options.seed, "seed of the random generator");
    app.add_option("--script", options.scriptPath, "script of presses, clicks and events");
    app.add_option("--frames", options.frames, "frames to run (headless)")->check(CLI::NonNegativeNumber);
    app.add_option("--dump", options.dumpPath, "write the final state as JSON");
    app.add_option("--events", options.eventsPath, "write the events as JSON lines");
    app.add_option("--content", options.contentDir, "content folder (default: the game's own)");
    app.add_option("--setting", options.settings, "override a setting: KEY=VALUE (repeatable)");
    app.add_flag("--notifications", listNotifications, "list the planned notifications in the data directory");
    app.add_option("--screenshot", options.screenshotPath, "render off-screen and write the last frame as PNG");
    std::string size;
    app.add_option("--size", size, "window and screenshot size WIDTHxHEIGHT in pixels (default 540x960)");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        int code = app.exit(e);
        return code == 0 ? 0 : 2;
    }
    if (!size.empty()) {
        int w = 0, h = 0;
        char x = 0;
        std::istringstream in(size);
        if (!(in >> w >> x >> h) || x != 'x' || w < 90 || h < 90 || w > 8192 || h > 8192 || !in.eof()) {
            std::cerr << "vantrel: --size takes WIDTHxHEIGHT, each from 90 to 8192 (got \"" << size << "\")\n";
            return 2;
        }
        options.windowWidth = w;
        options.windowHeight = h;
    }
    std::string dataDir = options.dataDir.empty() ? vt::DefaultDataDir() : options.dataDir;
    if (listNotifications) return ListNotifications(dataDir);
    try {
        bool windowed = !headless && options.screenshotPath.empty();
        vt::platform::ConfigurePlatformForRun(options.contentDir, dataDir, options.settings, !windowed);
        options.comfort = vt::platform::ComfortFromSettings(vt::platform::CurrentSettings());
    } catch (const vt::platform::SettingsError& e) {
        std::cerr << "vantrel: " << e.what() << "\n";
        return 2;
    }
    if (!options.screenshotPath.empty()) return vt::media::RunScreenshot(options);
    if (headless) return vt::RunHeadless(options);
    return vt::media::RunWindowed(options);
}
