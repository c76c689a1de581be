/*
 * Plays one run by starting the game's executable as a child process and reading what it wrote.
 * PlayOnce makes a temporary folder, writes a script with the level and the press, waits for the
 * child, then goes through the event file up to the first finish or game over. The result starts
 * as Failed, becomes Timeout once the child exits with 0, and Win or Death when an event says so.
 * The folder is removed at the end.
 */
#include "apps/vantrel-levels/level_sweep.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

// POSIX leaves this declaration to the program; it hands the child this process's environment.
extern char** environ;

namespace vt::levels {

namespace fs = std::filesystem;

std::string LevelId::Name() const {
    // Counts from 1 for the reader: world 1, index 4 is "w1-05".
    char buf[16];
    std::snprintf(buf, sizeof buf, "w%d-%02d", world, index + 1);
    return buf;
}

const char* OutcomeName(Outcome o) {
    switch (o) {
        case Outcome::Win: return "win";
        case Outcome::Death: return "death";
        case Outcome::Timeout: return "timeout";
        case Outcome::Failed: return "failed";
    }
    return "?";
}

namespace {

std::string TempDir() {
    std::string pattern = (fs::temp_directory_path() / "vantrel-levels-XXXXXX").string();
    // mkdtemp writes the name it chose over the X's, so it needs a writable buffer with its own
    // terminator. An empty return means that no folder was made.
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    return mkdtemp(buf.data()) ? std::string(buf.data()) : std::string();
}

// Takes the arguments by value because argv points into these strings, which must live until the
// child has started. The first one must be a path, as posix_spawn does not search PATH.
int Spawn(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int status = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) waitpid(pid, &status, 0);
    posix_spawn_file_actions_destroy(&actions);
    // A failed start leaves status at -1, which does not read as a normal exit, so it returns -1
    // just as a child killed by a signal does.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

RunResult PlayOnce(const SweepOptions& options, const LevelId& level, int pressFrame) {
    RunResult result;
    result.pressFrame = pressFrame;
    std::string dir = TempDir();
    if (dir.empty()) return result;
    // The level opens at once on the play screen, as after a restart: the
    // first frame builds it, so frame F is F frames after it opened.
    std::ostringstream script;
    // Each line starts with its frame. World 2 keeps its level under another key: index 4 there
    // gives "0 set level2 int 4".
    script << "0 set world str world" << level.world << "\n";
    script << "0 set " << (level.world == 1 ? "level" : "level2") << " int " << level.index << "\n";
    script << "0 set homescreen str homescreen\n0 set gameplaystart str gameplaystart\n";
    script << "0 set tutorial str tutorial\n";
    script << pressFrame << " press\n";
    {
        // The temporary stream closes at the end of the statement, so the script is complete on
        // disk before the child opens it.
        std::ofstream(dir + "/script.txt") << script.str();
    }
    std::vector<std::string> args = {options.binary, "--headless", "--data-dir", dir + "/data",
                                     "--seed", std::to_string(options.seed), "--script", dir + "/script.txt",
                                     "--frames", std::to_string(options.maxFrames), "--events", dir + "/events.jsonl"};
    if (!options.contentDir.empty()) {
        args.push_back("--content");
        args.push_back(options.contentDir);
    }
    if (Spawn(args) == 0) {
        result.outcome = Outcome::Timeout;
        std::ifstream events(dir + "/events.jsonl");
        std::string line;
        std::string lastHarmfulTag;
        while (std::getline(events, line)) {
            // With exceptions off, a broken line gives a value that is no object and is skipped.
            auto e = nlohmann::json::parse(line, nullptr, false);
            if (!e.is_object()) continue;
            std::string type = e.value("type", "");
            // the last touch of something that kills, and the death it played
            if (type == "contact" && e.value("phase", "") == "begin") {
                std::string tag = e.value("tag", "");
                // Any tag not listed here counts as harmful, so a new harmless one must be added
                // or it may be named as the killer. Touching a saw and then a coin still leaves
                // the saw.
                if (tag != "road" && tag != "coin" && tag != "key" && tag != "switch" && tag != "destination")
                    lastHarmfulTag = tag;
            }
            if (type == "death" && result.deathVariant.empty()) result.deathVariant = e.value("variant", "");
            if (type != "gameState") continue;
            std::string value = e.value("value", "");
            if (value == "Finish" || value == "GameOver") {
                result.outcome = value == "Finish" ? Outcome::Win : Outcome::Death;
                result.endFrame = e.value("frame", 0);
                if (result.outcome == Outcome::Death) result.deathTag = lastHarmfulTag;
                break;
            }
        }
    }
    std::error_code ec;
    // The error code keeps a failed clean-up from throwing away the result.
    fs::remove_all(dir, ec);
    return result;
}

}  // namespace vt::levels
