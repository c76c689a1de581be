#pragma once
// Plays the real game headless in a child process (the `vantrel` binary),
// so every run starts with fresh process-wide state, and reads back its dump
// and events.
//
//   auto run = vt::test::RunGame("1 click PlayButton\n30 press\n", {.frames = 300});
//   EXPECT_EQ(run.dump["manager"]["gameState"], "Play");

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace vt::test {

struct RunOptions {
    int frames = 600;
    std::optional<unsigned long> seed = 1;  // none: no --seed (a script's seed line holds)
    // Reuse a data directory to play on with the same saved state; empty: a
    // fresh temporary one (kept in GameRun::dataDir for the next run).
    std::string dataDir;
    std::string contentDir;  // empty: the game's own content
    std::vector<std::string> extraArgs;
};

struct GameRun {
    int exitCode = -1;
    nlohmann::json dump;
    std::vector<nlohmann::json> events;
    std::string errorOutput;  // what the game wrote to stderr
    std::string dumpText;     // the dump and events files as written
    std::string eventsText;
    std::string dataDir;

    // Events of one type, in order.
    std::vector<nlohmann::json> Events(const std::string& type) const;
    // The first event of `type` whose fields include `match`, or null.
    nlohmann::json FirstEvent(const std::string& type, const nlohmann::json& match = nlohmann::json::object()) const;
};

GameRun RunGame(const std::string& script, const RunOptions& options = {});

// A fresh empty directory under the system's temporary folder.
std::string MakeTempDir(const std::string& prefix = "vantrel-test");

// What a shell command writes to its standard output; its wait status in *status.
std::string CommandOutput(const std::string& command, int* status);

}  // namespace vt::test
