#include "apps/vantrel-levels/sweep_pool.h"

#include <poll.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>

namespace vt::levels {

namespace {

bool WriteAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// Backs the worker's heap with 2 MB pages where the kernel can. Every run is
// a fork: the kernel copies one page-table entry per page of the worker and
// write-protects it, so after each run the worker's own writes fault again
// page by page. With 2 MB pages that is one entry, and one fault, for every
// 512 small pages. Only what is mapped now is collapsed (a run's fresh
// allocations stay small pages, cheap to zero); a kernel without it
// (EINVAL) just keeps small pages.
void CollapseHeapIntoHugePages() {
    // Linux's value; glibc's <sys/mman.h> does not name it yet
    constexpr int kMadvCollapse = 25;
    constexpr unsigned long kHugePage = 2ul << 20;
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        unsigned long from = 0, to = 0;
        char perms[5] = {};
        if (std::sscanf(line.c_str(), "%lx-%lx %4s", &from, &to, perms) != 3) continue;
        // malloc's heap only: a sanitizer's shadow is anonymous too, terabytes
        // of it, and must stay sparse
        if (line.find("[heap]") == std::string::npos || std::strcmp(perms, "rw-p") != 0 || to - from < kHugePage)
            continue;
        madvise(reinterpret_cast<void*>(from), to - from, kMadvCollapse);
    }
}

// Runs of one level, seed and route, by press frame: one session plays the
// frames before the presses once.
struct Chunk {
    std::vector<size_t> runs;  // indices into the jobs
};

constexpr size_t kRunsPerChunk = 30;

std::vector<Chunk> Chunks(const std::vector<RunPlan>& jobs) {
    std::vector<std::vector<size_t>> groups;
    for (size_t i = 0; i < jobs.size(); ++i) {
        auto same = [&](const std::vector<size_t>& g) {
            const RunPlan& a = jobs[g.front()];
            return a.level == jobs[i].level && a.seed == jobs[i].seed && a.route == jobs[i].route;
        };
        auto g = std::find_if(groups.begin(), groups.end(), same);
        if (g == groups.end()) {
            groups.push_back({i});
        } else {
            g->push_back(i);
        }
    }
    std::vector<Chunk> chunks;
    for (auto& g : groups) {
        std::stable_sort(g.begin(), g.end(),
                         [&](size_t a, size_t b) { return jobs[a].pressFrame < jobs[b].pressFrame; });
        for (size_t at = 0; at < g.size(); at += kRunsPerChunk)
            chunks.push_back({{g.begin() + static_cast<long>(at), g.begin() + static_cast<long>(std::min(g.size(), at + kRunsPerChunk))}});
    }
    return chunks;
}

bool Send(int fd, size_t index, const RunResult& r) { return WriteAll(fd, std::to_string(index) + " " + ToJson(r).dump() + "\n"); }

RunResult Failed(const RunPlan& plan, const std::string& why) {
    RunResult r;
    r.plan = plan;
    r.outcome = Outcome::Failed;
    r.error = why;
    return r;
}

// A worker: takes the next chunk, plays its level up to each press and forks
// a process for the run, which sends its result and ends; the worker goes on
// from the same frame to the next press.
[[noreturn]] void Work(std::shared_ptr<const Content> content, const std::vector<RunPlan>& jobs,
                       const std::vector<Chunk>& chunks, const RunSettings& settings, std::atomic<size_t>& next,
                       int out) {
    for (size_t c = next++; c < chunks.size(); c = next++) {
        const std::vector<size_t>& runs = chunks[c].runs;
        std::optional<LevelSession> session;
        try {
            session.emplace(content, jobs[runs.front()]);
            CollapseHeapIntoHugePages();
        } catch (const std::exception& e) {
            for (size_t i : runs) Send(out, i, Failed(jobs[i], e.what()));
            continue;
        }
        for (size_t i : runs) {
            const RunPlan& plan = jobs[i];
            try {
                session->PlayUntil(plan.pressFrame);
            } catch (const std::exception& e) {
                Send(out, i, Failed(plan, e.what()));
                continue;
            }
            pid_t pid = fork();
            if (pid == 0) {
                RunResult r;
                try {
                    r = session->Play(plan, settings);
                } catch (const std::exception& e) {
                    r = Failed(plan, e.what());
                }
                _exit(Send(out, i, r) ? 0 : 1);
            }
            if (pid < 0) {
                Send(out, i, Failed(plan, std::string("cannot fork the run: ") + std::strerror(errno)));
                continue;
            }
            int status = 0;
            while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
            if (WIFSIGNALED(status))
                Send(out, i, Failed(plan, "the run's process ended by signal " + std::to_string(WTERMSIG(status))));
        }
    }
    close(out);
    // no destructors of the parent's objects, no flush of its buffers
    _exit(0);
}

struct Worker {
    pid_t pid = -1;
    int fd = -1;
    std::string pending;  // the start of a line not yet complete
};

}  // namespace

std::vector<RunResult> PlayAll(std::shared_ptr<const Content> content, const std::vector<RunPlan>& jobs,
                               const RunSettings& settings, int workers,
                               const std::function<void(size_t, size_t)>& progress) {
    std::vector<RunResult> results(jobs.size());
    std::vector<bool> have(jobs.size(), false);
    if (jobs.empty()) return results;
    const std::vector<Chunk> chunks = Chunks(jobs);
    workers = std::max(1, std::min(workers, static_cast<int>(chunks.size())));

    // the counter every worker takes its next chunk from
    void* shared = mmap(nullptr, sizeof(std::atomic<size_t>), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (shared == MAP_FAILED) throw std::runtime_error(std::string("cannot share the run counter: ") + std::strerror(errno));
    auto* next = new (shared) std::atomic<size_t>(0);

    std::vector<Worker> pool;
    for (int w = 0; w < workers; ++w) {
        int fds[2];
        if (pipe(fds) != 0) break;
        pid_t pid = fork();
        if (pid == 0) {
            close(fds[0]);
            for (const Worker& other : pool) close(other.fd);
            Work(content, jobs, chunks, settings, *next, fds[1]);
        }
        close(fds[1]);
        if (pid < 0) {
            close(fds[0]);
            break;
        }
        pool.push_back({pid, fds[0], {}});
    }
    if (pool.empty()) {
        munmap(shared, sizeof(std::atomic<size_t>));
        throw std::runtime_error("cannot start a worker process");
    }

    size_t done = 0;
    if (progress) progress(done, jobs.size());
    size_t open = pool.size();
    std::vector<pollfd> fds;
    while (open > 0) {
        fds.clear();
        for (const Worker& w : pool)
            if (w.fd >= 0) fds.push_back({w.fd, POLLIN, 0});
        if (poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        for (Worker& w : pool) {
            if (w.fd < 0) continue;
            bool ready = false;
            for (const pollfd& p : fds)
                if (p.fd == w.fd && p.revents) ready = true;
            if (!ready) continue;
            char buf[65536];
            ssize_t n = read(w.fd, buf, sizeof buf);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                close(w.fd);
                w.fd = -1;
                --open;
                continue;
            }
            w.pending.append(buf, static_cast<size_t>(n));
            size_t start = 0;
            for (size_t nl; (nl = w.pending.find('\n', start)) != std::string::npos; start = nl + 1) {
                std::string line = w.pending.substr(start, nl - start);
                size_t space = line.find(' ');
                size_t index = 0;
                nlohmann::json result = nlohmann::json::parse(line.substr(space + 1), nullptr, false);
                try {
                    index = std::stoul(line.substr(0, space));
                } catch (const std::exception&) {
                    continue;
                }
                if (index >= jobs.size() || have[index] || result.is_discarded()) continue;
                results[index] = RunResultFromJson(result);
                have[index] = true;
                ++done;
            }
            w.pending.erase(0, start);
            if (progress) progress(done, jobs.size());
        }
    }
    for (Worker& w : pool) {
        int status = 0;
        waitpid(w.pid, &status, 0);
    }
    munmap(shared, sizeof(std::atomic<size_t>));
    for (size_t i = 0; i < jobs.size(); ++i) {
        if (have[i]) continue;
        results[i].plan = jobs[i];
        results[i].outcome = Outcome::Failed;
        results[i].error = "the worker playing it ended without a result (crashed?)";
    }
    return results;
}

}  // namespace vt::levels
