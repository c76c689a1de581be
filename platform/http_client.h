#pragma once
// The HTTP client of the stand-ins (connectivity probe, remote configuration):
// each request runs through libcurl on a background thread; the main thread
// polls done() on a later frame and only then reads the result. Nothing here
// touches game state from the worker.

#include <atomic>
#include <memory>
#include <string>

namespace vt::platform {

struct HttpResult {
    bool networkError = false;  // no answer: bad address, refused, unreachable, timed out
    bool httpError = false;     // an answer with status 400 or above
    long status = 0;            // the answer's status code, 0 without one
    std::string body;           // GET only, at most the request's limit
    bool bodyTooLarge = false;  // the body passed the limit (a network error)
    std::string retryAfter;     // the Retry-After header, if any
    std::string error;          // what went wrong, for the log
};

class HttpRequest {
public:
    bool done() const { return done_.load(std::memory_order_acquire); }
    // Valid once done() is true.
    const HttpResult& result() const { return result_; }

private:
    friend class CurlHttpClient;
    friend class HttpClient;
    std::atomic<bool> done_{false};
    std::atomic<bool> abort_{false};
    HttpResult result_;
};

class HttpClient {
public:
    virtual ~HttpClient() = default;
    // A HEAD request with a time-out in whole seconds.
    virtual std::shared_ptr<const HttpRequest> Head(const std::string& address, int timeoutSeconds) = 0;
    // A GET request whose body may be at most `maxBodyBytes` long.
    virtual std::shared_ptr<const HttpRequest> Get(const std::string& address, int timeoutSeconds,
                                                   size_t maxBodyBytes) = 0;

    // A request that failed before it started (done at once, no thread).
    static std::shared_ptr<const HttpRequest> Failed(const std::string& error);

protected:
    // For clients of other kinds: a request that is not done yet, and its end.
    static std::shared_ptr<HttpRequest> NewRequest() { return std::make_shared<HttpRequest>(); }
    static void Finish(HttpRequest& request, HttpResult result) {
        request.result_ = std::move(result);
        request.done_.store(true, std::memory_order_release);
    }
};

// Only http:// and https:// addresses with a host, without blanks or control
// characters, are requested or opened.
bool IsWebAddress(const std::string& address);

}  // namespace vt::platform
