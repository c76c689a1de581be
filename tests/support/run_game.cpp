/*
 * Runs the game binary as a child process and collects what it leaves behind. RunGame writes the
 * script to a work folder, passes the paths as arguments, blocks until the child ends, then loads
 * its stderr, dump and events into a GameRun and deletes the work folder. The data directory is
 * kept, so a later run can continue from it.
 */
#include "tests/support/run_game.h"

#include <cstdio>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

extern char** environ;

namespace vt::test {

namespace fs = std::filesystem;

std::string MakeTempDir(const std::string& prefix) {
    std::string pattern = (fs::temp_directory_path() / (prefix + "-XXXXXX")).string();
    // mkdtemp overwrites the X characters in place, so it needs a writable, null-terminated
    // buffer. On failure the caller gets an empty string.
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data())) return {};
    return buf.data();
}

namespace {
// A file that cannot be opened reads as empty, so a child that ended before writing its dump
// leaves `dump` null.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}
}  // namespace

std::vector<nlohmann::json> GameRun::Events(const std::string& type) const {
    std::vector<nlohmann::json> out;
    for (const auto& e : events)
        if (e.value("type", "") == type) out.push_back(e);
    return out;
}

// Every field in `match` must be present and equal, while extra fields in the event are ignored.
// The default empty `match` accepts the first event of the type.
nlohmann::json GameRun::FirstEvent(const std::string& type, const nlohmann::json& match) const {
    for (const auto& e : events) {
        if (e.value("type", "") != type) continue;
        bool ok = true;
        for (auto& [k, v] : match.items())
            if (!e.contains(k) || e[k] != v) ok = false;
        if (ok) return e;
    }
    return nullptr;
}

GameRun RunGame(const std::string& script, const RunOptions& options) {
    GameRun run;
    run.dataDir = options.dataDir.empty() ? MakeTempDir("vantrel-data") : options.dataDir;
    std::string work = MakeTempDir("vantrel-run");
    std::string scriptPath = work + "/script.txt";
    std::string dumpPath = work + "/dump.json";
    std::string eventsPath = work + "/events.jsonl";
    std::string errPath = work + "/stderr.txt";
    {
        std::ofstream s(scriptPath);
        s << script;
    }
    std::vector<std::string> args = {VANTREL_BINARY, "--headless", "--data-dir", run.dataDir,
                                     "--script", scriptPath, "--frames", std::to_string(options.frames),
                                     "--dump", dumpPath, "--events", eventsPath};
    if (options.seed) {
        args.push_back("--seed");
        args.push_back(std::to_string(*options.seed));
    }
    if (!options.contentDir.empty()) {
        args.push_back("--content");
        args.push_back(options.contentDir);
    }
    for (const auto& a : options.extraArgs) args.push_back(a);
    std::vector<char*> argv;
    // These pointers refer to the strings inside `args`, so `args` must not change from here until
    // the spawn.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    // If the spawn fails, exitCode keeps its initial -1.
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        // Death by a signal is reported as the shell does: signal 11 gives 128 + 11 = 139.
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    posix_spawn_file_actions_destroy(&actions);
    run.errorOutput = ReadFile(errPath);
    run.dumpText = ReadFile(dumpPath);
    // Malformed text gives a discarded value here instead of an exception.
    if (!run.dumpText.empty()) run.dump = nlohmann::json::parse(run.dumpText, nullptr, false);
    run.eventsText = ReadFile(eventsPath);
    std::istringstream ev(run.eventsText);
    std::string line;
    while (std::getline(ev, line))
        if (!line.empty()) run.events.push_back(nlohmann::json::parse(line, nullptr, false));
    std::error_code ec;
    fs::remove_all(work, ec);
    return run;
}

// When popen fails the result is empty and *status is left untouched, so the caller should
// initialise it.
std::string CommandOutput(const std::string& command, int* status) {
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    if (!p) return out;
    char buf[4096];
    while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    *status = pclose(p);
    return out;
}

}  // namespace vt::test
