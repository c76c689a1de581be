// The settings files and --setting: the input is read as the override file
// over the game's defaults, as a defaults file of its own, and line by line
// as KEY=VALUE. Each is taken or refused with a message naming its source.

#include <cstdlib>
#include <sstream>

#include "fuzz/fuzz_support.h"
#include "platform/settings.h"

namespace {

using vt::platform::Settings;
using vt::platform::SettingsError;

void ExpectNamed(const SettingsError& e, const std::string& source) {
    if (std::string(e.what()).rfind(source, 0) != 0) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const Settings game = vt::platform::LoadSettings(VANTREL_CONTENT_DIR, "", {});
    const std::string path = vt::fuzz::ScratchDir() + "/settings.json";
    vt::fuzz::WriteFile(path, data, size);
    try {
        Settings s = game;
        s.OverrideFromFile(path);
        s.CheckGameSettings("overridden");  // an override never changes a key's type
    } catch (const SettingsError& e) {
        ExpectNamed(e, path);
    }
    try {
        Settings s = Settings::FromFile(path);
        s.CheckGameSettings(path);
    } catch (const SettingsError& e) {
        ExpectNamed(e, path);
    }
    std::istringstream lines(std::string(reinterpret_cast<const char*>(data), size));
    for (std::string line; std::getline(lines, line);) {
        try {
            Settings s = game;
            s.Override(line);
            s.CheckGameSettings("overridden");
        } catch (const SettingsError& e) {
            ExpectNamed(e, "--setting");
        }
    }
    return 0;
}
