/*
 * Tests fetching configuration values over HTTP: what a fetch leaves in the status, when values
 * take effect, and which failures are told apart. FetchAsync returns a running task; its outcome
 * is delivered by a later frame, which then calls the continuation. Fetched values stay aside
 * until Activate puts them over the defaults. Most tests use a loopback server and the whole
 * platform, while one builds the service by hand with requests it answers itself, to fix the order
 * in which two fetches end.
 */
#include <gtest/gtest.h>

#include "platform/http_remote_config.h"
#include "tests/platform/platform_fixture.h"
#include "tests/support/loopback_server.h"

namespace vt::platform {
namespace {

using Status = FetchTask::Status;

// Keeps the server for the length of a test and points the platform at it. Use may be called more
// than once, as with a list of cases.
class RemoteConfigTest : public test::PlatformTest {
protected:
    // Sets the platform up again with a new engine, so the events and log lines of an earlier call
    // are gone and Logged sees only the current case.
    void Use(const std::string& address, int timeoutSeconds = 10) {
        SetUpPlatform({{"remoteConfig.address", address}, {"remoteConfig.timeoutSeconds", timeoutSeconds}});
    }
    // Fetches and runs frames until the continuation has run; the task's end.
    Status FetchAndWait(double cache = 0) {
        auto task = RemoteConfig().FetchAsync(cache);
        bool continued = false;
        Status seen = Status::Running;
        // Copies the status inside the continuation, which shows that it is already final when the
        // callback runs.
        task->ContinueWith([&](const FetchTask& t) {
            continued = true;
            seen = t.status();
        });
        // Holds for failures known at once and for cached values too: no fetch may end inside the
        // FetchAsync call.
        EXPECT_EQ(task->status(), Status::Running) << "the outcome comes on a later frame";
        EXPECT_TRUE(FramesUntil([&] { return continued; }));
        return seen;
    }
    bool Logged(const std::string& part) {
        for (const auto& l : LogLines())
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
    test::LoopbackServer server;
};

TEST_F(RemoteConfigTest, ASuccessfulFetchIsActivatedOnlyOnRequest) {
    server.Answer("/rc", 200, R"({"Update_Version": "1.2", "Update_Link": "https://vantrel.example/store", "n": 3})");
    Use(server.Address("/rc"));
    // Defaults may be text or whole numbers; GetValue returns both as text.
    RemoteConfig().SetDefaults({{"Update_Version", std::string("default")}, {"Version_Code", int64_t{1}}});
    EXPECT_EQ(FetchAndWait(), Status::Completed);
    ConfigInfo info = RemoteConfig().info();
    EXPECT_EQ(info.lastFetchStatus, LastFetchStatus::Success);
    EXPECT_EQ(info.fetchTime, WallClock().Now()) << "fetch time is the moment of the answer";
    EXPECT_EQ(RemoteConfig().GetValue("Update_Version"), "default") << "not active before Activate";
    EXPECT_TRUE(RemoteConfig().Activate());
    // Activate tells whether there was something new, so a second call with no fetch between
    // returns false.
    EXPECT_FALSE(RemoteConfig().Activate()) << "nothing new to activate";
    EXPECT_EQ(RemoteConfig().GetValue("Update_Version"), "1.2");
    EXPECT_EQ(RemoteConfig().GetValue("Update_Link"), "https://vantrel.example/store");
    EXPECT_EQ(RemoteConfig().GetValue("n"), "3") << "values read as text";
    EXPECT_EQ(RemoteConfig().GetValue("Version_Code"), "1") << "defaults under the fetched values";
    // A name found in neither the fetched values nor the defaults gives an empty text, not an
    // error.
    EXPECT_EQ(RemoteConfig().GetValue("absent"), "");
}

TEST_F(RemoteConfigTest, FailedAnswersFaultTheTaskWithTheirReason) {
    server.Answer("/error", 500, "{}");
    server.Answer("/array", 200, "[1, 2]");
    server.Answer("/text", 200, "Update_Version=1.2");
    // 70 * 1024 is 71680 bytes of text, more than the 65536 allowed.
    server.Answer("/large", 200, "{\"a\": \"" + std::string(70 * 1024, 'x') + "\"}");
    // About 60000 bytes, so it stays under the size limit and has to be refused for its depth.
    server.Answer("/deep", 200, "{\"a\": " + std::string(30000, '[') + std::string(30000, ']') + "}");
    // The bytes 0xff and 0xfe cannot occur in UTF-8, so the parser must reject the string.
    server.Answer("/bytes", 200, "{\"Update_Version\": \"\xff\xfe\"}");
    // Answers after 2.5 s, while its case below allows only 1 s.
    server.Answer("/slow", test::LoopbackServer::Reply{200, "{}", "application/json", {}, 2500});
    // Error is expected where no usable answer came: no address, a bad status, too large or too
    // late. Other stands for an answer that arrived but could not be read as a JSON object.
    struct Case {
        std::string address;
        FetchFailureReason reason;
        std::string log;
        int timeout = 10;
    } cases[] = {
        {"", FetchFailureReason::Error, "no address is set"},
        {server.Address("/error"), FetchFailureReason::Error, "HTTP status 500"},
        {server.Address("/array"), FetchFailureReason::Other, "not a JSON object"},
        {server.Address("/text"), FetchFailureReason::Other, "not a JSON object"},
        {server.Address("/large"), FetchFailureReason::Error, "larger than 65536 bytes"},
        {server.Address("/deep"), FetchFailureReason::Other, "nested deeper than 100 levels"},
        {server.Address("/bytes"), FetchFailureReason::Other, "invalid string: ill-formed UTF-8 byte"},
        {server.Address("/slow"), FetchFailureReason::Error, "no answer within 1 s", 1},
    };
    for (const Case& c : cases) {
        Use(c.address, c.timeout);
        EXPECT_EQ(FetchAndWait(), Status::Faulted) << c.address;
        ConfigInfo info = RemoteConfig().info();
        EXPECT_EQ(info.lastFetchStatus, LastFetchStatus::Failure) << c.address;
        EXPECT_EQ(info.lastFetchFailureReason, c.reason) << c.address;
        EXPECT_TRUE(Logged(c.log)) << c.address << " should log \"" << c.log << "\"";
        // A failed fetch must leave nothing behind that could be activated.
        EXPECT_FALSE(RemoteConfig().Activate());
    }
}

TEST_F(RemoteConfigTest, Status429ThrottlesUntilRetryAfter) {
    server.Answer("/rc", test::LoopbackServer::Reply{429, "", "text/plain", {{"Retry-After", "120"}}});
    Use(server.Address("/rc"));
    EXPECT_EQ(FetchAndWait(), Status::Faulted);
    ConfigInfo info = RemoteConfig().info();
    EXPECT_EQ(info.lastFetchFailureReason, FetchFailureReason::Throttled);
    // The cast drops the fraction, so a wait of 119.98 s reads as 119; the check below allows 1 s
    // either way for that.
    auto wait = std::chrono::duration_cast<std::chrono::seconds>(info.throttledEndTime - WallClock().Now());
    EXPECT_NEAR(static_cast<double>(wait.count()), 120, 1);
    EXPECT_TRUE(Logged("status 429"));
    // until then a fetch is throttled without asking the server again
    server.Answer("/rc", 200, "{}");
    // The server would now answer 200, so a fault can only come from the wait that is still
    // running.
    EXPECT_EQ(FetchAndWait(), Status::Faulted);
    EXPECT_EQ(RemoteConfig().info().lastFetchFailureReason, FetchFailureReason::Throttled);
    // The count confirms it: the second fetch never reached the server.
    EXPECT_EQ(server.requests("/rc"), 1);
}

// Answers requests when the test says so.
class ManualHttp : public HttpClient {
public:
    // Goes through Get so that both methods put their request in the same list.
    std::shared_ptr<const HttpRequest> Head(const std::string&, int) override { return Get("", 0, 0); }
    std::shared_ptr<const HttpRequest> Get(const std::string&, int, size_t) override {
        // The list keeps a pointer through which the request can be finished; the caller gets only
        // a const view of it.
        pending.push_back(NewRequest());
        return pending.back();
    }
    // The index is the order of asking, so a test can answer requests in whatever order it likes.
    // Finishing one does not yet tell the service, which notices at its next Pump.
    void Answer(size_t i, int status, const std::string& body) {
        HttpResult r;
        r.status = status;
        r.body = body;
        Finish(*pending[i], r);
    }
    std::vector<std::shared_ptr<HttpRequest>> pending;
};

TEST_F(RemoteConfigTest, AnOlderFetchEndingFindsTheLatestStillPending) {
    // Declared before the service, which refers to both the client and the clock, so that they are
    // destroyed after it.
    ManualHttp http;
    Clock clock = Clock::StartingAt(*ParseUtc("2026-01-05T10:20:00Z"));
    HttpRemoteConfig rc({"http://127.0.0.1:9/rc", 10, 60}, http, clock);
    std::vector<LastFetchStatus> seen;
    // Each continuation notes the status of the service as a whole at the moment its own fetch
    // ends.
    rc.FetchAsync(0)->ContinueWith([&](const FetchTask&) { seen.push_back(rc.info().lastFetchStatus); });
    rc.FetchAsync(0)->ContinueWith([&](const FetchTask&) { seen.push_back(rc.info().lastFetchStatus); });
    EXPECT_EQ(rc.info().lastFetchStatus, LastFetchStatus::Pending);
    http.Answer(0, 200, R"({"k": "first"})");
    // No frames run here: Pump is called by hand, so exactly one answer is handled at a time.
    rc.Pump(engine());
    http.Answer(1, 200, R"({"k": "second"})");
    rc.Pump(engine());
    // When the first fetch ends the second is still out, so the status reads Pending; only the end
    // of the latest one turns it to Success.
    EXPECT_EQ(seen, (std::vector{LastFetchStatus::Pending, LastFetchStatus::Success}));
    EXPECT_TRUE(rc.Activate());
    EXPECT_EQ(rc.GetValue("k"), "second");
}

TEST_F(RemoteConfigTest, ACacheExpirationServesFreshValuesWithoutARequest) {
    server.Answer("/rc", 200, R"({"k": "v"})");
    Use(server.Address("/rc"));
    EXPECT_EQ(FetchAndWait(), Status::Completed);
    // The values were fetched moments ago, well within 3600 s, so the fetch completes from them
    // and the request count stays at 1.
    EXPECT_EQ(FetchAndWait(3600), Status::Completed);
    EXPECT_EQ(server.requests("/rc"), 1);
    EXPECT_EQ(FetchAndWait(0), Status::Completed) << "0 always asks the server";
    EXPECT_EQ(server.requests("/rc"), 2);
}

TEST_F(RemoteConfigTest, WithNoAddressTheFailureComesOnTheNextFrame) {
    Use("");
    auto task = RemoteConfig().FetchAsync(0);
    bool continued = false;
    task->ContinueWith([&](const FetchTask&) { continued = true; });
    // Even with nothing to wait for, the callback must not run inside ContinueWith; callers can
    // rely on it coming with a frame.
    EXPECT_FALSE(continued);
    // Exactly one frame, not FramesUntil: the failure may not depend on how long something takes
    // in the background.
    Frames(1);
    EXPECT_TRUE(continued) << "decided without the network, so runs repeat exactly";
}

}  // namespace
}  // namespace vt::platform
