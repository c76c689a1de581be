// The headless runner as a player's machine runs it: the real program
// started as a process, each on one core (the first the benchmark may use).
//
// - BM_HeadlessStartUp: `--headless --frames 1` on a fresh data folder, wall
//   time from the start of the process to its end.
// - BM_HeadlessLongRun: 300,000 frames of play and retry (press, the video
//   offer declined, retry, play again), no event file; counters frames_per_s
//   and rss_mb (the highest resident memory of the process).
// - BM_ReloadInTheRunner: 500 scene loads (Play on the home screen, then
//   back home) against the same number of frames without them, on the
//   runner's file store; the iteration time is the wall time of one reload.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sched.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Finished {
    double seconds = 0;
    double maxRssMb = 0;
    bool ok = false;
};

// The first core this process may use.
int FirstCore() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0) return -1;
    for (int c = 0; c < CPU_SETSIZE; ++c)
        if (CPU_ISSET(c, &set)) return c;
    return -1;
}

// The highest resident memory of the running process `pid` so far (its
// VmHWM), in MB; 0 once it is gone. The kernel's own figure for a child
// (wait4's ru_maxrss) would count the copy of this process it was forked from.
double HighWaterMb(pid_t pid) {
    // until the child has started the game it is the forked copy of this process
    std::error_code ec;
    if (fs::read_symlink("/proc/" + std::to_string(pid) + "/exe", ec) != fs::path(VANTREL_BINARY)) return 0;
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

// Runs the game with `args` on one core, its output thrown away. Spawned
// (the child shares this process's memory until it starts the game), so no
// copy of this process's page tables is counted in the game's time; the
// watcher keeps off the game's core where it can.
Finished RunGame(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    std::string binary = VANTREL_BINARY;
    argv.push_back(binary.data());
    std::vector<std::string> copy = args;
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    int core = FirstCore();
    cpu_set_t all;
    CPU_ZERO(&all);
    sched_getaffinity(0, sizeof all, &all);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // the child keeps the affinity of the thread that spawns it
    if (core >= 0) {
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(core, &one);
        sched_setaffinity(0, sizeof one, &one);
    }
    auto start = Clock::now();
    pid_t pid = -1;
    int spawned = posix_spawn(&pid, binary.c_str(), &quiet, nullptr, argv.data(), environ);
    sched_setaffinity(0, sizeof all, &all);
    posix_spawn_file_actions_destroy(&quiet);
    if (spawned != 0) pid = -1;
    Finished f;
    if (pid < 0) return f;
    std::atomic<bool> done{false};
    std::atomic<double> highest{0};
    cpu_set_t others = all;
    if (core >= 0) CPU_CLR(core, &others);
    std::thread watch([&] {
        if (CPU_COUNT(&others) > 0) sched_setaffinity(0, sizeof others, &others);
        while (!done) {
            highest = std::max(highest.load(), HighWaterMb(pid));
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
    int status = 0;
    waitpid(pid, &status, 0);
    f.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    done = true;
    watch.join();
    f.maxRssMb = highest;
    f.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return f;
}

struct Scratch {
    fs::path dir;
    Scratch() {
        std::string pattern = (fs::temp_directory_path() / "vantrel-bench-XXXXXX").string();
        dir = mkdtemp(pattern.data()) ? fs::path(pattern) : fs::path();
    }
    ~Scratch() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    std::string Write(const std::string& name, const std::string& text) const {
        std::ofstream(dir / name) << text;
        return (dir / name).string();
    }
    // A data folder no run has used yet.
    std::string FreshData() {
        std::string d = (dir / ("data" + std::to_string(++runs))).string();
        return d;
    }
    int runs = 0;
};

void BM_HeadlessStartUp(benchmark::State& state) {
    Scratch scratch;
    double rss = 0;
    for (auto _ : state) {
        Finished f = RunGame({"--headless", "--data-dir", scratch.FreshData(), "--frames", "1"});
        if (!f.ok) return state.SkipWithError("the game did not end normally");
        state.SetIterationTime(f.seconds);
        rss = std::max(rss, f.maxRssMb);
    }
    state.counters["rss_mb"] = rss;
}
BENCHMARK(BM_HeadlessStartUp)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20)->Repetitions(3)
    ->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); })
    ->ReportAggregatesOnly(true);

constexpr int kLongRunFrames = 300000;

// Play and retry over and over: the press starts each run; a run that ends
// the hearts declines the video and retries the world; the home screen's
// Play starts it again.
std::string PlayAndRetry(int frames) {
    std::string s = "0 set homescreen str homescreen\n0 set gameplaystart str gameplaystart\n0 set tutorial str tutorial\n";
    for (int f = 30; f + 140 < frames; f += 150)
        s += std::to_string(f) + " press\n" + std::to_string(f + 100) + " click NoThanksButton\n" +
             std::to_string(f + 120) + " click RetryButton\n" + std::to_string(f + 140) + " click PlayButton\n";
    return s;
}

void BM_HeadlessLongRun(benchmark::State& state) {
    Scratch scratch;
    std::string script = scratch.Write("play_and_retry.txt", PlayAndRetry(kLongRunFrames));
    double rss = 0, fps = 0;
    for (auto _ : state) {
        Finished f = RunGame({"--headless", "--data-dir", scratch.FreshData(), "--script", script, "--frames",
                              std::to_string(kLongRunFrames)});
        if (!f.ok) return state.SkipWithError("the game did not end normally");
        state.SetIterationTime(f.seconds);
        rss = std::max(rss, f.maxRssMb);
        fps = std::max(fps, kLongRunFrames / f.seconds);
    }
    state.counters["frames_per_s"] = fps;
    state.counters["rss_mb"] = rss;
}
BENCHMARK(BM_HeadlessLongRun)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)
    ->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); })
    ->ComputeStatistics("max", [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); })
    ->ReportAggregatesOnly(true);

constexpr int kReloads = 500;
constexpr int kCycle = 8;

void BM_ReloadInTheRunner(benchmark::State& state) {
    Scratch scratch;
    std::string reloads = "0 set tutorial str tutorial\n";
    for (int c = 0; c < kReloads; ++c) {
        int f = 1 + c * kCycle;
        reloads += std::to_string(f) + " click PlayButton\n" + std::to_string(f + 3) +
                   " op Manager.HomeButtonManagerInPlayScreen\n";
    }
    std::string withLoads = scratch.Write("reloads.txt", reloads);
    std::string without = scratch.Write("no_reloads.txt", "0 set tutorial str tutorial\n1 click PlayButton\n");
    std::string frames = std::to_string(1 + kReloads * kCycle);
    for (auto _ : state) {
        Finished a = RunGame({"--headless", "--data-dir", scratch.FreshData(), "--script", withLoads, "--frames", frames});
        Finished b = RunGame({"--headless", "--data-dir", scratch.FreshData(), "--script", without, "--frames", frames});
        if (!a.ok || !b.ok) return state.SkipWithError("the game did not end normally");
        state.SetIterationTime(std::max(0.0, a.seconds - b.seconds) / kReloads);
    }
}
BENCHMARK(BM_ReloadInTheRunner)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(3)->Repetitions(3)
    ->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); })
    ->ReportAggregatesOnly(true);

}  // namespace
