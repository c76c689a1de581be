/*
 * Keeps one demo moment as a small JSON file and turns it into the script that plays it.
 * ReadDemoMoment starts from the struct's defaults and overwrites only the fields the file has, so
 * a partial file is valid. DemoScript writes one command per line, each led by its frame number.
 */
#include "engine/demo_moment.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

namespace vt {

std::string DemoMomentPath(const std::string& contentDir) {
    return (std::filesystem::path(contentDir) / "demo.json").string();
}

DemoMoment ReadDemoMoment(const std::string& contentDir) {
    const std::string path = DemoMomentPath(contentDir);
    DemoMoment m;
    std::ifstream in(path);
    if (!in) return m;
    std::stringstream text;
    text << in.rdbuf();
    auto fail = [&path](const std::string& why) { throw std::runtime_error(path + ": " + why); };
    // Parsing without exceptions gives a discarded value on bad JSON, so syntax errors also leave
    // through fail with the path in front.
    nlohmann::json j = nlohmann::json::parse(text.str(), nullptr, false);
    if (j.is_discarded() || !j.is_object()) fail("expected a JSON object with world, level, playFrame and pressFrame");
    auto field = [&](const char* name, int& into, int min, int max) {
        auto it = j.find(name);
        if (it == j.end()) return;
        // Compared as long long before narrowing to int: 3000000000 is refused here, not wrapped
        // into range.
        if (!it->is_number_integer() || it->get<long long>() < min || it->get<long long>() > max)
            fail("field '" + std::string(name) + "': expected a whole number from " + std::to_string(min) + " to " +
                 std::to_string(max));
        into = it->get<int>();
    };
    for (auto& [key, value] : j.items())
        if (key != "world" && key != "level" && key != "playFrame" && key != "pressFrame")
            fail("field '" + key + "': unknown field (expected world, level, playFrame, pressFrame)");
    field("world", m.world, 1, 2);
    // Needs world already read, since it sets the limit: level 25 passes in world 1 and fails in
    // world 2.
    field("level", m.level, 1, m.world == 1 ? 30 : 20);
    field("playFrame", m.playFrame, 1, 100000);
    field("pressFrame", m.pressFrame, 1, 1000000);
    // Defaults count too: a file with only playFrame 80 fails against the default pressFrame of
    // 75.
    if (m.pressFrame <= m.playFrame) fail("field 'pressFrame': expected a frame after playFrame");
    return m;
}

void WriteDemoMoment(const std::string& path, const DemoMoment& m) {
    nlohmann::json j = {{"world", m.world}, {"level", m.level}, {"playFrame", m.playFrame}, {"pressFrame", m.pressFrame}};
    std::ofstream out(path, std::ios::trunc);
    if (!(out << j.dump(2) << "\n")) throw std::runtime_error("cannot write " + path);
}

std::string DemoScript(const DemoMoment& m) {
    std::ostringstream s;
    s << "0 set personalizedads str personalizedads\n";
    if (m.world != 1 || m.level != 1) {
        s << "0 set world str world" << m.world << "\n";
        // The saved level counts from 0, so level 5 is written as 4.
        s << "0 set " << (m.world == 1 ? "level" : "level2") << " int " << m.level - 1 << "\n";
    }
    s << m.playFrame << " op Manager.PlayOperation\n";
    if (m.pressFrame > 0) s << m.pressFrame << " press\n";
    return s.str();
}

}  // namespace vt
