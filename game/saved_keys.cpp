#include "game/saved_keys.h"

#include <algorithm>
#include <cassert>
#include <climits>
#include <iterator>
#include <string_view>

#include "engine/engine.h"

namespace keys {

std::string World() { return vt::Store().GetString(kWorld); }

namespace {
// The chosen world is asked for several times a frame and changes only at a
// choice of world: the answers are kept for the store's revision.
struct ChosenWorld {
    uint64_t revision = 0;  // no store has revision 0
    bool world1 = false;
    bool world2 = false;
};

const ChosenWorld& Chosen() {
    static ChosenWorld kept;
    const vt::SavedStore& store = vt::Store();
    if (kept.revision != store.revision()) {
        kept.world1 = store.StringEquals(kWorld, kWorld1);
        kept.world2 = store.StringEquals(kWorld, kWorld2);
        kept.revision = store.revision();
    }
    return kept;
}
}  // namespace

bool IsWorld1() { return Chosen().world1; }
bool IsWorld2() { return Chosen().world2; }

const char* ForWorld(const char* world1Key, const char* world2Key) { return IsWorld1() ? world1Key : world2Key; }

namespace {

// Far beyond what play reaches (hearts grow by one per level, totals by a
// level's points), far enough from the 32-bit limits that no sum overflows.
constexpr int32_t kMostHearts = 1'000'000;
constexpr int32_t kHighestTotal = 1'000'000'000;
constexpr int32_t kFurthestDebugLevel = 1'000'000;

struct KeyRange {
    const char* key;
    IntRange range;
};

constexpr KeyRange kRanges[] = {
    // 30 is the run past the last level, 31 resets the world (20 and 21 in
    // world 2); below 0 (left by the level-debug controls) nothing is built
    {kLevel, {-kFurthestDebugLevel, 31}},
    {kLevel2, {-kFurthestDebugLevel, 21}},
    {kLevelDebug, {-kFurthestDebugLevel, kFurthestDebugLevel}},
    {kScore, {0, kHighestTotal}},
    {kScore2, {0, kHighestTotal}},
    {kHighScore, {0, kHighestTotal}},
    {kHighScore2, {0, kHighestTotal}},
    {kWorldScore1, {0, kHighestTotal}},
    {kWorldScore2, {0, kHighestTotal}},
    // a game over with no heart left takes one more
    {kContinue, {-kMostHearts, kMostHearts}},
    {kContinue2, {-kMostHearts, kMostHearts}},
    {kAdditionalValue, {0, kMostHearts}},
    // 3 asks for the death interstitial and starts again at 0
    {kDeadCounter, {0, 3}},
};

// The keys the game reads in every frame (markers of the screen flow, the
// sound switch, the hints, the running score). Their values change a few
// times a run, so the entry each was found at is kept with the store's
// revision then: while the revision is the same (no two states of any
// stores share one), the store has not changed and the entry is still there.
// A kept entry is known by the key's pointer, which for these literals
// always means the same text; any other key is read from the store.
constexpr const char* kReadEveryFrame[] = {kHomeScreen,   kHomeButton, kIntertitialStart, kSound,
                                           kTutorial,     kKeyTutorial, kSawTutorial,     kScore,
                                           kScore2,       kExit,        kPersonalizedAds, kBanner};

struct KeptEntry {
    uint64_t revision = 0;  // no store has revision 0
    const vt::SavedStore::Value* value = nullptr;
};

const vt::SavedStore::Value* Read(const char* key) {
    static KeptEntry kept[std::size(kReadEveryFrame)];
    const vt::SavedStore& store = vt::Store();
    for (size_t i = 0; i < std::size(kReadEveryFrame); ++i) {
        if (kReadEveryFrame[i] != key) continue;
        KeptEntry& e = kept[i];
        if (e.revision != store.revision()) e = {store.revision(), store.Find(key)};
        return e.value;
    }
    return store.Find(key);
}

}  // namespace

IntRange RangeOf(const char* key) {
    for (const KeyRange& r : kRanges)
        if (r.key == key || std::string_view(r.key) == key) return r.range;
    assert(!"an integer key without a range: add it to kRanges");
    return {INT32_MIN, INT32_MAX};
}

int32_t GetInt(const char* key) {
    const vt::SavedStore::Value* held = Read(key);
    const int32_t* number = held ? std::get_if<int32_t>(held) : nullptr;
    int32_t value = number ? *number : 0;
    IntRange range = RangeOf(key);
    if (value >= range.min && value <= range.max) return value;
    int32_t fixed = std::clamp(value, range.min, range.max);
    vt::engine().events().Log("saved value \"" + std::string(key) + "\" " + std::to_string(value) + " is outside " +
                              std::to_string(range.min) + " to " + std::to_string(range.max) + "; it is taken as " +
                              std::to_string(fixed));
    vt::Store().SetInt(key, fixed);
    return fixed;
}

void SetMarker(const char* key) { vt::Store().SetString(key, key); }
bool Has(const char* key) { return Read(key) != nullptr; }
bool MarkerEquals(const char* key) { return TextIs(key, key); }

bool TextIs(const char* key, std::string_view text) {
    const vt::SavedStore::Value* held = Read(key);
    const std::string* stored = held ? std::get_if<std::string>(held) : nullptr;
    return stored ? *stored == text : text.empty();
}

}  // namespace keys
