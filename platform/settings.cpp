#include "platform/settings.h"

#include <cassert>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace vt::platform {

namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace {

const char* KindName(const Json& v) {
    if (v.is_string()) return "text";
    if (v.is_boolean()) return "true or false";
    if (v.is_number_integer()) return "an integer";
    if (v.is_number()) return "a number";
    return "?";
}

bool SameKind(const Json& def, const Json& v) {
    if (def.is_string()) return v.is_string();
    if (def.is_boolean()) return v.is_boolean();
    if (def.is_number_integer()) return v.is_number_integer();
    if (def.is_number()) return v.is_number();
    return false;
}

Json ReadJsonFile(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw SettingsError(path + ": cannot read the settings file");
    std::stringstream ss;
    ss << in.rdbuf();
    try {
        return Json::parse(ss.str());
    } catch (const Json::parse_error& e) {
        throw SettingsError(path + ": bad JSON: " + e.what());
    }
}

}  // namespace

Settings Settings::FromFile(const std::string& path) { return FromJson(ReadJsonFile(path), path); }

Settings Settings::FromJson(const Json& defaults, const std::string& source) {
    if (!defaults.is_object()) throw SettingsError(source + ": expected a JSON object of settings");
    Settings s;
    for (auto& [key, value] : defaults.items()) {
        if (!value.is_string() && !value.is_boolean() && !value.is_number())
            throw SettingsError(source + ": setting '" + key + "': expected text, a number or true/false");
        s.values_[key] = value;
    }
    return s;
}

void Settings::Set(const std::string& key, const Json& value, const std::string& source) {
    if (!values_.contains(key)) throw SettingsError(source + ": unknown setting '" + key + "'");
    const Json& def = values_[key];
    if (!SameKind(def, value))
        throw SettingsError(source + ": setting '" + key + "': expected " + KindName(def) + ", got " + value.dump());
    values_[key] = def.is_number_float() ? Json(value.get<double>()) : value;
}

void Settings::OverrideFromFile(const std::string& path) { OverrideFromJson(ReadJsonFile(path), path); }

void Settings::OverrideFromJson(const Json& overrides, const std::string& source) {
    if (!overrides.is_object()) throw SettingsError(source + ": expected a JSON object of settings");
    for (auto& [key, value] : overrides.items()) Set(key, value, source);
}

void Settings::Override(const std::string& keyEqualsValue) {
    const std::string source = "--setting " + keyEqualsValue;
    auto eq = keyEqualsValue.find('=');
    if (eq == std::string::npos || eq == 0) throw SettingsError(source + ": expected KEY=VALUE");
    std::string key = keyEqualsValue.substr(0, eq);
    std::string text = keyEqualsValue.substr(eq + 1);
    if (!values_.contains(key)) throw SettingsError(source + ": unknown setting '" + key + "'");
    const Json& def = values_[key];
    auto bad = [&]() -> SettingsError {
        return SettingsError(source + ": setting '" + key + "': expected " + KindName(def) + ", got \"" + text + "\"");
    };
    if (def.is_string()) return Set(key, text, source);
    if (def.is_boolean()) {
        if (text != "true" && text != "false") throw bad();
        return Set(key, text == "true", source);
    }
    if (text.empty() || std::isspace(static_cast<unsigned char>(text[0]))) throw bad();
    char* end = nullptr;
    errno = 0;
    if (def.is_number_integer()) {
        long long n = std::strtoll(text.c_str(), &end, 10);
        if (errno || *end) throw bad();
        return Set(key, static_cast<int64_t>(n), source);
    }
    double d = std::strtod(text.c_str(), &end);
    if (errno || *end || !std::isfinite(d)) throw bad();
    Set(key, d, source);
}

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

std::string DefaultSettingsOverrideFile() {
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg)
        return (fs::path(xdg) / "vantrel" / "settings.json").string();
    if (const char* home = std::getenv("HOME"); home && *home)
        return (fs::path(home) / ".config" / "vantrel" / "settings.json").string();
    return {};
}

Settings LoadSettings(const std::string& contentDir, const std::string& overrideFile,
                      const std::vector<std::string>& overrides) {
    std::error_code ec;
    fs::path own = fs::path(contentDir) / "settings.json";
    Settings s = Settings::FromFile(fs::exists(own, ec) ? own.string()
                                                        : (fs::path(VANTREL_CONTENT_DIR) / "settings.json").string());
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
    if (!(c.textScale >= 0.5f && c.textScale <= 3.0f))
        throw SettingsError("setting 'comfort.textScale': expected a factor from 0.5 to 3");
    return c;
}

}  // namespace vt::platform
