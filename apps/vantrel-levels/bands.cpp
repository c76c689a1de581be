/*
 * Turns the JSON file of difficulty bands into a map keyed by world and zero-based level, and
 * answers lookups in it. Reading is all or nothing: the first thing wrong throws with the file's
 * path, and with a place such as "world1[3]" when one entry is to blame, so a caller never holds a
 * half-filled table. Find hands out pointers into that map, so they must not outlive it.
 */
#include "apps/vantrel-levels/bands.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

namespace vt::levels {

Bands Bands::Read(const std::string& path) {
    auto fail = [&path](const std::string& why) { throw std::runtime_error("bands file " + path + ": " + why); };
    std::ifstream in(path);
    if (!in) fail("cannot be read");
    std::stringstream text;
    text << in.rdbuf();
    // The last argument turns nlohmann's parse exceptions off, so a syntax error comes back as a
    // discarded value and is reported through fail like the rest.
    nlohmann::json doc = nlohmann::json::parse(text.str(), nullptr, false);
    if (doc.is_discarded()) fail("is not valid JSON");
    if (!doc.is_object()) fail("expected an object with \"world1\" and \"world2\"");
    Bands bands;
    bands.path_ = path;
    for (auto& [key, list] : doc.items()) {
        int world = key == "world1" ? 1 : key == "world2" ? 2 : 0;
        if (!world) fail("unknown field '" + key + "' (expected world1 and world2)");
        if (!list.is_array()) fail("'" + key + "': expected a list of bands");
        const int levels = world == 1 ? 30 : 20;
        for (size_t i = 0; i < list.size(); ++i) {
            const nlohmann::json& b = list[i];
            std::string where = key + "[" + std::to_string(i) + "]";
            if (!b.is_object() || !b.contains("level") || !b["level"].is_number_integer() || !b.contains("min") ||
                !b["min"].is_number() || !b.contains("max") || !b["max"].is_number())
                fail(where + ": expected {\"level\": N, \"min\": PERCENT, \"max\": PERCENT}");
            int level = b["level"].get<int>();
            double min = b["min"].get<double>(), max = b["max"].get<double>();
            if (level < 1 || level > levels)
                fail(where + ": level " + std::to_string(level) + " is outside 1-" + std::to_string(levels));
            if (min < 0 || max > 100 || min > max) fail(where + ": expected 0 <= min <= max <= 100");
            std::string enters;
            if (b.contains("enters")) {
                if (!b["enters"].is_string() || b["enters"].get<std::string>().empty())
                    fail(where + ": \"enters\" names what enters at this level (a non-empty text)");
                enters = b["enters"].get<std::string>();
            }
            // The file counts levels from 1 and the map from 0, so level 4 of world1 is stored
            // under (1, 3), matching the key Find builds. emplace leaves an existing key alone and
            // returns false, which is how a second band is caught.
            if (!bands.bands_.emplace(std::make_pair(world, level - 1), Band{min, max, enters}).second)
                fail(where + ": level " + std::to_string(level) + " has a band already");
        }
    }
    return bands;
}

const Band* Bands::Find(const LevelId& level) const {
    auto it = bands_.find({level.world, level.index});
    return it == bands_.end() ? nullptr : &it->second;
}

}  // namespace vt::levels
