// vantrel-lookbook: plays the game's fixed moments off-screen (home, consent,
// world panel, run, slow motion at each obstacle family, death, game over,
// finish, world 2, night, landscape, ...) and lays their pictures out on one
// contact sheet. Exits 1 when a moment is not reached, a picture looks blank
// or two pictures look alike.
//
// Each moment is played by a child process of its own (`--moment NAME`),
// since a game process keeps its process-wide state and its GL context.

#include <CLI/CLI.hpp>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <thread>

#include "apps/vantrel-lookbook/contact_sheet.h"
#include "apps/vantrel-lookbook/moment.h"
#include "apps/vantrel-lookbook/moment_player.h"

// posix_spawn takes the environment as an argument; passing this one gives the child the parent's
// variables.
extern char** environ;

namespace fs = std::filesystem;
using namespace vt::lookbook;

namespace {

// Runs `args` with its output in `log`; the exit status, -1 when it did not run or was killed.
int Spawn(std::vector<std::string> args, const std::string& log) {
    // The pointers lead into the strings of `args`, which is taken by value for writable storage
    // and must not change before the spawn. The list has to end in a null pointer.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The actions run in the child in this order: standard output is opened on the log first, then
    // standard error is made a duplicate of it. Both so share one file position and do not
    // overwrite each other.
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = 0;
    // Stays -1 when the spawn fails, which WIFEXITED below does not take for a normal exit, so
    // both that and a killed child come back as -1.
    int status = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) waitpid(pid, &status, 0);
    posix_spawn_file_actions_destroy(&actions);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The child prints its result or its failure last, so this line is what the parent reports for the
// moment. It is empty when the log is missing or has no text.
std::string LastLine(const std::string& path) {
    std::ifstream in(path);
    std::string line, last;
    while (std::getline(in, line))
        if (!line.empty()) last = line;
    return last;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Vantrel look book: the game's fixed moments on one contact sheet"};
    std::string moments = std::string(VANTREL_LOOKBOOK_DIR) + "/moments.txt";
    std::string content = VANTREL_CONTENT_DIR;
    std::string out = "lookbook";
    std::string sheet;
    std::string only;
    std::string single;
    // hardware_concurrency may return 0 when the count is unknown; the clamp turns that into one
    // job.
    unsigned jobs = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
    app.add_option("--moments", moments, "the list of moments");
    app.add_option("--content", content, "content folder (default: the game's own)");
    app.add_option("--out", out, "folder for the pictures");
    app.add_option("--sheet", sheet, "the contact sheet (default: OUT/lookbook.png)");
    app.add_option("--only", only, "play only these moments (comma-separated names)");
    app.add_option("--jobs", jobs, "moments played at once")->check(CLI::PositiveNumber);
    app.add_option("--moment", single, "play one moment into OUT/NAME.png (what each child process does)");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // Asking for help also arrives here as a ParseError, with exit code 0. Real usage errors
        // become 2, which keeps them apart from the 1 of a failed moment.
        return app.exit(e) == 0 ? 0 : 2;
    }
    std::vector<Moment> list;
    try {
        list = ParseMoments(moments);
    } catch (const std::exception& e) {
        std::cerr << "vantrel-lookbook: " << e.what() << "\n";
        return 2;
    }
    std::error_code ec;
    fs::create_directories(out, ec);

    // The child's side: it plays its one moment and returns before anything is spawned. What it
    // prints goes to the log that the parent opened in Spawn.
    if (!single.empty()) {
        auto it = std::find_if(list.begin(), list.end(), [&](const Moment& m) { return m.name == single; });
        if (it == list.end()) {
            std::cerr << "vantrel-lookbook: no moment named '" << single << "' in " << moments << "\n";
            return 2;
        }
        MomentResult r = PlayMoment(*it, content, (fs::path(out) / (single + ".png")).string());
        if (!r.written) {
            std::cout << "FAILED: " << r.failure << "\n";
            return 1;
        }
        std::cout << r.how << "\n";
        return 0;
    }

    if (!only.empty()) {
        std::vector<Moment> chosen;
        std::stringstream names(only);
        std::string name;
        while (std::getline(names, name, ',')) {
            auto it = std::find_if(list.begin(), list.end(), [&](const Moment& m) { return m.name == name; });
            if (it == list.end()) {
                std::cerr << "vantrel-lookbook: no moment named '" << name << "'\n";
                return 2;
            }
            // The chosen moments keep the order in which they were named, and the sheet follows
            // it.
            chosen.push_back(*it);
        }
        list = chosen;
    }
    if (sheet.empty()) sheet = (fs::path(out) / "lookbook.png").string();

    // Sized before the threads start and never resized while they run. Each thread writes only the
    // elements whose index it drew, so no lock is needed; the results are read after the joins.
    std::vector<int> status(list.size(), -1);
    std::atomic<size_t> next{0};
    // The path of the running program itself, however it was started; Spawn needs a real path, as
    // posix_spawn does not search PATH.
    std::string self = fs::canonical("/proc/self/exe").string();
    auto worker = [&] {
        // The atomic increment gives each index to one thread only. A thread then waits in Spawn
        // for its child, so the number of threads is the number of moments played at once.
        for (size_t i = next++; i < list.size(); i = next++) {
            std::string log = (fs::path(out) / (list[i].name + ".log")).string();
            status[i] = Spawn({self, "--moment", list[i].name, "--moments", moments, "--content", content, "--out", out},
                              log);
        }
    };
    std::vector<std::thread> pool;
    // No more threads than moments: 3 moments with 8 jobs start 3.
    for (unsigned j = 0; j < std::min<size_t>(jobs, list.size()); ++j) pool.emplace_back(worker);
    for (auto& t : pool) t.join();

    bool ok = true;
    std::vector<Picture> pictures;
    for (size_t i = 0; i < list.size(); ++i) {
        const std::string& name = list[i].name;
        std::string log = LastLine((fs::path(out) / (name + ".log")).string());
        Picture p;
        p.name = name;
        // The exit status is tested first, so a picture left in the folder by an earlier run is
        // not taken for a moment that failed this time.
        if (status[i] != 0 || !ReadPicture((fs::path(out) / (name + ".png")).string(), p)) {
            std::cout << name << ": not reached: " << (log.empty() ? "the moment's process failed" : log) << "\n";
            ok = false;
            continue;
        }
        std::string blank = BlankReason(p);
        std::cout << name << ": " << log << (blank.empty() ? "" : "  <- LOOKS BLANK: " + blank) << "\n";
        // A blank picture still goes on the sheet, where it can be looked at; only the exit code
        // changes.
        if (!blank.empty()) ok = false;
        pictures.push_back(std::move(p));
    }
    // Starting b after a compares each pair once and no picture with itself: 20 pictures make 190
    // comparisons.
    for (size_t a = 0; a < pictures.size(); ++a)
        for (size_t b = a + 1; b < pictures.size(); ++b)
            if (LookAlike(pictures[a], pictures[b])) {
                std::cout << pictures[a].name << " and " << pictures[b].name << " look alike\n";
                ok = false;
            }
    if (fs::path dir = fs::path(sheet).parent_path(); !dir.empty()) fs::create_directories(dir, ec);
    // The sheet is written even when moments failed, from the pictures that could be read.
    if (!WriteContactSheet(pictures, sheet)) {
        std::cerr << "vantrel-lookbook: cannot write " << sheet << "\n";
        return 1;
    }
    std::cout << "contact sheet: " << sheet << " (" << pictures.size() << " of " << list.size() << " moments)\n";
    return ok ? 0 : 1;
}
