// The consent pop-up, the banner and the advertising requests of a load.

#include "tests/services/services_play.h"
#include "tests/support/loopback_server.h"

namespace vt::test {
namespace {

// The false leaves consent out of the saved state. Sixty frames then give a request made too early
// time to show up, and the house ads' own counters are checked besides the manager's fields, so a
// request that left no object behind is caught as well.
TEST(Consent, FirstLaunchShowsThePopUpAndRequestsNoAdvertising) {
    ServicesPlay s(FillingAds(), PlayingWorld1(2, false));
    s.play().RunTo(60);
    EXPECT_TRUE(s.engine().FindByName("ConsentPopUp") != nullptr);
    EXPECT_EQ(platform::HouseAds().bannersCreated(), 0);
    EXPECT_EQ(platform::HouseAds().loadsRequested(), 0);
    EXPECT_FALSE(s.ads().interstitialAd);
    EXPECT_EQ(s.ads().rewardAd, nullptr);
    EXPECT_EQ(s.engine().FindByName("HouseBanner"), nullptr);
    // the watch-ad button is left as the scene has it
    EXPECT_EQ(s.ads().watchAdImageButton->alpha, 1.0f);
    EXPECT_TRUE(s.ads().watchAdButton->interactable);
    // the reward button does nothing
    s.ads().LoadVideoRewardAd();
    // With no consent rewardAd is null, so the reward call has to cope with having nothing to
    // show.
    EXPECT_EQ(s.Count("ad", {{"event", "shown"}}), 0);
}

// Goes from a first launch through Accept to a second scene load, and tells what consent sets off
// once from what each load does again.
TEST(Consent, AcceptRequestsEverythingAtOnceAndLaterLoadsSkipThePopUp) {
    LoopbackServer server;
    server.Answer("/probe", 200);
    Json settings = FillingAds();
    settings["probe.address"] = server.Address("/probe");
    ServicesPlay s(settings, PlayingWorld1(2, false));
    // The game has to know it is online before Accept is pressed; otherwise the advertisements
    // below could be held back by the connection and not by the missing consent.
    ASSERT_TRUE(s.StepUntil([&] { return s.Count("connectivity", {{"online", true}}) > 0; }));
    s.Click("ConsentAcceptButton");
    EXPECT_EQ(s.play().store().GetString(::keys::kPersonalizedAds), "personalizedads");
    EXPECT_EQ(s.engine().FindByName("ConsentPopUp"), nullptr) << "hidden";
    // Read straight after the click, with no waiting: one request for each kind of advertisement.
    // Loading takes longer, which is why the banner is waited for further down.
    EXPECT_EQ(s.Count("ad", {{"ad", "banner"}, {"event", "load"}}), 1);
    EXPECT_EQ(s.Count("ad", {{"ad", "interstitial"}, {"event", "load"}}), 1);
    EXPECT_EQ(s.Count("ad", {{"ad", "rewarded"}, {"event", "load"}}), 1);
    EXPECT_EQ(s.Count("ad", {{"ad", "service"}, {"event", "requestConfiguration"}}), 1);
    EXPECT_TRUE(s.StepUntil([&] { return s.ads().bannerLoaded; }));
    EXPECT_EQ(s.play().store().GetString(::keys::kBanner), "banner");
    EXPECT_NE(s.engine().FindByName("HouseBanner"), nullptr);

    // the next load: no pop-up, the banner is not created again, both
    // advertisements are requested anew
    int loads = s.engine().sceneLoads();
    // The load is asked for here and looked for after a step. Without the check that sceneLoads
    // went up, the lines below could be passing on the old scene.
    s.engine().LoadScene("test reload");
    s.play().Step();
    ASSERT_GT(s.engine().sceneLoads(), loads);
    s.play().RunTo(s.play().frame() + 10);
    EXPECT_EQ(s.engine().FindByName("ConsentPopUp"), nullptr);
    // The counter belongs to the advertising platform and not to the scene, so it still holds the
    // first load's banner: 1 means that the second load added none.
    EXPECT_EQ(platform::HouseAds().bannersCreated(), 1);
    EXPECT_FALSE(s.ads().bannerView) << "this load created no banner";
    // Events add up over the whole session: one request from Accept and one from this load make 2.
    EXPECT_EQ(s.Count("ad", {{"ad", "interstitial"}, {"event", "load"}}), 2);
    EXPECT_EQ(s.Count("ad", {{"ad", "rewarded"}, {"event", "load"}}), 2);
    EXPECT_NE(s.engine().FindByName("HouseBanner"), nullptr) << "the banner stays on screen";
}

TEST(Consent, OfflineNoBannerShowsAndLaterLoadsMakeNoOther) {
    ServicesPlay s(FillingAds(), PlayingWorld1(0));  // consent given, no probe address: offline
    // Each pass plays 90 frames and then loads the scene again, so four loads happen in all. One
    // banner made per load would leave the counter above 1.
    for (int load = 0; load < 3; ++load) {
        s.play().RunTo(s.play().frame() + 90);
        EXPECT_TRUE(s.ads().offline());
        s.engine().LoadScene("test reload");
        s.play().Step();
    }
    // The platform may create its banner while offline, but it must not load or show it, as the
    // next checks confirm.
    EXPECT_EQ(platform::HouseAds().bannersCreated(), 1) << "the one banner is asked for again";
    EXPECT_EQ(s.Count("ad", {{"ad", "banner"}, {"event", "loaded"}}), 0);
    EXPECT_EQ(s.engine().FindByName("HouseBanner"), nullptr) << "offline shows no advertisement";
    EXPECT_EQ(s.Count("ad", {{"event", "shown"}}), 0);
}

TEST(Consent, APressOnThePopUpIsItsOwn) {
    // On the play screen the press on Accept does not start the run; the
    // next press does. The rest of the screen plays on while it is up.
    GameRun run = RunGame(PlayingWorld1(0, false) + "20 click ConsentAcceptButton\n40 press\n", {.frames = 45});
    ASSERT_EQ(run.exitCode, 0) << run.errorOutput;
    // The run-start sound marks the moment play begins. Had the click on Accept at frame 20 also
    // reached the game, the first such sound would come before frame 40.
    Json start = run.FirstEvent("sound", {{"clip", "clip_run_start"}});
    ASSERT_FALSE(start.is_null());
    EXPECT_EQ(start["frame"], 40);
    EXPECT_EQ(run.FirstEvent("consent")["answer"], "accepted");
    EXPECT_EQ(run.dump["store"]["personalizedads"]["value"], "personalizedads");
    EXPECT_FALSE(run.dump["services"]["advertisingManager"]["consentPopUpShown"]);

    // The other half of the rule: here nobody answers the pop-up, and a press at frame 30 that is
    // not on its controls still starts the run.
    GameRun home = RunGame("5 click PlayButton\n30 press\n", {.frames = 40});
    ASSERT_EQ(home.exitCode, 0) << home.errorOutput;
    EXPECT_TRUE(home.dump["services"]["advertisingManager"]["consentPopUpShown"]);
    EXPECT_EQ(home.FirstEvent("sound", {{"clip", "clip_run_start"}})["frame"], 30) << "played with the pop-up up";
}

// A refusal lives in memory only. It must outlast scene loads within the process, yet leave
// nothing in the store, so that the next start asks again.
TEST(Consent, DecliningClosesThePopUpWithoutAdvertisingUntilTheGameStartsAgain) {
    ServicesPlay s(FillingAds(), PlayingWorld1(0, false));
    s.play().RunTo(5);
    ASSERT_NE(s.engine().FindByName("ConsentPopUp"), nullptr);
    // A copy and not a reference, so the comparison after the click is with the values as they
    // were before it.
    const auto before = s.play().store().values();
    s.Click("ConsentDeclineButton");
    EXPECT_EQ(s.play().store().values(), before) << "nothing is stored";
    EXPECT_EQ(s.engine().FindByName("ConsentPopUp"), nullptr) << "closed";
    EXPECT_FALSE(s.manager().cameraMovementManager.startPressed) << "the press on the control is the pop-up's";
    s.Press();
    EXPECT_TRUE(s.manager().cameraMovementManager.startPressed) << "the next press plays";

    // the later loads of this process: no pop-up and no advertising
    s.engine().LoadScene("test reload");
    // Thirty frames after the reload give the pop-up or a late request the chance to appear before
    // their absence is checked.
    s.play().RunTo(s.play().frame() + 30);
    EXPECT_EQ(s.engine().FindByName("ConsentPopUp"), nullptr);
    EXPECT_EQ(platform::HouseAds().bannersCreated(), 0);
    EXPECT_EQ(platform::HouseAds().loadsRequested(), 0);
    EXPECT_EQ(s.ads().rewardAd, nullptr);
    EXPECT_FALSE(s.play().store().HasKey(::keys::kPersonalizedAds));
    const std::string dataDir = s.dataDir();

    // a new start asks again
    GameRun again = RunGame("", {.frames = 5, .dataDir = dataDir});
    ASSERT_EQ(again.exitCode, 0) << again.errorOutput;
    EXPECT_TRUE(again.dump["services"]["advertisingManager"]["consentPopUpShown"]);
    // The new run uses the same data directory, so a false here shows that the refusal was not
    // read back from the save.
    EXPECT_FALSE(again.dump["services"]["advertisingManager"]["consentDeclined"]);
}

// Pausing takes the banner key out of the store, and resuming puts it back only if the current
// load saw the banner load. First round: loaded, paused, resumed, key present. After the reload
// the banner may still exist, but this load has not loaded it, so the key stays away after the
// second resume.
TEST(Consent, ABackgroundTripKeepsTheBannerOnlyInTheLoadThatLoadedIt) {
    LoopbackServer server;
    server.Answer("/probe", 200);
    Json settings = FillingAds();
    settings["probe.address"] = server.Address("/probe");
    ServicesPlay s(settings, PlayingWorld1(0));
    ASSERT_TRUE(s.StepUntil([&] { return s.ads().bannerLoaded; }));
    // A posted event is handled in the next step, so Pause and Resume each get a step of their own
    // and are seen one after the other.
    s.engine().Post({PlatformEvent::Kind::Pause, "", {}, 0});
    s.play().Step();
    s.engine().Post({PlatformEvent::Kind::Resume, "", {}, 0});
    s.play().Step();
    EXPECT_EQ(s.play().store().GetString(::keys::kBanner), "banner") << "restored on resume";
    s.engine().LoadScene("test reload");
    s.play().Step();
    s.engine().Post({PlatformEvent::Kind::Pause, "", {}, 0});
    s.play().Step();
    EXPECT_FALSE(s.play().store().HasKey(::keys::kBanner));
    s.engine().Post({PlatformEvent::Kind::Resume, "", {}, 0});
    s.play().Step();
    EXPECT_FALSE(s.play().store().HasKey(::keys::kBanner)) << "this load did not load the banner";
}

// The link is not an answer: the page is asked for once and the pop-up must stay, so that the
// player can still accept or decline.
TEST(Consent, ThePrivacyLinkOpensThePrivacyPage) {
    ServicesPlay s(Json::object(), PlayingWorld1(0, false));
    s.play().RunTo(3);
    s.Click("ConsentPrivacyLink");
    EXPECT_EQ(s.Count("openUrl", {{"address", "https://vantrel.example/privacy"}, {"result", "recorded"}}), 1);
    EXPECT_NE(s.engine().FindByName("ConsentPopUp"), nullptr) << "the pop-up stays";
}

// The logged level is one more than the saved "level": 4 gives 5, and an empty store gives 1, as
// if 0 were saved. In the last case the 9 under "level2" would give 10 if the key of the current
// world were used.
TEST(Consent, StartUpLogsAnalyticsAndSubscribesTheTopics) {
    struct Case {
        std::string saved;
        int64_t level;
    } cases[] = {
        {"", 1},
        {"0 set level int 4\n", 5},
        {"0 set level int 4\n0 set world str world2\n0 set level2 int 9\n", 5},  // world 1's key even in world 2
    };
    for (const Case& c : cases) {
        ServicesPlay s(Json::object(), c.saved);
        s.play().RunTo(2);
        EXPECT_EQ(s.Count("analytics", {{"event", "login"}}), 1);
        // The parameters are matched along with the event name, so a level_up with another number
        // counts as 0 and fails.
        EXPECT_EQ(s.Count("analytics", {{"event", "level_up"}, {"parameters", {{"level", c.level}}}}), 1)
            << c.saved;
        EXPECT_EQ(s.Count("topic", {{"topic", "vantrel"}}), 1);
        EXPECT_EQ(s.Count("topic", {{"topic", "vantrel_test"}}), 1);
    }
}

}  // namespace
}  // namespace vt::test
