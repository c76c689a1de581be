#pragma once
// HttpClient through libcurl, one background thread per request. Redirects
// are followed (at most 5, http and https only). Destroying the client aborts
// the requests still running and waits for their threads.
//
// Threads stay few whatever the callers do: a request the same as one still
// waiting for its answer shares that one (a fetch asked for every few frames
// of a server that never answers costs one thread), at most kMaxWaiting
// requests wait at once, and a request beyond that, or one whose thread the
// system refuses, fails at once with the reason.

#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/http_client.h"

namespace vt::platform {

class CurlHttpClient : public HttpClient {
public:
    static constexpr size_t kMaxWaiting = 4;

    CurlHttpClient();
    ~CurlHttpClient() override;
    std::shared_ptr<const HttpRequest> Head(const std::string& address, int timeoutSeconds) override;
    std::shared_ptr<const HttpRequest> Get(const std::string& address, int timeoutSeconds,
                                           size_t maxBodyBytes) override;
    // The last HEAD request to `address` (done or still waiting), or null when
    // none was made: what the stand-ins know of the network.
    std::shared_ptr<const HttpRequest> LastHead(const std::string& address) const;

private:
    std::shared_ptr<const HttpRequest> Start(bool head, const std::string& address, int timeoutSeconds,
                                             size_t maxBodyBytes);
    struct Worker {
        std::shared_ptr<HttpRequest> request;
        std::string what;  // method, address and limits: what makes two requests the same
        std::thread thread;
    };
    mutable std::mutex mutex_;
    std::vector<Worker> workers_;
    std::map<std::string, std::shared_ptr<const HttpRequest>> lastHeads_;
};

}  // namespace vt::platform
