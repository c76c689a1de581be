#include "apps/vantrel-levels/sweep_pool.h"

#include <poll.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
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

[[noreturn]] void Work(std::shared_ptr<const Content> content, const std::vector<RunSpec>& jobs,
                       const RunSettings& settings, std::atomic<size_t>& next, int out) {
    for (size_t i = next++; i < jobs.size(); i = next++) {
        RunResult r = PlayRun(content, jobs[i], settings);
        if (!WriteAll(out, std::to_string(i) + " " + ToJson(r).dump() + "\n")) break;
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

std::vector<RunResult> PlayAll(std::shared_ptr<const Content> content, const std::vector<RunSpec>& jobs,
                               const RunSettings& settings, int workers,
                               const std::function<void(size_t, size_t)>& progress) {
    std::vector<RunResult> results(jobs.size());
    std::vector<bool> have(jobs.size(), false);
    if (jobs.empty()) return results;
    workers = std::max(1, std::min<int>(workers, static_cast<int>(jobs.size())));

    // the counter every worker takes its next run from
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
            Work(content, jobs, settings, *next, fds[1]);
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
                size_t index = std::stoul(line.substr(0, space));
                if (index >= jobs.size() || have[index]) continue;
                results[index] = RunResultFromJson(nlohmann::json::parse(line.substr(space + 1)));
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
        results[i].spec = jobs[i];
        results[i].outcome = Outcome::Failed;
        results[i].error = "the worker playing it ended without a result (crashed?)";
    }
    return results;
}

}  // namespace vt::levels
