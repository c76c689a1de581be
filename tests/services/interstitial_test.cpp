// Interstitials at every third level and after repeated deaths, with and
// without a loaded advertisement, offline and before consent.

#include "tests/services/services_play.h"
#include "tests/support/loopback_server.h"

namespace vt::test {
namespace {

class Interstitials : public ::testing::Test {
protected:
    Interstitials() { server.Answer("/probe", 200); }
    Json Online(Json settings = FillingAds()) {
        settings["probe.address"] = server.Address("/probe");
        return settings;
    }
    // Plays from `saved` to the finish, presses the prompt and reports the
    // frames from the press to the next scene load, and whether an
    // interstitial was shown in between.
    struct Outcome {
        bool shown = false;
        int framesToLoad = -1;
        bool suspendedWhileShown = false;
    };
    Outcome FinishAndPress(ServicesPlay& s) {
        Outcome o;
        // the probe's answer and the advertisements' loads come first
        EXPECT_TRUE(s.StepUntil([&] { return s.Count("connectivity") > 0; }));
        s.play().RunTo(s.play().frame() + 10);
        EXPECT_TRUE(s.FinishToPrompt());
        int loads = s.engine().sceneLoads();
        int start = s.play().frame();
        s.Press();
        for (int i = 0; i < 600 && s.engine().sceneLoads() == loads; ++i) {
            if (s.engine().FindByName("HouseAd")) {
                o.shown = true;
                o.suspendedWhileShown = s.engine().gameSuspended();
                EXPECT_EQ(s.engine().sceneLoads(), loads) << "no reload under the advertisement";
            }
            s.play().Step();
        }
        if (s.engine().sceneLoads() != loads) o.framesToLoad = s.play().frame() - start;
        return o;
    }
    LoopbackServer server;
};

TEST_F(Interstitials, EveryThirdFinishedLevelShowsALoadedInterstitialThenAdvances) {
    for (int finished : {3, 6, 9}) {
        ServicesPlay s(Online(), PlayingWorld1(finished - 1));
        Outcome o = FinishAndPress(s);
        EXPECT_TRUE(o.shown) << "level " << finished;
        EXPECT_TRUE(o.suspendedWhileShown);
        EXPECT_EQ(s.Count("ad", {{"ad", "interstitial"}, {"event", "closed"}}), 1) << "closed, then the load";
        EXPECT_GT(o.framesToLoad, 30) << "the half-second advertisement came before the fade";
        EXPECT_EQ(s.play().store().GetInt(::keys::kLevel), finished) << "the next level is built";
        EXPECT_FALSE(Manager::Logic::intertitialLoad);
        EXPECT_FALSE(s.play().store().HasKey(::keys::kIntertitialStart));
    }
}

TEST_F(Interstitials, OtherLevelsAdvanceWithoutOne) {
    for (int finished : {1, 2, 4, 5}) {
        ServicesPlay s(Online(), PlayingWorld1(finished - 1));
        Outcome o = FinishAndPress(s);
        EXPECT_FALSE(o.shown) << "level " << finished;
        EXPECT_GT(o.framesToLoad, 0);
        EXPECT_EQ(s.Count("ad", {{"ad", "interstitial"}, {"event", "shown"}}), 0);
    }
}

TEST_F(Interstitials, WithoutALoadedOneTheThirdLevelAdvancesAtOnce) {
    struct Case {
        const char* name;
        Json settings;
        bool consent;
    } cases[] = {
        {"nothing fills", Online({{"ads.fillRate", 0.0}}), true},
        {"offline", [&] {
             Json j = FillingAds();
             j["probe.address"] = server.Address("/down");  // 404
             return j;
         }(),
         true},
        {"before consent", Online(), false},
    };
    // the fade after a press with no interstitial, for comparison
    int plainFrames = 0;
    {
        ServicesPlay plain(Online(), PlayingWorld1(0));
        plainFrames = FinishAndPress(plain).framesToLoad;
    }
    ASSERT_GT(plainFrames, 0);
    for (const Case& c : cases) {
        ServicesPlay s(c.settings, PlayingWorld1(2, c.consent));
        Outcome o = FinishAndPress(s);
        EXPECT_FALSE(o.shown) << c.name;
        EXPECT_LE(o.framesToLoad, plainFrames + 2) << c.name << ": a request never waits";
        EXPECT_EQ(s.play().store().GetInt(::keys::kLevel), 3) << c.name;
    }
}

TEST_F(Interstitials, OfflineTheManagerDropsItsHandlersButKeepsAnswering) {
    Json settings = FillingAds();
    settings["probe.address"] = server.Address("/down");
    ServicesPlay s(settings, PlayingWorld1(2));
    ASSERT_TRUE(s.StepUntil([&] { return s.ads().offline(); }));
    EXPECT_EQ(s.Count("connectivity", {{"online", false}}), 1);
    EXPECT_EQ(s.ads().interstitialAd->onAdClosed.handlerCount(), 0u);
    EXPECT_EQ(s.ads().interstitialAd->onAdOpening.handlerCount(), 0u);
    EXPECT_EQ(s.ads().rewardAd->onUserEarnedReward.handlerCount(), 0u);
    // an offline device loads no advertisement; a request is answered as not loaded
    s.play().RunTo(s.play().frame() + 30);
    EXPECT_FALSE(s.ads().interstitialAd->IsLoaded());
    EXPECT_EQ(s.Count("ad", {{"ad", "interstitial"}, {"event", "failed"}}), 1);
    Manager::Logic::intertitialLoadViaDead = true;
    s.play().Step();
    EXPECT_FALSE(Manager::Logic::intertitialLoadViaDead);
    EXPECT_EQ(s.engine().FindByName("HouseAd"), nullptr);
    EXPECT_TRUE(s.manager().logic.fadeOutOperation) << "answered as not loaded: the controller fades out";
    int loads = s.engine().sceneLoads();
    EXPECT_TRUE(s.play().RunUntil([&] { return s.engine().sceneLoads() > loads; }, 120));
}

TEST_F(Interstitials, TheDeathInterstitialShowsAfterTheThirdGameOver) {
    // the third game over was saved; this load's first frame requests it a second later
    ServicesPlay s(Online(), PlayingWorld1(0) + "0 set deadcounter int 3\n");
    s.play().RunTo(3);
    EXPECT_FALSE(s.play().store().HasKey(::keys::kDeadCounter)) << "the counter is reset at the request";
    // frames with a pause between them, so that the probe's answer comes within the second
    ASSERT_TRUE(s.StepUntil([&] { return s.engine().FindByName("HouseAd") != nullptr; }));
    EXPECT_FALSE(Manager::Logic::intertitialLoadViaDead) << "cleared when shown";
    int loads = s.engine().sceneLoads();
    ASSERT_TRUE(s.play().RunUntil([&] { return s.engine().FindByName("HouseAd") == nullptr; }, 120));
    EXPECT_EQ(s.engine().sceneLoads(), loads);
    ASSERT_TRUE(s.play().RunUntil([&] { return s.engine().sceneLoads() > loads; }, 120))
        << "after it closes the controller fades out and reloads";
    EXPECT_EQ(s.Count("ad", {{"ad", "interstitial"}, {"event", "shown"}}), 1);
}

}  // namespace
}  // namespace vt::test
