// The dump and the events are UTF-8 JSON even when a saved value is not
// UTF-8 text (a save written by something else): its bad bytes are written
// as U+FFFD and the run ends normally.

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/saved_store.h"
#include "tests/support/run_game.h"

namespace vt::test {
namespace {

TEST(DumpText, StoredBytesThatAreNotUtf8AreReplacedInTheDump) {
    std::string dataDir = MakeTempDir("vantrel-data");
    {
        SavedStore store(dataDir + "/save.db");
        store.SetString("world", "\xff\xfe");
        store.SetString("note\xc3", "ok");
        store.Flush();
    }
    RunOptions options;
    options.frames = 3;
    options.dataDir = dataDir;
    GameRun run = RunGame("", options);
    ASSERT_EQ(run.exitCode, 0) << run.errorOutput;
    const std::string replacement = "\xef\xbf\xbd";
    EXPECT_EQ(run.dump["store"]["world"]["value"], replacement + replacement);
    EXPECT_EQ(run.dump["store"]["note" + replacement]["value"], "ok");
    EXPECT_FALSE(run.events.empty());
    std::filesystem::remove_all(dataDir);
}

}  // namespace
}  // namespace vt::test
