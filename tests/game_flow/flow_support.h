#pragma once
// Shared pieces of the game-flow scenarios: store presets for a script, the
// lethal and the empty level, and lookups in a run's events.

#include <string>
#include <utility>
#include <vector>

#include "tests/support/content_fixture.h"
#include "tests/support/run_game.h"

namespace vt::test {

// Lines that write the store before the first scene load.
inline std::string Preset(const std::vector<std::pair<std::string, int>>& ints,
                          const std::vector<std::pair<std::string, std::string>>& texts = {}) {
    std::string s;
    for (const auto& [k, v] : ints) s += "0 set " + k + " int " + std::to_string(v) + "\n";
    for (const auto& [k, v] : texts) s += "0 set " + k + " str " + v + "\n";
    return s;
}

// A block in the middle of the road: every run into it ends.
inline nlohmann::json LethalBlock(float z = 12) { return Volume("obstacle", {0, 1, z}); }

inline bool HasKey(const GameRun& run, const std::string& key) { return run.dump["store"].contains(key); }
inline nlohmann::json Key(const GameRun& run, const std::string& key) {
    return HasKey(run, key) ? run.dump["store"][key]["value"] : nlohmann::json();
}

inline int Frame(const nlohmann::json& event) { return event.is_null() ? -1 : event["frame"].get<int>(); }

inline std::vector<nlohmann::json> Loads(const GameRun& run, const std::string& reason) {
    std::vector<nlohmann::json> out;
    for (const auto& e : run.Events("sceneLoad"))
        if (e["reason"] == reason) out.push_back(e);
    return out;
}

// The frame of the first change of the game state to `state`, or -1.
inline int StateFrame(const GameRun& run, const std::string& state) {
    return Frame(run.FirstEvent("gameState", {{"value", state}}));
}

}  // namespace vt::test
