#pragma once
// The game's settings: service addresses, ad unit ids, topic names,
// leaderboard ids and the stand-ins' own settings. The defaults live in one
// JSON file (content/settings.json) that also fixes every key's type; a file
// in the XDG config directory and `--setting KEY=VALUE` override them. An
// unknown key or a value of the wrong type is an error that names it.

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/render_settings.h"

namespace vt::platform {

class SettingsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Settings {
public:
    // Our settings files hold about 1 KiB.
    static constexpr size_t kMaxFileBytes = 256 * 1024;

    // An empty set (tests add what they need with FromJson).
    Settings() = default;
    // Reads the defaults. Throws SettingsError.
    static Settings FromFile(const std::string& path);
    // Defaults from parsed JSON (a flat object of key to string, number or bool).
    static Settings FromJson(const nlohmann::json& defaults, const std::string& source = "settings");

    // Applies a file of overrides: a JSON object with some of the known keys.
    void OverrideFromFile(const std::string& path);
    void OverrideFromJson(const nlohmann::json& overrides, const std::string& source);
    // Applies "KEY=VALUE": VALUE is read as the key's type (text as it stands).
    void Override(const std::string& keyEqualsValue);

    // Reading a key that does not exist, or as the wrong type, is a bug of the
    // game: it asserts and answers the type's empty value.
    std::string Text(const std::string& key) const;
    double Number(const std::string& key) const;  // integer or real
    int64_t Integer(const std::string& key) const;
    bool Flag(const std::string& key) const;

    // Checks that the set holds every setting the game reads, each of its
    // type, and nothing else (the defaults read from `source`). Throws
    // SettingsError naming the key.
    void CheckGameSettings(const std::string& source);

    bool Has(const std::string& key) const { return values_.contains(key); }
    // Every setting as the KEY=VALUE that Override reads back, for a
    // recorded run to replay with. A value that a script line cannot hold (a
    // newline, or `#`, which starts a comment there) goes to `leftOut`.
    std::vector<std::string> AsOverrides(std::vector<std::string>* leftOut = nullptr) const;
    const nlohmann::json& values() const { return values_; }

private:
    void Set(const std::string& key, const nlohmann::json& value, const std::string& source);
    nlohmann::json values_ = nlohmann::json::object();
};

// The "comfort.*" settings. Throws SettingsError for a text scale outside 0.5 to 3.
ComfortSettings ComfortFromSettings(const Settings& settings);

// $XDG_CONFIG_HOME/vantrel/settings.json, or ~/.config/vantrel/settings.json.
std::string DefaultSettingsOverrideFile();

// The defaults of `contentDir` (or the game's own content when it has no
// settings file), then the override file if it exists, then `overrides` in
// order. Throws SettingsError.
Settings LoadSettings(const std::string& contentDir, const std::string& overrideFile,
                      const std::vector<std::string>& overrides);

}  // namespace vt::platform
