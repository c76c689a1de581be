/*
 * Builds the settings in layers and answers typed reads from them. The defaults come first and
 * their JSON values double as the record of each key's type; CheckGameSettings compares them with
 * the table of known keys, and only then are the override file and the command-line pairs applied.
 * Both kinds of override end in Set, which refuses unknown keys and wrong types, so the key set
 * and the types stay as the defaults fixed them. Errors leave as SettingsError with the source and
 * key in the text where they are known.
 */
#include "platform/settings.h"

#include <algorithm>
#include <cassert>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iterator>

#include "engine/json_text.h"

namespace vt::platform {

namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace {

enum class Kind { Text, Number, Integer, Flag };

struct GameSetting {
    const char* key;
    Kind kind;
};

// Every setting the game reads and its type; the defaults file gives each
// its value, and a key that is not here is unknown.
constexpr GameSetting kGameSettings[] = {
    {"app.version", Kind::Text},
    {"store.address", Kind::Text},
    {"privacy.address", Kind::Text},
    {"leaderboard.world1", Kind::Text},
    {"leaderboard.world2", Kind::Text},
    {"gameServices.signInFails", Kind::Flag},
    {"gameServices.unreachable", Kind::Flag},
    {"gameServices.playerName", Kind::Text},
    {"topics.first", Kind::Text},
    {"topics.second", Kind::Text},
    {"ads.bannerUnitId", Kind::Text},
    {"ads.interstitialUnitId", Kind::Text},
    {"ads.rewardedUnitId", Kind::Text},
    {"ads.fillRate", Kind::Number},
    {"ads.loadDelaySeconds", Kind::Number},
    {"ads.interstitialSeconds", Kind::Number},
    {"ads.rewardedSeconds", Kind::Number},
    {"probe.address", Kind::Text},
    {"remoteConfig.address", Kind::Text},
    {"remoteConfig.timeoutSeconds", Kind::Integer},
    {"remoteConfig.throttleSeconds", Kind::Integer},
    {"headless.clock", Kind::Text},
    {"comfort.reducedMotion", Kind::Flag},
    {"comfort.reducedFlashing", Kind::Flag},
    {"comfort.textScale", Kind::Number},
    {"comfort.colourSafePalette", Kind::Flag},
    {"comfort.cameraShake", Kind::Flag},
};

// The phrases are worded to follow "expected" in the error messages.
const char* KindName(Kind k) {
    switch (k) {
        case Kind::Text: return "text";
        case Kind::Flag: return "true or false";
        case Kind::Integer: return "an integer";
        case Kind::Number: return "a number";
    }
    return "?";
}

// Integer is tested before the fallback because a JSON integer is a number too. The fallback is
// right only because FromJson lets in nothing but text, flags and numbers.
Kind KindOf(const Json& def) {
    if (def.is_string()) return Kind::Text;
    if (def.is_boolean()) return Kind::Flag;
    if (def.is_number_integer()) return Kind::Integer;
    return Kind::Number;
}

// Number also takes an integer, but Integer refuses a real, even 2.0.
bool IsKind(Kind k, const Json& v) {
    switch (k) {
        case Kind::Text: return v.is_string();
        case Kind::Flag: return v.is_boolean();
        case Kind::Integer: return v.is_number_integer();
        case Kind::Number: return v.is_number();
    }
    return false;
}

// Turns a reading or parsing error into a SettingsError that starts with the path, so callers have
// one type to catch for both.
Json ReadSettingsFile(const std::string& path) {
    try {
        return ReadJsonFile(path, Settings::kMaxFileBytes);
    } catch (const JsonTextError& e) {
        throw SettingsError(path + ": " + e.what());
    }
}

}  // namespace

Settings Settings::FromFile(const std::string& path) { return FromJson(ReadSettingsFile(path), path); }

Settings Settings::FromJson(const Json& defaults, const std::string& source) {
    if (!defaults.is_object()) throw SettingsError(source + ": expected a JSON object of settings");
    Settings s;
    for (auto& [key, value] : defaults.items()) {
        // Null, arrays and nested objects are refused here, which is what lets KindOf tell the
        // type from the stored value alone.
        if (!value.is_string() && !value.is_boolean() && !value.is_number())
            throw SettingsError(source + ": setting '" + key + "': expected text, a number or true/false");
        s.values_[key] = value;
    }
    return s;
}

void Settings::Set(const std::string& key, const Json& value, const std::string& source) {
    // Must come before the indexing below, since operator[] on a mutable JSON object would insert
    // a null for an unknown key.
    if (!values_.contains(key)) throw SettingsError(source + ": unknown setting '" + key + "'");
    const Json& def = values_[key];
    if (!IsKind(KindOf(def), value))
        throw SettingsError(source + ": setting '" + key + "': expected " + KindName(KindOf(def)) + ", got " +
                            DumpJsonText(value));
    // A real setting stays real. With a default of 0.5, an override of 1 is stored as 1.0; stored
    // as the integer 1, it would make KindOf answer Integer and a later override of 0.7 would be
    // refused.
    values_[key] = def.is_number_float() ? Json(value.get<double>()) : value;
}

void Settings::OverrideFromFile(const std::string& path) { OverrideFromJson(ReadSettingsFile(path), path); }

void Settings::OverrideFromJson(const Json& overrides, const std::string& source) {
    if (!overrides.is_object()) throw SettingsError(source + ": expected a JSON object of settings");
    // Keys are applied one by one, so an error at the third leaves the first two changed.
    for (auto& [key, value] : overrides.items()) Set(key, value, source);
}

// Splits at the first '=', so "app.version=a=b" sets the text "a=b". Without any '=' the whole
// argument becomes the key, and it is refused further down, after the UTF-8 checks.
void Settings::Override(const std::string& keyEqualsValue) {
    auto eq = keyEqualsValue.find('=');
    std::string key = keyEqualsValue.substr(0, eq);
    std::string text = eq == std::string::npos ? std::string() : keyEqualsValue.substr(eq + 1);
    // settings are written into JSON (events, analytics), which holds UTF-8 only
    if (!IsValidUtf8(key)) throw SettingsError("--setting: the key is not UTF-8 text");
    // The key is checked before the value because this message quotes the key; the value itself is
    // left out of it.
    if (!IsValidUtf8(text))
        throw SettingsError("--setting " + key + "=...: setting '" + key + "': the value is not UTF-8 text");
    const std::string source = "--setting " + keyEqualsValue;
    if (eq == std::string::npos || eq == 0) throw SettingsError(source + ": expected KEY=VALUE");
    if (!values_.contains(key)) throw SettingsError(source + ": unknown setting '" + key + "'");
    const Json& def = values_[key];
    // Only builds the error; each caller throws it.
    auto bad = [&]() -> SettingsError {
        return SettingsError(source + ": setting '" + key + "': expected " + KindName(KindOf(def)) + ", got \"" +
                             text + "\"");
    };
    // Text is taken as it stands, so "KEY=" sets an empty text. The empty value is refused only
    // for the other types.
    if (def.is_string()) return Set(key, text, source);
    if (def.is_boolean()) {
        if (text != "true" && text != "false") throw bad();
        return Set(key, text == "true", source);
    }
    // strtoll and strtod skip leading white space and report no error for an empty text, so both
    // cases are caught beforehand.
    if (text.empty() || std::isspace(static_cast<unsigned char>(text[0]))) throw bad();
    char* end = nullptr;
    // The conversions set errno on overflow but do not clear it on success, so an old value would
    // look like a failure.
    errno = 0;
    if (def.is_number_integer()) {
        long long n = std::strtoll(text.c_str(), &end, 10);
        // The whole text has to be used up: for an integer setting "12x" stops at the x and "1.5"
        // at the point, and both are refused.
        if (errno || *end) throw bad();
        return Set(key, static_cast<int64_t>(n), source);
    }
    double d = std::strtod(text.c_str(), &end);
    // strtod reads "inf" and "nan" without an error, hence the extra test; JSON has no form for
    // either. A value such as 1e400 is caught through errno.
    if (errno || *end || !std::isfinite(d)) throw bad();
    Set(key, d, source);
}

// Works in two passes: the first finds missing or mistyped keys, the second finds keys outside the
// table. It also changes the set, turning whole numbers into reals for Number settings, so it has
// to run before any override. A default of 2 for "ads.loadDelaySeconds" becomes 2.0, and an
// override of 2.5 then fits.
void Settings::CheckGameSettings(const std::string& source) {
    for (const GameSetting& g : kGameSettings) {
        if (!values_.contains(g.key)) throw SettingsError(source + ": setting '" + g.key + "' is missing");
        Json& v = values_[g.key];
        if (!IsKind(g.kind, v))
            throw SettingsError(source + ": setting '" + g.key + "': expected " + KindName(g.kind) + ", got " +
                                DumpJsonText(v));
        if (g.kind == Kind::Number) v = v.get<double>();  // overrides may then give any number
    }
    for (const auto& item : values_.items()) {
        const std::string& key = item.key();
        bool known = std::any_of(std::begin(kGameSettings), std::end(kGameSettings),
                                 [&key](const GameSetting& g) { return key == g.key; });
        if (!known) throw SettingsError(source + ": unknown setting '" + key + "'");
    }
}

// Text is written bare, because Override does not strip quotes; other values use their JSON form,
// such as true or 0.5. Keys left out are appended to `leftOut` without clearing it, and a null
// `leftOut` drops them without a report.
std::vector<std::string> Settings::AsOverrides(std::vector<std::string>* leftOut) const {
    std::vector<std::string> out;
    for (const auto& [key, value] : values_.items()) {
        std::string text = value.is_string() ? value.get<std::string>() : value.dump();
        if (text.find_first_of("\n\r#") != std::string::npos) {
            if (leftOut) leftOut->push_back(key);
            continue;
        }
        out.push_back(key + "=" + text);
    }
    return out;
}

// The condition is repeated after the assert because NDEBUG builds drop the assert; they then get
// the empty text.
std::string Settings::Text(const std::string& key) const {
    auto it = values_.find(key);
    assert(it != values_.end() && it->is_string() && "no text setting of that name in content/settings.json");
    return it != values_.end() && it->is_string() ? it->get<std::string>() : std::string();
}

double Settings::Number(const std::string& key) const {
    auto it = values_.find(key);
    assert(it != values_.end() && it->is_number() && "no number setting of that name in content/settings.json");
    return it != values_.end() && it->is_number() ? it->get<double>() : 0.0;
}

int64_t Settings::Integer(const std::string& key) const {
    auto it = values_.find(key);
    assert(it != values_.end() && it->is_number_integer() &&
           "no integer setting of that name in content/settings.json");
    return it != values_.end() && it->is_number_integer() ? it->get<int64_t>() : 0;
}

bool Settings::Flag(const std::string& key) const {
    auto it = values_.find(key);
    assert(it != values_.end() && it->is_boolean() && "no true/false setting of that name in content/settings.json");
    return it != values_.end() && it->is_boolean() ? it->get<bool>() : false;
}

// A variable that is set but empty counts as unset. With neither variable usable the result is
// empty, which LoadSettings takes as no override file.
std::string DefaultSettingsOverrideFile() {
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg)
        return (fs::path(xdg) / "vantrel" / "settings.json").string();
    if (const char* home = std::getenv("HOME"); home && *home)
        return (fs::path(home) / ".config" / "vantrel" / "settings.json").string();
    return {};
}

Settings LoadSettings(const std::string& contentDir, const std::string& overrideFile,
                      const std::vector<std::string>& overrides) {
    // With an error code, a path that cannot be examined counts as absent instead of throwing a
    // filesystem error.
    std::error_code ec;
    fs::path own = fs::path(contentDir) / "settings.json";
    std::string defaults =
        fs::exists(own, ec) ? own.string() : (fs::path(VANTREL_CONTENT_DIR) / "settings.json").string();
    Settings s = Settings::FromFile(defaults);
    // Runs on the defaults alone, so an error here names the defaults file; overrides are held to
    // the same types by Set.
    s.CheckGameSettings(defaults);
    if (!overrideFile.empty() && fs::exists(overrideFile, ec)) s.OverrideFromFile(overrideFile);
    for (const std::string& o : overrides) s.Override(o);
    return s;
}

ComfortSettings ComfortFromSettings(const Settings& settings) {
    ComfortSettings c;
    c.reducedMotion = settings.Flag("comfort.reducedMotion");
    c.reducedFlashing = settings.Flag("comfort.reducedFlashing");
    c.textScale = static_cast<float>(settings.Number("comfort.textScale"));
    c.colourSafePalette = settings.Flag("comfort.colourSafePalette");
    c.cameraShake = settings.Flag("comfort.cameraShake");
    // Written as a negated range so that a NaN, which fails every comparison, is refused as well.
    if (!(c.textScale >= 0.5f && c.textScale <= 3.0f))
        throw SettingsError("setting 'comfort.textScale': expected a factor from 0.5 to 3");
    return c;
}

}  // namespace vt::platform
