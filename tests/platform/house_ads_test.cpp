/*
 * Plays house advertisements against a simulated platform and checks their loading, display,
 * rewards and effect on the running game. Each test sets the platform up with its own fill rate,
 * delay and durations, creates an ad, loads it, and steps frames of 1/60 s until the load or the
 * showing is due. Handlers and recorded events then tell what happened, and the overlay object
 * tells whether an ad is on screen. Loading needs an initialised service and, where a probe
 * address is set, a probe that succeeded.
 */
#include <gtest/gtest.h>

#include "engine/button.h"
#include "engine/ui.h"
#include "platform/house_ads.h"
#include "tests/platform/platform_fixture.h"
#include "tests/support/loopback_server.h"

namespace vt::platform {
namespace {

// Counts its frame ticks, to see the game stand still under an advertisement.
class TickCounter : public Behaviour {
    VT_CLASS(TickCounter)
public:
    int ticks = 0;
    void OnFrame() override { ++ticks; }
    static void DescribeFields(FieldTable<TickCounter>&) {}
};
// Registration lets the engine build the counter from the type name in a template's component
// list.
VT_REGISTER(TickCounter, 0)

class HouseAdsTest : public test::PlatformTest {
protected:
    // Times are in seconds, so the default delay of 0.5 is 30 frames. Each call sets the platform
    // up anew and initialises the service, so a test of the uninitialised service must call
    // SetUpPlatform itself.
    void Use(double fillRate, double delay = 0.5, double interstitial = 1.0, double rewarded = 2.0) {
        SetUpPlatform({{"ads.fillRate", fillRate},
                       {"ads.loadDelaySeconds", delay},
                       {"ads.interstitialSeconds", interstitial},
                       {"ads.rewardedSeconds", rewarded}});
        Advertising().Initialize(nullptr);
    }
    // Gives null when no advertisement is showing. Look it up again after each showing, since the
    // overlay goes away when the ad closes.
    Object* AdOverlay() { return engine().FindByName("HouseAd"); }
};

TEST_F(HouseAdsTest, LoadsSucceedForTheFillRateShareAfterTheDelay) {
    // The outcome is a fixed sequence, not chance. The rows fit a running total that yields an ad
    // whenever it gains a whole unit: at 0.25 the total after four loads is 0.25, 0.5, 0.75, 1, so
    // only the fourth succeeds.
    struct Case {
        double fill;
        std::vector<bool> loaded;
    } cases[] = {
        {1.0, {true, true, true, true}},
        {0.0, {false, false, false, false}},
        {0.5, {false, true, false, true}},
        {0.25, {false, false, false, true}},
    };
    for (const Case& c : cases) {
        Use(c.fill);
        std::vector<bool> got;
        for (size_t i = 0; i < c.loaded.size(); ++i) {
            auto ad = Advertising().CreateInterstitial("unit");
            ad->LoadAd();
            Frames(29);
            EXPECT_FALSE(ad->IsLoaded()) << "still within the 0.5 s delay";
            Frames(1);
            got.push_back(ad->IsLoaded());
        }
        EXPECT_EQ(got, c.loaded) << "fill rate " << c.fill;
    }
}

TEST_F(HouseAdsTest, ALoadBeforeInitialisationFailsWithALogLine) {
    // Use() would initialise the service, so the platform is set up directly here.
    SetUpPlatform({{"ads.loadDelaySeconds", 0.0}});
    auto ad = Advertising().CreateInterstitial("unit");
    ad->LoadAd();
    Frames(3);
    EXPECT_FALSE(ad->IsLoaded());
    EXPECT_EQ(CountEvents("ad", {{"ad", "interstitial"}, {"event", "failed"}}), 1);
    ASSERT_FALSE(LogLines().empty());
    EXPECT_NE(LogLines().back().find("before the service was initialised"), std::string::npos);
}

TEST_F(HouseAdsTest, InitialisationCompletesBetweenFrames) {
    SetUpPlatform();
    bool done = false;
    Advertising().Initialize([&] { done = true; });
    EXPECT_FALSE(done);
    Frames(1);
    EXPECT_TRUE(done);
}

TEST_F(HouseAdsTest, AShownInterstitialCoversAndSuspendsTheGameUntilItCloses) {
    Use(1.0, 0.0, 1.0);
    // a behaviour built through the engine so that it ticks
    Template t;
    t.id = "c";
    t.file = "test";
    t.SetTree({{"name", "Counter"}, {"components", Json::array({{{"type", "TickCounter"}}})}});
    Object* o = engine().Clone(t);
    auto* ticks = o->Get<TickCounter>();
    auto ad = Advertising().CreateInterstitial("unit");
    int opened = 0, closed = 0;
    ad->onAdOpening.Add([&] { ++opened; });
    ad->onAdClosed.Add([&] { ++closed; });
    ad->LoadAd();
    Frames(2);
    ASSERT_TRUE(ad->IsLoaded());
    int before = ticks->ticks;
    double gameTime = engine().time().time;
    ad->Show();
    EXPECT_FALSE(ad->IsLoaded()) << "a shown interstitial no longer counts as loaded";
    ASSERT_NE(AdOverlay(), nullptr);
    EXPECT_TRUE(engine().gameSuspended());
    EXPECT_EQ(opened, 0) << "events come between frames";
    Frames(1);
    EXPECT_EQ(opened, 1);
    // With the frame above this makes 59 of the 60 frames, so the ad must still be open.
    Frames(58);
    EXPECT_EQ(closed, 0);
    EXPECT_EQ(ticks->ticks, before) << "no frame tick runs under the advertisement";
    EXPECT_EQ(engine().time().time, gameTime);
    Frames(1);  // 60 frames: one second
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(AdOverlay(), nullptr);
    EXPECT_FALSE(engine().gameSuspended());
    // The overlay closes before the behaviours tick, so the sixtieth frame already counts as a
    // game frame.
    EXPECT_EQ(ticks->ticks, before + 1) << "the closing frame runs the game again";
    EXPECT_EQ(CountEvents("ad", {{"ad", "interstitial"}, {"event", "shown"}}), 1);
    EXPECT_EQ(CountEvents("ad", {{"ad", "interstitial"}, {"event", "closed"}}), 1);
}

TEST_F(HouseAdsTest, TheCloseControlEndsAnAdvertisementEarlyAndTakesThePress) {
    Use(1.0, 0.0, 30.0);
    auto ad = Advertising().CreateInterstitial("unit");
    int closed = 0;
    ad->onAdClosed.Add([&] { ++closed; });
    ad->LoadAd();
    Frames(1);
    ad->Show();
    Frames(1);
    // These components belong to the overlay and may be read only until the ad closes. The label
    // rounds up: after one frame 29.98 s remain and it still says 30.
    auto* countdown = AdOverlay()->FindChild("HouseAdCountdown")->Get<TextLabel>();
    EXPECT_EQ(countdown->text, "Closes in 30 s");
    // the bar under the picture fills with the time played
    auto* played = AdOverlay()->FindChild("HouseAdProgressFill")->Get<Image>();
    EXPECT_NEAR(played->fillAmount, 1.0f / 60 / 30, 1e-4f);
    // Together with the first frame this is 900 frames, or 15 of the 30 seconds, hence the
    // half-filled bar.
    Frames(15 * 60 - 1);
    EXPECT_EQ(countdown->text, "Closes in 15 s");
    EXPECT_NEAR(played->fillAmount, 0.5f, 1e-3f);
    Click("AdCloseButton");
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(AdOverlay(), nullptr);
    // The press that closed the ad must not reach the game as well, which is running again by now.
    EXPECT_FALSE(engine().primaryPressed());
    EXPECT_EQ(CountEvents("ad", {{"ad", "interstitial"}, {"event", "closedEarly"}}), 1);
}

TEST_F(HouseAdsTest, TheRewardIsEarnedOnlyWhenTheVideoRunsToItsEnd) {
    Use(1.0, 0.0, 1.0, 2.0);
    // The same object serves every video, so handlers stay attached from one showing to the next,
    // and the closed count runs on to 2.
    RewardedAd& video = Advertising().rewardedAd();
    EXPECT_EQ(&video, &Advertising().rewardedAd()) << "one rewarded-video object per process";
    int rewards = 0, closed = 0;
    HandlerId r = video.onUserEarnedReward.Add([&] { ++rewards; });
    video.onAdClosed.Add([&] { ++closed; });
    video.LoadAd("unit");
    Frames(1);
    ASSERT_TRUE(video.IsLoaded());
    video.Show();
    Frames(30);
    Click("AdCloseButton");
    EXPECT_EQ(rewards, 0) << "closed early";
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(video.IsLoaded());
    video.Show();  // not loaded: nothing
    EXPECT_EQ(AdOverlay(), nullptr);

    video.LoadAd("unit");
    Frames(1);
    video.Show();
    // 120 frames are the full 2 s; the first showing was stopped after about half a second.
    Frames(120);
    EXPECT_EQ(rewards, 1);
    EXPECT_EQ(closed, 2);
    video.onUserEarnedReward.Remove(r);
    // This video also runs to its end, so the unchanged reward count can only come from the
    // removed handler.
    video.LoadAd("unit");
    Frames(1);
    video.Show();
    Frames(120);
    EXPECT_EQ(rewards, 1) << "a removed handler hears nothing";
}

TEST_F(HouseAdsTest, NothingLoadsWhileTheDeviceIsOffline) {
    test::LoopbackServer server;
    server.Answer("/up", 200);
    server.Answer("/empty", 204);
    test::SilentServer silent;
    struct Case {
        std::string probe;
        // Only the 200 answer counts as online: an empty address, a 204 and an unknown path all
        // make the load fail.
        bool loaded;
    } cases[] = {{"", false}, {server.Address("/up"), true}, {server.Address("/empty"), false},
                 {server.Address("/missing"), false}};
    for (const Case& c : cases) {
        // The fresh set-up also clears the recorded events. Otherwise the wait below could end at
        // once on a "failed" event from an earlier case. A fill rate of 1 leaves the probe as the
        // only cause of failure.
        SetUpPlatform({{"ads.fillRate", 1.0}, {"ads.loadDelaySeconds", 0.0}, {"probe.address", c.probe}});
        Advertising().Initialize(nullptr);
        auto probe = Http().Head(c.probe, 5);  // the game's connectivity probe
        auto ad = Advertising().CreateInterstitial("unit");
        ad->LoadAd();
        ASSERT_TRUE(FramesUntil([&] { return CountEvents("ad", {{"event", c.loaded ? "loaded" : "failed"}}) > 0; }))
            << c.probe;
        EXPECT_EQ(ad->IsLoaded(), c.loaded) << c.probe;
    }
    // while the probe waits for its answer, a load waits too
    SetUpPlatform({{"ads.fillRate", 1.0}, {"ads.loadDelaySeconds", 0.0}, {"probe.address", silent.Address()}});
    Advertising().Initialize(nullptr);
    auto probe = Http().Head(silent.Address(), 5);
    auto ad = Advertising().CreateInterstitial("unit");
    ad->LoadAd();
    Frames(120);
    // Both counts must be zero: a load that gave up during the wait would show as failed.
    EXPECT_EQ(CountEvents("ad", {{"event", "loaded"}}) + CountEvents("ad", {{"event", "failed"}}), 0);
}

TEST_F(HouseAdsTest, TheProcessHasOneBanner) {
    Use(1.0, 0.5);
    auto first = Advertising().CreateBanner("unit", AdSize::Banner, AdPosition::Top);
    auto again = Advertising().CreateBanner("unit", AdSize::Banner, AdPosition::Top);
    EXPECT_EQ(first, again);
    first->LoadAd();
    // The second request goes to the same banner and must not produce a second loaded event.
    again->LoadAd();
    Frames(60);
    EXPECT_EQ(HouseAds().bannersCreated(), 1);
    EXPECT_EQ(CountEvents("ad", {{"ad", "banner"}, {"event", "loaded"}}), 1);
    int shown = 0;
    for (Object* root : engine().roots()) shown += root->name == "HouseBanner";
    EXPECT_EQ(shown, 1);
}

TEST_F(HouseAdsTest, ALoadedBannerStaysOnScreenAcrossSceneLoads) {
    Use(1.0, 0.5);
    auto banner = Advertising().CreateBanner("unit", AdSize::Banner, AdPosition::Top);
    int loaded = 0;
    banner->onAdLoaded.Add([&] { ++loaded; });
    banner->LoadAd();
    Frames(30);
    EXPECT_EQ(loaded, 1);
    // Dropping the test's handle shows that the banner's life does not depend on its caller.
    banner.reset();  // the service keeps it
    engine().LoadScene("test");
    Frames(2);
    Object* shown = engine().FindByName("HouseBanner");
    ASSERT_NE(shown, nullptr);
    EXPECT_FALSE(engine().gameSuspended()) << "a banner covers nothing";
    EXPECT_EQ(engine().inputOverlay(), nullptr) << "and takes no press";
    EXPECT_EQ(HouseAds().bannersCreated(), 1);
}

}  // namespace
}  // namespace vt::platform
