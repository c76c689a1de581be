// The connectivity probe of every load: online only on status 200.

#include "tests/services/services_play.h"
#include "tests/support/loopback_server.h"

namespace vt::test {
namespace {

// A 204 counts as offline although HTTP calls it a success. An empty address and a refused
// connection must also produce an answer, or the wait below runs out.
TEST(Probe, OnlineOnlyOnStatus200) {
    LoopbackServer server;
    server.Answer("/ok", 200);
    server.Answer("/empty", 204);
    server.Answer("/broken", 500);
    struct Case {
        std::string address;
        bool online;
    } cases[] = {
        {server.Address("/ok"), true},
        {server.Address("/empty"), false},
        {server.Address("/broken"), false},
        {"", false},
        {"http://127.0.0.1:1/", false},  // refused
    };
    for (const Case& c : cases) {
        Json settings = FillingAds();
        settings["probe.address"] = c.address;
        ServicesPlay s(settings, PlayingWorld1(0));
        ASSERT_TRUE(s.StepUntil([&] { return s.Count("connectivity") > 0; })) << c.address;
        EXPECT_EQ(s.Count("connectivity", {{"online", c.online}}), 1) << c.address;
        EXPECT_EQ(s.ads().offline(), !c.online) << c.address;
        // Going offline removes the manager's reward handler, so the count tells which path was
        // taken.
        EXPECT_EQ(s.ads().rewardAd->onUserEarnedReward.handlerCount(), c.online ? 1u : 0u) << c.address;
    }
}

// The frame run must finish in under 4 s, less than the probe's five-second limit, so a frame that
// waited for the probe would break it.
TEST(Probe, AServerThatNeverAnswersMakesTheDeviceOfflineAfterFiveSecondsAndNoFrameWaits) {
    SilentServer silent;
    Json settings = FillingAds();
    settings["probe.address"] = silent.Address();
    ServicesPlay s(settings, PlayingWorld1(0));
    auto start = std::chrono::steady_clock::now();
    s.play().RunTo(120);
    double twoSecondsOfFrames = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(twoSecondsOfFrames, 4.0) << "frames ran on while the probe waited";
    EXPECT_EQ(s.Count("connectivity"), 0);
    EXPECT_FALSE(s.ads().offline());
    // Nine more seconds leave ample room for the limit to expire.
    ASSERT_TRUE(s.StepUntil([&] { return s.Count("connectivity") > 0; }, 9));
    double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Slightly under five, as timing starts only after the play is built and the probe may already
    // be running.
    EXPECT_GE(took, 4.5);
    EXPECT_TRUE(s.ads().offline());
}

}  // namespace
}  // namespace vt::test
