/*
 * Starts the analyser as a child process, waits for it to end and collects its exit code, its
 * printed text and its JSON report. Both output streams go to files in a fresh temporary folder
 * rather than through pipes, so a talkative child cannot block on a full pipe while the parent
 * waits. The report folder is settled first, because the report is read back from there.
 */
#include "tests/level_analysis/levels_tool.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "tests/support/run_game.h"

extern char** environ;

namespace vt::test {

namespace {
std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}
}  // namespace

LevelsRun RunLevels(std::vector<std::string> args) {
    LevelsRun run;
    std::string work = MakeTempDir("vantrel-levels-run");
    auto out = std::find(args.begin(), args.end(), "--out");
    if (out != args.end() && out + 1 != args.end()) {
        run.out = *(out + 1);
    } else {
        run.out = work + "/report";
        args.push_back("--out");
        args.push_back(run.out);
    }
    args.insert(args.begin(), VANTREL_LEVELS_BINARY);
    std::vector<char*> argv;
    // These pointers reach into the strings of args, so args must stay unchanged from here until
    // the child has started.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::string stdoutPath = work + "/stdout.txt", stderrPath = work + "/stderr.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, stdoutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, stderrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        // A child ended by a signal gives -1, the same as one that could not be started.
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    run.output = ReadFile(stdoutPath);
    run.errorOutput = ReadFile(stderrPath);
    std::string report = ReadFile(run.out + "/report.json");
    // A missing file reads as empty and leaves the report null. Parsing without exceptions turns
    // broken JSON into a discarded value instead of a throw.
    if (!report.empty()) run.report = nlohmann::json::parse(report, nullptr, false);
    return run;
}

}  // namespace vt::test
