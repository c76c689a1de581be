/*
 * Fetches a JSON object of settings over HTTP and serves its values as text. FetchAsync queues a
 * request and returns a task at once; Pump later sorts finished requests into success or failure,
 * stores a good answer in fetched_, settles the tasks and then runs their continuations. A stored
 * answer has no effect until Activate copies it to active_, where GetValue looks before the
 * defaults. The serial number keeps an older fetch that ends late from overwriting the status
 * reported for the newest one.
 */
#include "platform/http_remote_config.h"

#include <nlohmann/json.hpp>

#include "engine/json_text.h"

namespace vt::platform {

namespace {

// Decisions made when the fetch starts; the pump reports them like answers.
constexpr const char* kCacheHit = "cache";
constexpr const char* kThrottled = "throttled";

// Gives a default the same text form Pump gives a fetched value: strings without quotes, doubles
// as the JSON library writes them, so 2.0 becomes "2.0".
std::string DefaultText(const ConfigDefault& v) {
    if (auto* i = std::get_if<int64_t>(&v)) return std::to_string(*i);
    if (auto* d = std::get_if<double>(&v)) return nlohmann::json(*d).dump();
    if (auto* b = std::get_if<bool>(&v)) return *b ? "true" : "false";
    return std::get<std::string>(v);
}

void Log(const std::string& line) {
    if (Engine::HasCurrent()) engine().events().Log(line);
}

}  // namespace

HttpRemoteConfig::HttpRemoteConfig(RemoteConfigSettings settings, HttpClient& http, const Clock& clock)
    : settings_(std::move(settings)), http_(http), clock_(clock) {}

// Replaces the whole set: a key absent from the new map loses its old default.
void HttpRemoteConfig::SetDefaults(const std::map<std::string, ConfigDefault>& defaults) {
    defaults_.clear();
    for (const auto& [k, v] : defaults) defaults_[k] = DefaultText(v);
}

std::shared_ptr<FetchTask> HttpRemoteConfig::FetchAsync(double cacheExpirationSeconds) {
    Fetch f;
    f.task = std::make_shared<FetchTask>();
    f.serial = ++serial_;
    info_.lastFetchStatus = LastFetchStatus::Pending;
    TimePoint now = clock_.Now();
    double age = std::chrono::duration<double>(now - info_.fetchTime).count();
    // The age means nothing before a first good answer, hence fetchedOnce_. With an expiration of
    // 3600, an answer 600 seconds old is still used; an expiration of 0 skips the cache. The cache
    // is tested first, so a fresh answer completes the fetch even while throttled.
    if (fetchedOnce_ && cacheExpirationSeconds > 0 && age < cacheExpirationSeconds) {
        f.request = HttpClient::Failed(kCacheHit);
    } else if (now < info_.throttledEndTime) {
        f.request = HttpClient::Failed(kThrottled);
    } else {
        f.request = http_.Get(settings_.address, settings_.timeoutSeconds, kMaxAnswerBytes);
        // This fetch is not in the list yet, so an equal pointer means the client handed back a
        // request an earlier fetch is waiting for.
        for (const Fetch& other : fetches_)
            if (other.request == f.request) {
                Log("remote configuration: the previous fetch is still waiting for its answer; this one waits for it too");
                break;
            }
    }
    fetches_.push_back(std::move(f));
    if (Engine::HasCurrent()) engine().events().Emit("remoteConfig", {{"event", "fetch"}});
    return fetches_.back().task;
}

// False means no new answer since the last activation. The active set is replaced whole, so a key
// the new answer lacks falls back to its default.
bool HttpRemoteConfig::Activate() {
    if (!hasFetched_) return false;
    active_ = fetched_;
    hasFetched_ = false;
    return true;
}

std::string HttpRemoteConfig::GetValue(const std::string& key) const {
    if (auto it = active_.find(key); it != active_.end()) return it->second;
    if (auto it = defaults_.find(key); it != defaults_.end()) return it->second;
    return {};
}

void HttpRemoteConfig::Fail(Fetch& fetch, FetchFailureReason reason, const std::string& logLine) {
    if (!logLine.empty()) Log("remote configuration: " + logLine);
    if (fetch.serial == serial_) {
        info_.lastFetchStatus = LastFetchStatus::Failure;
        info_.lastFetchFailureReason = reason;
    }
    Finish(fetch, FetchTask::Status::Faulted);
}

void HttpRemoteConfig::Finish(Fetch& fetch, FetchTask::Status status) {
    fetch.outcome = status;
    fetch.task->status_ = status;
    if (Engine::HasCurrent())
        engine().events().Emit("remoteConfig",
                               {{"event", status == FetchTask::Status::Completed ? "fetched" : "failed"}});
}

void HttpRemoteConfig::Pump(Engine&) {
    if (fetches_.empty()) return;
    // continuations may start new fetches: walk the ones there are now
    std::vector<Fetch> ready;
    for (auto& f : fetches_)
        if (f.request->done()) ready.push_back(f);
    std::erase_if(fetches_, [](const Fetch& f) { return f.request->done(); });
    for (Fetch& f : ready) {
        const HttpResult& r = f.request->result();
        bool latest = f.serial == serial_;
        // Both markers are tested before the general network error, which would otherwise claim
        // them.
        if (r.networkError && r.error == kCacheHit) {
            if (latest) info_.lastFetchStatus = LastFetchStatus::Success;
            Finish(f, FetchTask::Status::Completed);
        } else if (r.networkError && r.error == kThrottled) {
            Fail(f, FetchFailureReason::Throttled, "");
        } else if (r.status == 429) {
            int seconds = settings_.throttleSeconds;
            // Taken as seconds only when it is all digits and at most six long, which keeps stoi
            // in range: "120" waits 120 seconds, while a date falls back to throttleSeconds.
            if (!r.retryAfter.empty() && r.retryAfter.find_first_not_of("0123456789") == std::string::npos &&
                r.retryAfter.size() < 7)
                seconds = std::stoi(r.retryAfter);
            info_.throttledEndTime = clock_.Now() + std::chrono::seconds(seconds);
            Fail(f, FetchFailureReason::Throttled,
                 "the server asks to wait (status 429) until " + FormatLocal(info_.throttledEndTime));
        } else if (r.networkError) {
            Fail(f, FetchFailureReason::Error, r.error);
        } else if (r.httpError || r.status < 200 || r.status > 299) {
            Fail(f, FetchFailureReason::Error, "HTTP status " + std::to_string(r.status));
        } else {
            nlohmann::json answer;
            try {
                answer = ParseJsonText(r.body);
            } catch (const JsonTextError& e) {
                Fail(f, FetchFailureReason::Other, std::string("the answer is not a JSON object of keys to values: ") +
                                                       e.what());
                continue;
            }
            if (!answer.is_object()) {
                Fail(f, FetchFailureReason::Other, "the answer is not a JSON object of keys to values");
                continue;
            }
            // Cleared only once the answer is known to be an object, so a bad answer leaves the
            // previous values standing.
            fetched_.clear();
            for (auto& [k, v] : answer.items()) fetched_[k] = v.is_string() ? v.get<std::string>() : v.dump();
            hasFetched_ = true;
            fetchedOnce_ = true;
            info_.fetchTime = clock_.Now();
            if (latest) info_.lastFetchStatus = LastFetchStatus::Success;
            Finish(f, FetchTask::Status::Completed);
        }
    }
    // Runs after the whole batch is settled, so a continuation that calls Activate gets the last
    // good answer of the batch.
    for (Fetch& f : ready)
        if (f.task->continuation_) {
            auto next = std::move(f.task->continuation_);
            f.task->continuation_ = nullptr;
            next(*f.task);
        }
}

}  // namespace vt::platform
