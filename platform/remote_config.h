#pragma once
// The remote configuration service as the game calls it: in-app defaults, a
// fetch with a cache expiration that gives a task, the last fetch's status,
// failure reason, throttle end and fetch time, activation of the fetched
// values, and any value as text. Continuations of a task run on the main
// thread, between frames.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <variant>

#include "platform/clock.h"

namespace vt::platform {

// A fetch in progress and how it ended.
class FetchTask {
public:
    enum class Status { Running, Canceled, Faulted, Completed };
    Status status() const { return status_; }
    bool IsCanceled() const { return status_ == Status::Canceled; }
    bool IsFaulted() const { return status_ == Status::Faulted; }
    bool IsCompleted() const { return status_ == Status::Completed; }
    // Runs `next` between frames when the task ends; attach it right after
    // starting the fetch.
    void ContinueWith(std::function<void(const FetchTask&)> next) { continuation_ = std::move(next); }

private:
    friend class HttpRemoteConfig;
    Status status_ = Status::Running;
    std::function<void(const FetchTask&)> continuation_;
};

enum class LastFetchStatus { Success, Failure, Pending };
enum class FetchFailureReason { Throttled, Error, Other };

struct ConfigInfo {
    LastFetchStatus lastFetchStatus = LastFetchStatus::Failure;
    FetchFailureReason lastFetchFailureReason = FetchFailureReason::Other;
    TimePoint throttledEndTime{};
    TimePoint fetchTime{};  // of the last successful fetch
};

using ConfigDefault = std::variant<int64_t, double, bool, std::string>;

class RemoteConfigService {
public:
    virtual ~RemoteConfigService() = default;
    virtual void SetDefaults(const std::map<std::string, ConfigDefault>& defaults) = 0;
    // Stored values younger than `cacheExpirationSeconds` count as fresh and
    // end the fetch at once; 0 always asks the server.
    virtual std::shared_ptr<FetchTask> FetchAsync(double cacheExpirationSeconds) = 0;
    virtual ConfigInfo info() const = 0;
    // Makes the last fetched values the active ones; false when there were none.
    virtual bool Activate() = 0;
    // The active value, else the default, else the empty text.
    virtual std::string GetValue(const std::string& key) const = 0;
};

}  // namespace vt::platform
