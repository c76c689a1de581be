// The remote configuration fetched at every load and the update prompt.

#include <filesystem>

#include "tests/services/services_play.h"
#include "tests/support/loopback_server.h"

namespace vt::test {
namespace {

class UpdatePrompt : public ::testing::Test {
protected:
    // A load whose fetch goes to the test server; waits for its outcome.
    std::unique_ptr<ServicesPlay> Load(const std::string& dataDir = "") {
        auto s = std::make_unique<ServicesPlay>(Json{{"remoteConfig.address", server.Address("/rc")}},
                                                PlayingWorld1(0), dataDir);
        ServicesPlay* p = s.get();
        EXPECT_TRUE(p->StepUntil([p] {
            // Every fetch begun must have ended, either fetched or failed. The test for more than
            // zero matters on the first frames, when 0 == 0 + 0 would end the wait before any
            // fetch had started.
            int started = p->Count("remoteConfig", {{"event", "fetch"}});
            return started > 0 && started == p->Count("remoteConfig", {{"event", "fetched"}}) +
                                                 p->Count("remoteConfig", {{"event", "failed"}});
        }));
        p->play().Step();  // the frame tick after the outcome compares
        return s;
    }
    static int LogsStartingWith(ServicesPlay& s, const std::string& prefix) {
        int n = 0;
        // rfind with position 0 matches only at the start of the text. The type is checked first,
        // so "text" is read from log events alone.
        for (const auto& e : s.engine().events().events())
            if (e["type"] == "log" && e["text"].get<std::string>().rfind(prefix, 0) == 0) ++n;
        return n;
    }
    bool DialogShown(ServicesPlay& s) { return s.engine().FindByName("NativeDialog") != nullptr; }
    // As a fixture member it outlives the plays a test creates, so it can still answer while they
    // shut down.
    LoopbackServer server;
};

// The versions are compared as text for equality, not for which is newer. Against the client's
// 1.3, both the older 1.2 and the equivalent 1.3.0 differ and bring up the dialog, and so does a
// missing version, which reads as empty.
TEST_F(UpdatePrompt, OnlyADifferentVersionTextBringsUpTheDialog) {
    struct Case {
        std::string remote;
        bool dialog;
    } cases[] = {
        {R"({"Update_Version": "1.3", "Update_Link": "https://vantrel.example/store"})", false},
        {R"({"Update_Version": "1.2", "Update_Link": "https://vantrel.example/store"})", true},  // older: still
        {R"({"Update_Version": "1.3.0"})", true},
        {R"({"Update_Version": 1.3})", false},  // read as the text 1.3
        {R"({"Update_Link": "https://vantrel.example/store"})", true},  // empty against 1.3
    };
    for (const Case& c : cases) {
        // Set before Load, because the fetch starts with the scene.
        server.Answer("/rc", 200, c.remote);
        auto s = Load();
        EXPECT_EQ(DialogShown(*s), c.dialog) << c.remote;
        EXPECT_EQ(s->remote().clientVersionCode, "1.3");
        EXPECT_FALSE(s->remote().remoteConfigCompleteMatch) << "consumed by the comparison";
        EXPECT_TRUE(s->Logged("Fetching data..."));
        EXPECT_TRUE(s->Logged("Fetch completed successfully!"));
        // The prefix stops inside the day, so the rest of the time may vary.
        EXPECT_EQ(LogsStartingWith(*s, "Remote data loaded and ready (last fetch time 2026-01-0"), 1);
        if (c.dialog) {
            Object* d = s->engine().FindByName("NativeDialog");
            EXPECT_EQ(d->FindChild("DialogTitle")->Get<TextLabel>()->text, "New Version Available");
            EXPECT_EQ(d->FindChild("DialogMessage")->Get<TextLabel>()->text, "Update New Version ?");
        }
    }
}

// Three ways to fail, each with its own trace: a 500 logs the unknown reason, a 429 logs the
// throttling, and a 200 whose body is not JSON logs only the general error.
TEST_F(UpdatePrompt, FailedFetchesOnlyLogTheirMessage) {
    struct Case {
        LoopbackServer::Reply reply;
        std::vector<std::string> logs;
    } cases[] = {
        {{500, "{}"}, {"Fetch encountered an error.", "Fetch failed for unknown reason"}},
        {{429, "", "text/plain", {{"Retry-After", "30"}}}, {"Fetch encountered an error."}},
        {{200, "Update_Version: 1.2"}, {"Fetch encountered an error."}},
    };
    for (const Case& c : cases) {
        server.Answer("/rc", c.reply);
        auto s = Load();
        EXPECT_FALSE(DialogShown(*s)) << c.reply.status;
        for (const auto& line : c.logs) EXPECT_TRUE(s->Logged(line)) << c.reply.status << ": " << line;
        EXPECT_FALSE(s->Logged("Fetch completed successfully!"));
        // Exactly one throttling line for the 429 and none for the other two.
        EXPECT_EQ(LogsStartingWith(*s, "Fetch throttled until 2026-01-0"), c.reply.status == 429 ? 1 : 0);
        EXPECT_FALSE(s->Logged("Fetch failed for unknown reason") && c.reply.status != 500)
            << "a malformed answer stops without the message";
    }
}

// Each answer gets its own play in its own scope, so the first is destroyed before the second
// configures the shared platform, and the second starts with an empty event log.
TEST_F(UpdatePrompt, YesOpensTheUpdateLinkAndNoOpensNothing) {
    server.Answer("/rc", 200, R"({"Update_Version": "1.2", "Update_Link": "https://vantrel.example/store/vantrel"})");
    {
        auto s = Load();
        ASSERT_TRUE(DialogShown(*s));
        s->Click("DialogYesButton");
        EXPECT_EQ(s->Count("openUrl", {{"address", "https://vantrel.example/store/vantrel"}}), 1);
        EXPECT_FALSE(DialogShown(*s));
    }
    {
        auto s = Load();
        ASSERT_TRUE(DialogShown(*s)) << "the dialog returns at every load";
        s->Click("DialogNoButton");
        EXPECT_EQ(s->Count("openUrl"), 0);
        EXPECT_FALSE(DialogShown(*s));
    }
}

// Linux keeps one entry per thread in this directory, so counting entries counts threads.
int ThreadsOfThisProcess() {
    int n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator("/proc/self/task")) ++n;
    return n;
}

TEST(RemoteFetches, FetchesAskedForWhileOneWaitsShareItsThread) {
    SilentServer silent;
    ServicesPlay s(Json{{"remoteConfig.address", silent.Address("/rc")}, {"probe.address", silent.Address("/probe")}},
                   PlayingWorld1(0));
    // Two frames let the load start its own fetch and probe, so their threads are already part of
    // the count compared against.
    s.play().RunTo(2);
    const int threads = ThreadsOfThisProcess();
    for (int i = 0; i < 60; ++i) {
        s.engine().RunOperation("RemoteServicesManager.FetchRemoteConfig");
        s.play().RunTo(s.play().frame() + 5);
    }
    // At most, not equal, since a thread counted earlier may have ended meanwhile.
    EXPECT_LE(ThreadsOfThisProcess(), threads) << "no thread per fetch";
    // The load's own fetch plus the 60 asked for in the loop. Each is recorded even though it only
    // joins the one waiting.
    EXPECT_EQ(s.Count("remoteConfig", {{"event", "fetch"}}), 61);
    EXPECT_TRUE(s.Logged(
        "remote configuration: the previous fetch is still waiting for its answer; this one waits for it too"));
    EXPECT_EQ(s.Count("remoteConfig", {{"event", "failed"}}), 0) << "all wait for the one answer";
}

TEST_F(UpdatePrompt, TwoSuccessfulFetchesInOneLoadShowTheDialogTwice) {
    server.Answer("/rc", 200, R"({"Update_Version": "1.2", "Update_Link": "https://vantrel.example/store"})");
    auto s = Load();
    // The first dialog is already open when this fetch starts. Its success adds a second dialog
    // and a second listener, which is why one press opens the link twice.
    s->engine().RunOperation("RemoteServicesManager.FetchRemoteConfig");
    EXPECT_TRUE(s->StepUntil([&] { return platform::OverlayDialogs().openDialogs() == 2; }));
    s->Click("DialogYesButton");
    EXPECT_EQ(s->Count("openUrl"), 2) << "both listeners hear the one answer";
}

TEST_F(UpdatePrompt, TheInAppDefaultsAreNotTheKeysTheComparisonReads) {
    server.Answer("/rc", 200, R"({"Update_Link": "https://vantrel.example/store"})");
    // Built directly instead of through Load, because the script needs the extra operation on
    // frame 1 that sets the defaults.
    auto s = std::make_unique<ServicesPlay>(Json{{"remoteConfig.address", server.Address("/rc")}},
                                            PlayingWorld1(0) + "1 op RemoteServicesManager.InitializeRemoteConifg\n");
    EXPECT_TRUE(s->StepUntil([&] { return s->Count("remoteConfig", {{"event", "fetched"}}) > 0; }));
    s->play().Step();
    EXPECT_TRUE(s->Logged("Remote config ready!"));
    EXPECT_EQ(platform::RemoteConfig().GetValue("update_version"), "https://vantrel.example/store");
    EXPECT_EQ(platform::RemoteConfig().GetValue("Latest_Version"), "1");
    EXPECT_EQ(s->remote().serverVersionCode, "") << "\"Update_Version\" has no default";
    EXPECT_TRUE(DialogShown(*s));
}

TEST_F(UpdatePrompt, AnUnsafeUpdateLinkIsRefused) {
    server.Answer("/rc", 200, R"({"Update_Version": "1.2", "Update_Link": "file:///etc/passwd"})");
    auto s = Load();
    s->Click("DialogYesButton");
    // A refused link still leaves an openUrl event, so the result has to be matched; counting
    // events alone would not tell it from an opened one.
    EXPECT_EQ(s->Count("openUrl", {{"result", "refused"}}), 1);
}

// The dialog belongs to the platform and survives the reload, but the listener belongs to the
// scene's instance and goes with it. The press then closes a dialog nobody listens to, and no link
// opens.
TEST_F(UpdatePrompt, AnAnswerAfterTheSceneReloadedReachesOnlyTheNewLoad) {
    server.Answer("/rc", 200, R"({"Update_Version": "1.2", "Update_Link": "https://vantrel.example/store"})");
    auto s = Load();
    ASSERT_TRUE(DialogShown(*s));
    int loads = s->engine().sceneLoads();
    s->engine().LoadScene("test reload");
    // The requested reload is carried out by this step, as the higher load count below confirms.
    s->play().Step();
    ASSERT_GT(s->engine().sceneLoads(), loads);
    // the new load's fetch fails: it adds no handler of its own
    server.Answer("/rc", 500, "{}");
    EXPECT_TRUE(s->StepUntil([&] { return s->Count("remoteConfig", {{"event", "failed"}}) > 0; }));
    ASSERT_TRUE(DialogShown(*s)) << "the system dialog stays up";
    s->Click("DialogYesButton");
    EXPECT_EQ(s->Count("openUrl"), 0) << "the old instance removed its handler";
}

}  // namespace
}  // namespace vt::test
