#include <gtest/gtest.h>

#include "engine/engine.h"
#include "game/saved_keys.h"

namespace {

TEST(SavedKeys, WorldPairsTakeThePlainKeyOnlyInWorldOne) {
    struct Case {
        const char* world;  // nullptr: absent
        const char* score;
        bool world1;
        bool world2;
    } cases[] = {
        {"world1", "score", true, false},
        {"world2", "score2", false, true},
        {"world3", "score2", false, false},
        {"", "score2", false, false},
        {nullptr, "score2", false, false},
    };
    for (const Case& c : cases) {
        vt::Engine engine;
        if (c.world) vt::Store().SetString(keys::kWorld, c.world);
        EXPECT_STREQ(keys::ForWorld(keys::kScore, keys::kScore2), c.score) << (c.world ? c.world : "absent");
        EXPECT_EQ(keys::IsWorld1(), c.world1);
        EXPECT_EQ(keys::IsWorld2(), c.world2);
    }
}

TEST(SavedKeys, AMarkerHoldingAnotherTextIsPresentButDoesNotCompareEqual) {
    vt::Engine engine;
    EXPECT_FALSE(keys::Has(keys::kExit));
    EXPECT_FALSE(keys::MarkerEquals(keys::kExit));
    vt::Store().SetString(keys::kExit, "gone");
    EXPECT_TRUE(keys::Has(keys::kExit));
    EXPECT_FALSE(keys::MarkerEquals(keys::kExit));
    keys::SetMarker(keys::kExit);
    EXPECT_EQ(vt::Store().GetString(keys::kExit), "exit");
    EXPECT_TRUE(keys::MarkerEquals(keys::kExit));
    // an integer under a marker's key is present but reads as the empty text
    vt::Store().SetInt(keys::kHomeScreen, 1);
    EXPECT_TRUE(keys::Has(keys::kHomeScreen));
    EXPECT_FALSE(keys::MarkerEquals(keys::kHomeScreen));
}

}  // namespace
