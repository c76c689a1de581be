// The runner streams events to their file as they happen and keeps none in
// memory, so a long run's memory stays flat; the file still holds every
// event from the first scene load on.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "engine/headless_runner.h"
#include "tests/support/run_game.h"

namespace {

// The run is played in-process so that a render hook can look inside the engine: on each frame it
// reads how many events the log still holds and keeps the largest number, so events piling up at
// any rendered frame would show even if they were dropped before the end.
TEST(EventStream, TheRunnerKeepsNoEventInMemory) {
    std::string dir = vt::test::MakeTempDir();
    std::string script = dir + "/script.txt";
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the runner opens the script.
    std::ofstream(script) << "0 set homescreen str homescreen\n0 set gameplaystart str gameplaystart\n"
                             "0 set tutorial str tutorial\n30 press\n";
    vt::RunnerOptions options;
    options.dataDir = dir + "/data";
    options.scriptPath = script;
    options.frames = 900;
    options.eventsPath = dir + "/events.jsonl";
    size_t mostKept = 0;
    int frames = 0;
    int status = vt::RunHeadless(options, [&](vt::Engine& engine) {
        engine.onRender = [&engine, &mostKept, &frames] {
            ++frames;
            mostKept = std::max(mostKept, engine.events().events().size());
        };
    });
    ASSERT_EQ(status, 0);
    EXPECT_EQ(frames, 900);
    EXPECT_EQ(mostKept, 0u) << "events are kept in memory as the run goes";

    std::ifstream in(options.eventsPath);
    std::vector<nlohmann::json> events;
    for (std::string line; std::getline(in, line);) events.push_back(nlohmann::json::parse(line));
    ASSERT_GT(events.size(), 20u);
    EXPECT_EQ(events.front()["frame"], 0) << "the events before frame 1 reach the file too";
    EXPECT_TRUE(std::any_of(events.begin(), events.end(), [](const auto& e) { return e["type"] == "sceneLoad"; }));
    EXPECT_EQ(events.back()["frame"].get<int>() > 30, true);
    std::filesystem::remove_all(dir);
}

// Follows one log through its three states. With no sink set yet, "a" and "b" are kept; StreamTo
// hands both over in order and empties the log; "c" then goes straight to the sink.
TEST(EventStream, StreamingSendsTheKeptEventsFirstAndKeepsNoneAfter) {
    vt::EventLog log;
    log.Emit("a");
    log.Emit("b", {{"x", 1}});
    ASSERT_EQ(log.events().size(), 2u);
    std::vector<std::string> seen;
    log.StreamTo([&seen](const nlohmann::json& e) { seen.push_back(e["type"]); });
    log.Emit("c");
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_TRUE(log.events().empty());
    // A null sink does not bring back the keeping of a new log: "d" is dropped, so the sink's list
    // stays at 3.
    log.StreamTo(nullptr);
    log.Emit("d");
    EXPECT_EQ(seen.size(), 3u);
    EXPECT_TRUE(log.events().empty()) << "with no sink, events go nowhere";
}

}  // namespace
