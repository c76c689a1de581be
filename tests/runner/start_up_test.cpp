// The start-up: the saved store opens while the content is read.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/support/run_game.h"

namespace vt {
namespace {

namespace fs = std::filesystem;
using test::GameRun;
using test::RunGame;

// Both inputs are broken at once: the scene has an unknown field and the save is not readable.
// Either report could come first if the two jobs wrote their errors as they finished, so the test
// compares the positions of both messages in the error output.
TEST(StartUp, DamagedSaveIsReportedBeforeTheContentErrors) {
    std::string dir = test::MakeTempDir();
    fs::create_directories(dir + "/content/scene");
    fs::create_directories(dir + "/data");
    std::ofstream(dir + "/content/scene/main.json") << R"({"objects": [{"id": "a", "bogus": 1}]})";
    std::ofstream(dir + "/data/save.db") << std::string(4096, 'x');

    GameRun run = RunGame("", {.frames = 1, .dataDir = dir + "/data", .contentDir = dir + "/content"});

    EXPECT_EQ(run.exitCode, 2) << run.errorOutput;
    size_t store = run.errorOutput.find("could not be read");
    size_t content = run.errorOutput.find("main.json: object 'a': field 'bogus': unknown field");
    ASSERT_NE(store, std::string::npos) << run.errorOutput;
    ASSERT_NE(content, std::string::npos) << run.errorOutput;
    EXPECT_LT(store, content) << run.errorOutput;
    // The damaged save must be kept under a new name, and just once. rfind with position 0 matches
    // only at the start of the name, so the sum counts the files that begin with the prefix.
    int setAside = 0;
    for (const auto& e : fs::directory_iterator(dir + "/data"))
        setAside += e.path().filename().string().rfind("save.db.corrupt-", 0) == 0;
    EXPECT_EQ(setAside, 1);
    fs::remove_all(dir);
}

// The second run has an empty script and only the first run's data directory, so the coins and the
// name can reach its dump through the saved file alone.
TEST(StartUp, NextRunStartsFromTheSavedValues) {
    GameRun first = RunGame("0 set coins int 7\n0 set name str Ada\n", {.frames = 2});
    ASSERT_EQ(first.exitCode, 0) << first.errorOutput;
    GameRun next = RunGame("", {.frames = 2, .dataDir = first.dataDir});
    ASSERT_EQ(next.exitCode, 0) << next.errorOutput;
    // The whole entry is compared, so a number that came back as text would fail too.
    EXPECT_EQ(next.dump["store"]["coins"], (nlohmann::json{{"type", "int"}, {"value", 7}}));
    EXPECT_EQ(next.dump["store"]["name"], (nlohmann::json{{"type", "str"}, {"value", "Ada"}}));
    fs::remove_all(first.dataDir);
}

}  // namespace
}  // namespace vt
