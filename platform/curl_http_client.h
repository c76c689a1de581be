#pragma once
// HttpClient through libcurl, one background thread per request. Redirects
// are followed (at most 5, http and https only). Destroying the client aborts
// the requests still running and waits for their threads.

#include <mutex>
#include <thread>
#include <vector>

#include "platform/http_client.h"

namespace vt::platform {

class CurlHttpClient : public HttpClient {
public:
    CurlHttpClient();
    ~CurlHttpClient() override;
    std::shared_ptr<const HttpRequest> Head(const std::string& address, int timeoutSeconds) override;
    std::shared_ptr<const HttpRequest> Get(const std::string& address, int timeoutSeconds,
                                           size_t maxBodyBytes) override;

private:
    std::shared_ptr<const HttpRequest> Start(bool head, const std::string& address, int timeoutSeconds,
                                             size_t maxBodyBytes);
    struct Worker {
        std::shared_ptr<HttpRequest> request;
        std::thread thread;
    };
    std::mutex mutex_;
    std::vector<Worker> workers_;
};

}  // namespace vt::platform
