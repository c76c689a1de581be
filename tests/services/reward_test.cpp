// The rewarded video of the watch-ad window: one heart in the world played.

#include "tests/services/services_play.h"
#include "tests/support/loopback_server.h"

namespace vt::test {
namespace {

class Reward : public ::testing::Test {
protected:
    // The probe must answer 200, since an offline device loads no advertisement and the offer
    // would have no video.
    Reward() { server.Answer("/probe", 200); }
    Json Settings() {
        Json j = FillingAds();
        j["probe.address"] = server.Address("/probe");
        return j;
    }
    // The last heart lost: the watch-ad window comes up.
    void DieToTheOffer(ServicesPlay& s) {
        // The ASSERT macros need a function returning void. A failure ends only this helper, and
        // the calling test continues.
        ASSERT_TRUE(s.StepUntil([&] { return s.Count("connectivity") > 0; }));
        s.play().RunTo(s.play().frame() + 5);
        // The flag is set directly, so no real death has to be played. The window then has up to
        // 300 frames to appear.
        Manager::Logic::gameOverGlobal = true;
        ASSERT_TRUE(s.play().RunUntil([&] { return s.manager().watchAdWindow->activeSelf(); }, 300));
    }
    LoopbackServer server;
};

// The result is one heart whatever was saved. Plain addition to -2 would give -1, so that case
// shows that a negative count is not carried over.
TEST_F(Reward, WatchingToTheEndLeavesOneHeartInTheWorldPlayed) {
    struct Case {
        const char* world;
        int savedHearts;
        const char* key;
        const char* otherKey;
    } cases[] = {
        {"world1", 1, "continue", "continue2"},
        {"world1", -2, "continue", "continue2"},  // hearts that had gone below 0
        {"world2", 1, "continue2", "continue"},
    };
    for (const Case& c : cases) {
        // Written out in full because PlayingWorld1 fixes the world to world1. The other world
        // starts with 2 hearts so that a reward given to the wrong key would show.
        std::string saved = std::string("0 set world str ") + c.world +
                            "\n0 set homescreen str homescreen\n0 set gameplaystart str gameplaystart\n"
                            "0 set personalizedads str personalizedads\n0 set save str save\n0 set world2open str "
                            "world2open\n0 set " + c.key + " int " + std::to_string(c.savedHearts) +
                            "\n0 set " + c.otherKey + " int 2\n";
        ServicesPlay s(Settings(), saved);
        DieToTheOffer(s);
        EXPECT_TRUE(s.ads().watchAdButton->interactable) << "a rewarded video is loaded";
        EXPECT_EQ(s.ads().watchAdImageButton->alpha, 1.0f);
        // Taken before the click, since the end of the video reloads the scene and the wait below
        // looks for a higher count.
        int loads = s.engine().sceneLoads();
        s.Click("WatchVideoButton");
        ASSERT_NE(s.engine().FindByName("HouseAd"), nullptr) << c.world;
        ASSERT_TRUE(s.play().RunUntil([&] { return s.engine().sceneLoads() > loads; }, 120)) << c.world;
        EXPECT_EQ(s.Count("reward"), 1);
        // Two frames let the new load read the saved reward. The manager is fetched afterwards so
        // that it belongs to this load.
        s.play().RunTo(s.play().frame() + 2);
        Manager& m = s.manager();
        int hearts = std::string(c.world) == "world1" ? m.continueManager.continueHealth
                                                      : m.continueManager.continueHealth2;
        EXPECT_EQ(hearts, 1) << c.world << " from " << c.savedHearts;
        EXPECT_EQ(s.play().store().GetInt(c.otherKey), 2) << "the other world is untouched";
        // A value left in the store could be added again by a later load.
        EXPECT_FALSE(s.play().store().HasKey(::keys::kAdditionalValue)) << "added once";
    }
}

TEST_F(Reward, ClosingTheVideoEarlyChangesNothingAndDimsTheButton) {
    ServicesPlay s(Settings(), PlayingWorld1(0) + "0 set save str save\n0 set continue int 1\n");
    DieToTheOffer(s);
    int loads = s.engine().sceneLoads();
    s.Click("WatchVideoButton");
    ASSERT_NE(s.engine().FindByName("HouseAd"), nullptr);
    s.Click("AdCloseButton");
    // Thirty frames give a late reload or reward time to show up before their absence is checked.
    s.play().RunTo(s.play().frame() + 30);
    EXPECT_EQ(s.engine().sceneLoads(), loads);
    EXPECT_EQ(s.Count("reward"), 0);
    EXPECT_FALSE(s.play().store().HasKey(::keys::kAdditionalValue));
    EXPECT_FALSE(s.ads().watchAdButton->interactable) << "nothing loaded until the next load";
    EXPECT_EQ(s.ads().watchAdImageButton->alpha, 0.5f);
    // A second press on the dimmed button must not bring up another video.
    s.Click("WatchVideoButton");
    EXPECT_EQ(s.engine().FindByName("HouseAd"), nullptr);
}

}  // namespace
}  // namespace vt::test
