/*
 * Checks the curl-backed client against a scripted local server and one that accepts no
 * conversation. Head and Get hand back a shared request at once, and Wait polls it until it is
 * done, so the tests can tell a failure decided inside the call from one that arrives in the
 * background. The cases cover statuses, the time limit, sharing of equal requests, the cap on
 * waiting ones, the body limit and the client's destruction. The last test checks the address
 * filter on its own.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "platform/curl_http_client.h"
#include "tests/support/loopback_server.h"

namespace vt::platform {
namespace {

// Waits (bounded) for a background request.
const HttpResult& Wait(const std::shared_ptr<const HttpRequest>& r, double seconds = 10) {
    // The steady clock keeps the limit true even if the system time is changed during the wait.
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!r->done() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // gtest's ASSERT macros need a void function, so a request that ran out of time is recorded
    // here without ending the test.
    EXPECT_TRUE(r->done());
    return r->result();
}

TEST(HttpClient, HeadReportsTheStatusAndWhetherItIsAnError) {
    test::LoopbackServer server;
    server.Answer("/ok", 200, "hello");
    server.Answer("/empty", 204);
    server.Answer("/broken", 500, "oops");
    CurlHttpClient http;
    struct Case {
        const char* path;
        long status;
        bool httpError;
    } cases[] = {{"/ok", 200, false}, {"/empty", 204, false}, {"/broken", 500, true}, {"/missing", 404, true}};
    for (const Case& c : cases) {
        const HttpResult& r = Wait(http.Head(server.Address(c.path), 5));
        EXPECT_FALSE(r.networkError) << c.path << ": " << r.error;
        EXPECT_EQ(r.status, c.status) << c.path;
        EXPECT_EQ(r.httpError, c.httpError) << c.path;
        EXPECT_TRUE(r.body.empty()) << "HEAD reads no body";
        EXPECT_EQ(server.requests(c.path), 1);
    }
}

TEST(HttpClient, ARequestThatCannotStartFailsAtOnceWithoutAThread) {
    CurlHttpClient http;
    // One address for each way to be refused: empty, a scheme other than http and https (twice),
    // no host, and a space in the host.
    for (const char* address : {"", "file:///etc/passwd", "ftp://127.0.0.1/", "http://", "http://a b/"}) {
        auto r = http.Head(address, 5);
        // No Wait here: the request must already be done when Head returns.
        ASSERT_TRUE(r->done()) << address;
        EXPECT_TRUE(r->result().networkError) << address;
        EXPECT_FALSE(r->result().error.empty());
    }
}

TEST(HttpClient, AServerThatNeverAnswersTimesOutInTheBackground) {
    test::SilentServer silent;
    CurlHttpClient http;
    auto start = std::chrono::steady_clock::now();
    auto r = http.Head(silent.Address(), 5);
    EXPECT_FALSE(r->done()) << "the caller does not wait for the answer";
    // The 9 s bound lies above the request's own 5 s limit, so it is the client that ends the
    // request and not this wait.
    const HttpResult& result = Wait(r, 9);
    double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_TRUE(result.networkError);
    EXPECT_EQ(result.status, 0);
    EXPECT_NE(result.error.find("no answer within 5 s"), std::string::npos) << result.error;
    // The lower bound shows that the limit was really waited out; 4.5 rather than 5 leaves room
    // for timer slack.
    EXPECT_GE(took, 4.5);
}

TEST(HttpClient, ARequestLikeOneStillWaitingSharesItAndFewWaitAtOnce) {
    test::SilentServer silent;
    CurlHttpClient http;
    auto probe = http.Head(silent.Address("/probe"), 5);
    // Compares the shared pointers, so both callers must hold the very same request object.
    EXPECT_EQ(http.Head(silent.Address("/probe"), 5), probe) << "one thread for the same request";
    EXPECT_NE(http.Get(silent.Address("/probe"), 5, 100), probe) << "another method is another request";
    std::vector<std::shared_ptr<const HttpRequest>> waiting;
    // Each path differs, so none of the ten can share a request and each one needs a place of its
    // own.
    for (int i = 0; i < 10; ++i) waiting.push_back(http.Get(silent.Address("/rc" + std::to_string(i)), 5, 100));
    size_t refused = 0;
    for (const auto& r : waiting) {
        if (!r->done()) continue;
        ++refused;
        EXPECT_NE(r->result().error.find("too many requests are waiting"), std::string::npos) << r->result().error;
    }
    // The HEAD and the GET for /probe already hold two places, though the test dropped its pointer
    // to the GET. With a limit of 8, for example, 6 of the ten would wait and 4 be refused.
    EXPECT_EQ(refused, 10 - (CurlHttpClient::kMaxWaiting - 2));
    EXPECT_FALSE(probe->done());
}

TEST(HttpClient, GetStopsAtTheBodyLimit) {
    test::LoopbackServer server;
    server.Answer("/small", 200, std::string(100, 'a'));
    // 70000 bytes pass the limit of 65536; the 100 of /small stay far below it.
    server.Answer("/large", 200, std::string(70000, 'a'));
    CurlHttpClient http;
    const HttpResult& small = Wait(http.Get(server.Address("/small"), 5, 65536));
    EXPECT_EQ(small.body.size(), 100u);
    const HttpResult& large = Wait(http.Get(server.Address("/large"), 5, 65536));
    EXPECT_TRUE(large.networkError);
    EXPECT_TRUE(large.bodyTooLarge);
    EXPECT_LE(large.body.size(), 65536u);
}

TEST(HttpClient, DestroyingTheClientEndsARequestStillWaiting) {
    test::SilentServer silent;
    // Declared outside the inner block so that the request can still be read after its client is
    // gone.
    std::shared_ptr<const HttpRequest> r;
    {
        CurlHttpClient http;
        r = http.Head(silent.Address(), 5);
    }
    // Checked without a Wait: the client's destructor must have ended the request before it
    // returned, well ahead of the 5 s limit.
    EXPECT_TRUE(r->done());
    EXPECT_TRUE(r->result().networkError);
}

TEST(WebAddress, OnlyHttpAndHttpsWithAHost) {
    // The scheme may be in capitals, and a port, a user part, a query and a fragment are all
    // accepted.
    for (const char* ok : {"http://example.com", "https://example.com/a?b=c#d", "HTTPS://Example.com",
                           "http://127.0.0.1:8080/x", "https://user@host/"})
        EXPECT_TRUE(IsWebAddress(ok)) << ok;
    // Refused are a missing scheme, other schemes, a missing host (also when only a port follows)
    // and a space or line break within the address.
    for (const char* bad : {"", "example.com", "file:///etc/passwd", "javascript:alert(1)", "ftp://host/",
                            "http://", "https:///path", "http://host/a b", "http://host/\n", "mailto:a@b",
                            "market://details?id=x", "http://:80/"})
        EXPECT_FALSE(IsWebAddress(bad)) << bad;
}

}  // namespace
}  // namespace vt::platform
