#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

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

// The world's answers are kept between reads: every way the store's world can
// change, or another store can take over, must show at the next read.
TEST(SavedKeys, TheChosenWorldFollowsEveryChangeAndEveryStore) {
    namespace fs = std::filesystem;
    std::string dir = (fs::temp_directory_path() / "vantrel-keys-XXXXXX").string();
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    const std::string file = dir + "/save.db";
    {
        vt::SavedStore saved(file);
        saved.SetString(keys::kWorld, keys::kWorld2);
    }
    vt::Engine engine;
    struct Case {
        const char* what;
        std::function<void()> change;
        bool world1, world2;
    } cases[] = {
        {"none chosen", [] {}, false, false},
        {"world 1 chosen", [] { vt::Store().SetString(keys::kWorld, keys::kWorld1); }, true, false},
        {"the same written again", [] { vt::Store().SetString(keys::kWorld, keys::kWorld1); }, true, false},
        {"world 2 chosen", [] { vt::Store().SetString(keys::kWorld, keys::kWorld2); }, false, true},
        {"an integer in its place", [] { vt::Store().SetInt(keys::kWorld, 1); }, false, false},
        {"world 1 again", [] { vt::Store().SetString(keys::kWorld, keys::kWorld1); }, true, false},
        {"another key changes", [] { vt::Store().SetInt(keys::kScore, 7); }, true, false},
        {"the key deleted", [] { vt::Store().DeleteKey(keys::kWorld); }, false, false},
        {"world 1 once more", [] { vt::Store().SetString(keys::kWorld, keys::kWorld1); }, true, false},
    };
    for (const Case& c : cases) {
        c.change();
        EXPECT_EQ(keys::IsWorld1(), c.world1) << c.what;
        EXPECT_EQ(keys::IsWorld2(), c.world2) << c.what;
        EXPECT_STREQ(keys::ForWorld(keys::kScore, keys::kScore2), c.world1 ? keys::kScore : keys::kScore2) << c.what;
    }
    {
        // a newer engine's store, fresh, then one read from a file
        vt::Engine fresh;
        EXPECT_FALSE(keys::IsWorld1());
        vt::Store().SetString(keys::kWorld, keys::kWorld1);
        EXPECT_TRUE(keys::IsWorld1());
        vt::Engine fromFile({}, std::make_unique<vt::SavedStore>(file));
        EXPECT_FALSE(keys::IsWorld1());
        EXPECT_TRUE(keys::IsWorld2());
    }
    // the first engine's store again, as it was left
    EXPECT_TRUE(keys::IsWorld1());
    EXPECT_FALSE(keys::IsWorld2());
    std::error_code ec;
    fs::remove_all(dir, ec);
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
