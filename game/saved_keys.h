#pragma once
// Every key of the saved-state store, in one place. Marker keys hold their
// own name as value ("homescreen" = "homescreen"). World-dependent keys come
// in pairs: "world1" uses the plain key, any other world the key with 2.

#include <cstdint>
#include <string>
#include <string_view>

namespace keys {

// --- chosen world and sound ---------------------------------------------------
inline constexpr const char* kWorld = "world";
inline constexpr const char* kWorld1 = "world1";  // values of kWorld
inline constexpr const char* kWorld2 = "world2";
inline constexpr const char* kSound = "sound";
inline constexpr const char* kSoundOn = "on";  // values of kSound
inline constexpr const char* kSoundOff = "off";

// --- markers of the screen flow ---------------------------------------------------
inline constexpr const char* kExit = "exit";
inline constexpr const char* kHomeScreen = "homescreen";
inline constexpr const char* kGameplayStart = "gameplaystart";
inline constexpr const char* kHomeButton = "homebutton";
inline constexpr const char* kTutorial = "tutorial";
inline constexpr const char* kKeyTutorial = "keytutorial";
inline constexpr const char* kSawTutorial = "sawtutorial";

// --- progress ---------------------------------------------------------------------
inline constexpr const char* kLevel = "level";
inline constexpr const char* kLevel2 = "level2";
inline constexpr const char* kLevelDebug = "leveldebug";
inline constexpr const char* kScore = "score";
inline constexpr const char* kScore2 = "score2";
inline constexpr const char* kHighScore = "highscore";
inline constexpr const char* kHighScore2 = "highscore2";
inline constexpr const char* kWorldScore1 = "worldscore1";
inline constexpr const char* kWorldScore2 = "worldscore2";

// --- hearts and deaths --------------------------------------------------------------
inline constexpr const char* kContinue = "continue";
inline constexpr const char* kContinue2 = "continue2";
inline constexpr const char* kSave = "save";
inline constexpr const char* kAdditionalValue = "additionalvalue";
inline constexpr const char* kDeadCounter = "deadcounter";
inline constexpr const char* kWorld2Open = "world2open";
inline constexpr const char* kWorld2OpenAppear = "world2openappear";

// --- advertising ----------------------------------------------------------------------
inline constexpr const char* kPersonalizedAds = "personalizedads";
inline constexpr const char* kBanner = "banner";
inline constexpr const char* kIntertitial = "intertitial";
inline constexpr const char* kIntertitialStart = "intertitialstart";

// The chosen world, as stored.
std::string World();
bool IsWorld1();  // "world" equals "world1"
bool IsWorld2();  // "world" equals "world2"

// The key of a world pair for the chosen world: `world1Key` when "world" is
// "world1", `world2Key` for any other value.
const char* ForWorld(const char* world1Key, const char* world2Key);

// Every integer key has a range of valid values (a level index, a total, a
// count of hearts). Game code reads integer keys through GetInt: a stored
// value outside its key's range (a hand-edited file, a script) is brought
// into it, written back and logged, so no arithmetic on it can overflow.
struct IntRange {
    int32_t min;
    int32_t max;
};
IntRange RangeOf(const char* key);
int32_t GetInt(const char* key);

// Marker helpers: a marker is written with its own name as value.
void SetMarker(const char* key);
bool Has(const char* key);
// Compares the marker's text with its name (a marker holding anything else
// counts as absent here).
bool MarkerEquals(const char* key);
// The key's text equals `text` (an absent key or an integer reads as "").
bool TextIs(const char* key, std::string_view text);

}  // namespace keys
