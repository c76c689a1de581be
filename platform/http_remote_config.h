#pragma once
// The remote configuration stand-in: a fetch is an HTTP GET of a JSON object
// of keys to values from the address in the settings. No address, a network
// or HTTP error, a time-out, an answer that is not a JSON object, one nested
// deeper than 100 levels or one larger than 64 KiB fail the fetch with a log
// line; status 429 throttles further fetches until the time its Retry-After
// gives (or the throttle setting).

#include <vector>

#include "engine/engine.h"
#include "platform/http_client.h"
#include "platform/remote_config.h"

namespace vt::platform {

struct RemoteConfigSettings {
    std::string address;
    int timeoutSeconds = 10;
    int throttleSeconds = 60;  // when a 429 gives no Retry-After
};

class HttpRemoteConfig : public RemoteConfigService {
public:
    static constexpr size_t kMaxAnswerBytes = 64 * 1024;

    HttpRemoteConfig(RemoteConfigSettings settings, HttpClient& http, const Clock& clock);
    void SetDefaults(const std::map<std::string, ConfigDefault>& defaults) override;
    std::shared_ptr<FetchTask> FetchAsync(double cacheExpirationSeconds) override;
    ConfigInfo info() const override { return info_; }
    bool Activate() override;
    std::string GetValue(const std::string& key) const override;

    // Finished requests and continuations, once at the start of every frame.
    void Pump(Engine& engine);

private:
    struct Fetch {
        std::shared_ptr<FetchTask> task;
        std::shared_ptr<const HttpRequest> request;  // null: decided without a request
        FetchTask::Status outcome = FetchTask::Status::Running;
        uint64_t serial = 0;
    };
    void Finish(Fetch& fetch, FetchTask::Status status);
    void Fail(Fetch& fetch, FetchFailureReason reason, const std::string& logLine);

    RemoteConfigSettings settings_;
    HttpClient& http_;
    const Clock& clock_;
    ConfigInfo info_;
    std::map<std::string, std::string> defaults_;
    std::map<std::string, std::string> fetched_;
    std::map<std::string, std::string> active_;
    bool hasFetched_ = false;
    bool fetchedOnce_ = false;
    std::vector<Fetch> fetches_;
    uint64_t serial_ = 0;
};

}  // namespace vt::platform
