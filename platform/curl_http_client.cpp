/*
 * Runs HTTP requests on background threads and hands the caller a shared request object to poll.
 * Head and Get both go through Start, which checks the address, loads libcurl, reuses an equal
 * request still in flight and otherwise starts a thread around Run. Run fills the result through
 * libcurl's callbacks, and the thread sets done_ last, so a result is complete once done_ is seen.
 * The mutex guards the worker list and the last HEAD requests; the worker threads never take it.
 */
#include "platform/curl_http_client.h"

#include "platform/curl_library.h"

#include <algorithm>
#include <cctype>
#include <mutex>
#include <system_error>

namespace vt::platform {

bool IsWebAddress(const std::string& address) {
    std::string lower;
    for (char c : address) {
        auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7f) return false;  // blanks and control characters
        lower += static_cast<char>(std::tolower(u));
    }
    size_t hostStart;
    if (lower.rfind("http://", 0) == 0)
        hostStart = 7;
    else if (lower.rfind("https://", 0) == 0)
        hostStart = 8;
    else
        return false;
    size_t hostEnd = lower.find_first_of("/?#", hostStart);
    std::string host = lower.substr(hostStart, hostEnd == std::string::npos ? std::string::npos : hostEnd - hostStart);
    if (auto at = host.rfind('@'); at != std::string::npos) host = host.substr(at + 1);
    return !host.empty() && host[0] != ':';
}

// Gives callers a request that is already finished, so errors found before a thread exists are
// read the same way as network errors. The release store comes after the result is written, so a
// reader that acquires done_ sees the whole result.
std::shared_ptr<const HttpRequest> HttpClient::Failed(const std::string& error) {
    auto r = std::make_shared<HttpRequest>();
    r->result_.networkError = true;
    r->result_.error = error;
    r->done_.store(true, std::memory_order_release);
    return r;
}

namespace {

struct Transfer {
    HttpRequest* request;
    std::atomic<bool>* abort;
    HttpResult* result;
    size_t maxBody;
};

size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    size_t n = size * count;
    // The check comes before the append, so the body never grows past maxBody. The flag lets Run
    // tell this case from other write errors.
    if (t->result->body.size() + n > t->maxBody) {
        t->result->bodyTooLarge = true;
        return 0;  // ends the transfer with a write error
    }
    t->result->body.append(data, n);
    return n;
}

size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    size_t n = size * count;
    std::string line(data, n);
    std::string lower;
    for (char c : line) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // The comparison uses the lower-case copy because header names ignore case, while the value is
    // cut from the original line. The prefix is 12 characters long.
    if (lower.rfind("retry-after:", 0) == 0) {
        std::string v = line.substr(12);
        v.erase(0, v.find_first_not_of(" \t"));
        // For a blank value find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole
        // text is erased.
        v.erase(v.find_last_not_of(" \t\r\n") + 1);
        t->result->retryAfter = v;
    }
    return n;
}

// A non-zero return makes libcurl end the transfer with CURLE_ABORTED_BY_CALLBACK. This is how the
// destructor's abort flag reaches a running request.
int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<Transfer*>(user)->abort->load() ? 1 : 0;
}

void Run(const CurlLibrary& lib, HttpRequest* request, std::atomic<bool>* abort, HttpResult* result, bool head,
         const std::string& address, int timeoutSeconds, size_t maxBody) {
    CURL* curl = lib.easyInit();
    if (!curl) {
        result->networkError = true;
        result->error = "the HTTP client could not start";
        return;
    }
    Transfer t{request, abort, result, maxBody};
    char errorText[CURL_ERROR_SIZE] = {0};
    lib.easySetopt(curl, CURLOPT_URL, address.c_str());
    // Keeps libcurl from using signals for its timeouts, which does not work in a process with
    // several threads.
    lib.easySetopt(curl, CURLOPT_NOSIGNAL, 1L);
    lib.easySetopt(curl, CURLOPT_TIMEOUT, static_cast<long>(timeoutSeconds));
    lib.easySetopt(curl, CURLOPT_CONNECTTIMEOUT, static_cast<long>(timeoutSeconds));
    lib.easySetopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    lib.easySetopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    lib.easySetopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    lib.easySetopt(curl, CURLOPT_MAXREDIRS, 5L);
    lib.easySetopt(curl, CURLOPT_USERAGENT, "vantrel");
    lib.easySetopt(curl, CURLOPT_ERRORBUFFER, errorText);
    // Progress calls are off by default; without this line OnProgress would not run and an abort
    // would wait for the timeout.
    lib.easySetopt(curl, CURLOPT_NOPROGRESS, 0L);
    lib.easySetopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
    lib.easySetopt(curl, CURLOPT_XFERINFODATA, &t);
    lib.easySetopt(curl, CURLOPT_HEADERFUNCTION, OnHeader);
    lib.easySetopt(curl, CURLOPT_HEADERDATA, &t);
    lib.easySetopt(curl, CURLOPT_WRITEFUNCTION, OnBody);
    lib.easySetopt(curl, CURLOPT_WRITEDATA, &t);
    if (head) lib.easySetopt(curl, CURLOPT_NOBODY, 1L);
    CURLcode code = lib.easyPerform(curl);
    long status = 0;
    // The status must be read before the handle is cleaned up. It stays 0 when no response
    // arrived.
    lib.easyGetinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    lib.easyCleanup(curl);
    result->status = status;
    if (code != CURLE_OK) {
        result->networkError = true;
        // Tested first because an oversized body surfaces only as a general write error, whose
        // text would hide the real reason.
        if (result->bodyTooLarge)
            result->error = "the answer is larger than " + std::to_string(maxBody) + " bytes";
        else if (code == CURLE_OPERATION_TIMEDOUT)
            result->error = "no answer within " + std::to_string(timeoutSeconds) + " s";
        else if (code == CURLE_ABORTED_BY_CALLBACK)
            result->error = "cancelled";
        else
            result->error = errorText[0] ? errorText : lib.easyStrerror(code);
        return;
    }
    if (status >= 400) {
        result->httpError = true;
        result->error = "HTTP status " + std::to_string(status);
    }
}

}  // namespace

CurlHttpClient::CurlHttpClient() = default;

CurlHttpClient::~CurlHttpClient() {
    std::lock_guard lock(mutex_);
    // All requests are told to stop before the first join, so they wind down together rather than
    // one after another.
    for (auto& w : workers_) w.request->abort_.store(true);
    for (auto& w : workers_)
        if (w.thread.joinable()) w.thread.join();
}

std::shared_ptr<const HttpRequest> CurlHttpClient::Head(const std::string& address, int timeoutSeconds) {
    auto request = Start(true, address, timeoutSeconds, 0);
    // Locked only after Start has returned, since Start takes the same mutex and it is not
    // recursive. A request that failed at once is recorded too.
    std::lock_guard lock(mutex_);
    lastHeads_[address] = request;
    return request;
}

std::shared_ptr<const HttpRequest> CurlHttpClient::LastHead(const std::string& address) const {
    std::lock_guard lock(mutex_);
    auto it = lastHeads_.find(address);
    return it == lastHeads_.end() ? nullptr : it->second;
}

std::shared_ptr<const HttpRequest> CurlHttpClient::Get(const std::string& address, int timeoutSeconds,
                                                       size_t maxBodyBytes) {
    return Start(false, address, timeoutSeconds, maxBodyBytes);
}

std::shared_ptr<const HttpRequest> CurlHttpClient::Start(bool head, const std::string& address, int timeoutSeconds,
                                                         size_t maxBodyBytes) {
    if (address.empty()) return Failed("no address is set");
    if (!IsWebAddress(address)) return Failed("not an http or https address: " + address);
    std::string what = std::string(head ? "HEAD " : "GET ") + address + " " + std::to_string(timeoutSeconds) + " " +
                       std::to_string(maxBodyBytes);
    std::string why;
    const CurlLibrary* lib = CurlLibrary::Get(why);
    if (!lib) return Failed("the HTTP client could not start: " + why);
    std::lock_guard lock(mutex_);
    // join the threads that have finished (mark, then sweep)
    for (auto& w : workers_)
        if (w.request->done() && w.thread.joinable()) w.thread.join();
    // A joined thread is no longer joinable, which marks its entry for removal. Callers may still
    // hold the request itself.
    std::erase_if(workers_, [](const Worker& w) { return !w.thread.joinable(); });
    for (const auto& w : workers_)
        if (w.what == what && !w.request->done()) return w.request;
    if (workers_.size() >= kMaxWaiting)
        return Failed("too many requests are waiting for answers (" + std::to_string(workers_.size()) + ")");
    auto request = std::make_shared<HttpRequest>();
    // The thread uses a plain pointer; the worker entry owns the request until the thread has been
    // joined, so the pointer stays valid even if each caller lets go.
    HttpRequest* r = request.get();
    try {
        std::thread thread([lib, r, head, address, timeoutSeconds, maxBodyBytes] {
            // At least one second is passed, because libcurl takes a timeout of 0 as no limit.
            Run(*lib, r, &r->abort_, &r->result_, head, address, std::max(1, timeoutSeconds), maxBodyBytes);
            r->done_.store(true, std::memory_order_release);
        });
        workers_.push_back({request, std::move(what), std::move(thread)});
    } catch (const std::system_error& e) {
        return Failed(std::string("the system refused a thread for the request: ") + e.what());
    }
    return request;
}

}  // namespace vt::platform
