/*
 * Checks that the helpers in keys answer as the current store would, whatever changed since they
 * were last asked. vt::Store() stands for the store of the newest living engine, so constructing
 * an engine inside a scope swaps the store and leaving the scope brings the earlier one back. Two
 * of the tests lead one store through a list of changes in order, then swap in a fresh store and
 * one read from a file. The others pin down what counts as world 1 or 2 and as a set marker.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <utility>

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
    // Each row gets its own engine, so the world written by one row cannot reach the next. Only
    // "world1" selects the plain key: an absent, empty or unknown world gets the second key,
    // although IsWorld2 is false for it as well.
    for (const Case& c : cases) {
        vt::Engine engine;
        // The null row skips the write, which tests a missing key apart from one that holds an
        // empty text.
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
    // mkdtemp replaces the six X's in place and creates the directory, so the string must be
    // writable and holds the real path only after the call.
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
    // The rows share one store and build on each other, so their order matters. The reads of one
    // row are the earlier answers that the next row's change has to overturn, and the last row
    // leaves world 1 chosen for the checks at the end.
    for (const Case& c : cases) {
        c.change();
        EXPECT_EQ(keys::IsWorld1(), c.world1) << c.what;
        EXPECT_EQ(keys::IsWorld2(), c.world2) << c.what;
        EXPECT_STREQ(keys::ForWorld(keys::kScore, keys::kScore2), c.world1 ? keys::kScore : keys::kScore2) << c.what;
    }
    {
        // a newer engine's store, fresh, then one read from a file
        vt::Engine fresh;
        // The outer store still says world 1. An answer carried over from it would be true here,
        // while the new store has no world at all.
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

// The keys read in every frame keep the entries they were found at between
// reads: after every way a value can change, the table can move, or another
// store can take over, each answer is the store's own.
TEST(SavedKeys, KeysReadEveryFrameFollowEveryChangeAndEveryStore) {
    namespace fs = std::filesystem;
    std::string dir = (fs::temp_directory_path() / "vantrel-keys-XXXXXX").string();
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    const std::string file = dir + "/save.db";
    {
        vt::SavedStore saved(file);
        saved.SetString(keys::kSound, keys::kSoundOff);
        saved.SetString(keys::kTutorial, "seen");
        saved.SetInt(keys::kScore, 40);
    }
    const char* const read[] = {keys::kHomeScreen, keys::kHomeButton, keys::kIntertitialStart, keys::kSound,
                                keys::kTutorial,   keys::kKeyTutorial, keys::kSawTutorial,     keys::kScore,
                                keys::kExit};
    // The results are thrown away; the calls matter because they make the helpers look up each key
    // in the store as it is now, before something changes.
    auto readAll = [&] {
        for (const char* key : read) (void)keys::Has(key), (void)keys::MarkerEquals(key), (void)keys::TextIs(key, "");
        (void)keys::TextIs(keys::kSound, keys::kSoundOn);
        (void)keys::GetInt(keys::kScore);
    };
    // Compares each helper with the same question put directly to the current store, so no
    // expected values have to be listed for each change.
    auto agree = [&](const std::string& what) {
        const vt::SavedStore& store = vt::Store();
        for (const char* key : read) {
            EXPECT_EQ(keys::Has(key), store.HasKey(key)) << what << ": " << key;
            EXPECT_EQ(keys::MarkerEquals(key), store.StringEquals(key, key)) << what << ": " << key;
            EXPECT_EQ(keys::TextIs(key, ""), store.GetString(key).empty()) << what << ": " << key;
        }
        EXPECT_EQ(keys::TextIs(keys::kSound, keys::kSoundOn), store.GetString(keys::kSound) == keys::kSoundOn) << what;
        // With -5 stored, reading the store first would still give -5 while the helper gives the
        // corrected value. The separate variable fixes the order, since a call does not promise
        // the order in which its arguments are evaluated.
        int32_t score = keys::GetInt(keys::kScore);  // first: it brings a stored value into range
        EXPECT_EQ(score, store.GetInt(keys::kScore)) << what;
    };
    vt::Engine engine;
    // The changes add up in one store, so a row may rely on earlier ones: "x" is written over a
    // home button marker that was set before, and that entry is still there to be deleted later.
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"nothing stored", [] {}},
        {"markers set", [] { for (const char* k : {keys::kHomeScreen, keys::kHomeButton, keys::kExit}) keys::SetMarker(k); }},
        {"the same written again", [] { keys::SetMarker(keys::kHomeScreen); }},
        {"sound on", [] { vt::Store().SetString(keys::kSound, keys::kSoundOn); }},
        {"sound off", [] { vt::Store().SetString(keys::kSound, keys::kSoundOff); }},
        {"a hint seen", [] { keys::SetMarker(keys::kKeyTutorial); }},
        {"a marker holding another text", [] { vt::Store().SetString(keys::kHomeButton, "x"); }},
        {"an integer under a marker", [] { vt::Store().SetInt(keys::kTutorial, 3); }},
        {"an empty text", [] { vt::Store().SetString(keys::kSawTutorial, ""); }},
        {"a score", [] { vt::Store().SetInt(keys::kScore, 12); }},
        {"a marker deleted", [] { vt::Store().DeleteKey(keys::kHomeScreen); }},
        {"many other keys, so the table grows",
         [] { for (int i = 0; i < 200; ++i) vt::Store().SetInt("other" + std::to_string(i), i); }},
        {"an early key deleted, so the last entry moves",
         [] {
             vt::Store().DeleteKey(keys::kHomeButton);
             vt::Store().DeleteKey("other0");
         }},
        {"the first marker back", [] { keys::SetMarker(keys::kHomeScreen); }},
        {"the score out of its range", [] { vt::Store().SetInt(keys::kScore, -5); }},
    };
    // Reading before the change gives the helpers entries found in the old state, and agree then
    // shows whether they follow the new one.
    for (const auto& [what, change] : changes) {
        readAll();
        change();
        agree(what);
    }
    {
        vt::Engine fresh;
        // No readAll comes between, so the helpers were last used on the first engine's store,
        // where most of these keys had values.
        agree("a newer engine's fresh store");
        readAll();
        keys::SetMarker(keys::kExit);
        agree("a marker in the fresh store");
        vt::Engine fromFile({}, std::make_unique<vt::SavedStore>(file));
        agree("a store read from a file");
        // agree only compares with whatever store is current. These fixed values, written to the
        // file at the start, show that it is the file's store.
        EXPECT_TRUE(keys::TextIs(keys::kSound, keys::kSoundOff));
        EXPECT_EQ(keys::GetInt(keys::kScore), 40);
        // Leaves the helpers with entries from a store that is destroyed at the end of this scope;
        // the next agree must not answer from them.
        readAll();
    }
    agree("the first engine's store again");
    EXPECT_TRUE(keys::Has(keys::kHomeScreen));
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
    // Overwrites "gone" with the key's own text, the one value for which MarkerEquals is true.
    keys::SetMarker(keys::kExit);
    EXPECT_EQ(vt::Store().GetString(keys::kExit), "exit");
    EXPECT_TRUE(keys::MarkerEquals(keys::kExit));
    // an integer under a marker's key is present but reads as the empty text
    vt::Store().SetInt(keys::kHomeScreen, 1);
    EXPECT_TRUE(keys::Has(keys::kHomeScreen));
    EXPECT_FALSE(keys::MarkerEquals(keys::kHomeScreen));
}

}  // namespace
