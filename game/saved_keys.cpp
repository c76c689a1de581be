#include "game/saved_keys.h"

#include "engine/engine.h"

namespace keys {

std::string World() { return vt::Store().GetString(kWorld); }
bool IsWorld1() { return World() == kWorld1; }
bool IsWorld2() { return World() == kWorld2; }

const char* ForWorld(const char* world1Key, const char* world2Key) { return IsWorld1() ? world1Key : world2Key; }

void SetMarker(const char* key) { vt::Store().SetString(key, key); }
bool Has(const char* key) { return vt::Store().HasKey(key); }
bool MarkerEquals(const char* key) { return vt::Store().GetString(key) == key; }

}  // namespace keys
