// --check: the bands file and the rules every level is held to, on levels
// built to break them.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "apps/vantrel-levels/bands.h"
#include "tests/level_analysis/levels_tool.h"
#include "tests/support/content_fixture.h"
#include "tests/support/run_game.h"

namespace vt::test {
namespace {

using nlohmann::json;

// Gives each caller its own file to name with --bands or hand to Bands::Read. The ofstream is a
// temporary, destroyed at the end of its statement, so the text is flushed and the file closed
// before the path is returned and read.
std::string WriteBands(const std::string& text) {
    std::string path = MakeTempDir("vantrel-bands") + "/bands.json";
    std::ofstream(path) << text;
    return path;
}

TEST(Bands, ABadFileIsAnErrorNamingItAndWhatIsWrong) {
    struct Case {
        const char* text;
        const char* why;
    };
    // Each why is only a fragment of the expected message; the file's path is checked separately
    // for every case. Positions in a message count entries from 0, while levels count from 1: the
    // second entry for level 2 is reported as world1[1].
    const std::vector<Case> cases = {
        {"{\"world1\": [", "is not valid JSON"},
        {"[1, 2]", "expected an object"},
        {"{\"world3\": []}", "unknown field 'world3'"},
        {"{\"world1\": {\"level\": 1}}", "'world1': expected a list"},
        {"{\"world1\": [{\"level\": 1, \"min\": 10}]}", "world1[0]: expected {\"level\""},
        {"{\"world2\": [{\"level\": 21, \"min\": 0, \"max\": 10}]}", "world2[0]: level 21 is outside 1-20"},
        {"{\"world1\": [{\"level\": 2, \"min\": 60, \"max\": 40}]}", "world1[0]: expected 0 <= min <= max <= 100"},
        {"{\"world1\": [{\"level\": 2, \"min\": 0, \"max\": 140}]}", "expected 0 <= min <= max <= 100"},
        {"{\"world1\": [{\"level\": 2, \"min\": 0, \"max\": 40}, {\"level\": 2, \"min\": 0, \"max\": 50}]}",
         "world1[1]: level 2 has a band already"},
        {"{\"world1\": [{\"level\": 2, \"min\": 0, \"max\": 40, \"enters\": 3}]}",
         "world1[0]: \"enters\" names what enters at this level"},
        {"{\"world1\": [{\"level\": 2, \"min\": 0, \"max\": 40, \"enters\": \"\"}]}", "\"enters\" names"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string path = WriteBands(c.text);
        // A Read that succeeds falls through to ADD_FAILURE, which records the failure but lets
        // the remaining cases run. Only std::runtime_error is caught, so an exception of an
        // unrelated type ends the whole test as a failure.
        try {
            levels::Bands::Read(path);
            ADD_FAILURE() << "read without an error";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find("bands file " + path), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.why), std::string::npos) << e.what();
        }
    }
    // A missing file throws the same type as a malformed one, so a caller needs one handler for
    // both.
    EXPECT_THROW(levels::Bands::Read("/nonexistent/bands.json"), std::runtime_error);
}

// Find takes the world from 1 but the level from 0, unlike the file: level 20 of world 2 is looked
// up as {2, 19}. A level without an entry gives a null pointer, so each lookup is asserted before
// its fields are read. An absent "enters" reads as an empty string.
TEST(Bands, GiveEachLevelItsOwn) {
    auto bands = levels::Bands::Read(WriteBands(
        R"({"world1": [{"level": 1, "min": 80, "max": 100}],
            "world2": [{"level": 20, "min": 5, "max": 10, "enters": "saws"}]})"));
    ASSERT_NE(bands.Find({1, 0}), nullptr);
    EXPECT_EQ(bands.Find({1, 0})->min, 80);
    EXPECT_EQ(bands.Find({1, 0})->enters, "");
    ASSERT_NE(bands.Find({2, 19}), nullptr);
    EXPECT_EQ(bands.Find({2, 19})->max, 10);
    EXPECT_EQ(bands.Find({2, 19})->enters, "saws");
    EXPECT_EQ(bands.Find({1, 1}), nullptr);
}

// World 1's first level holds a wall beside the road, which can never kill,
// and nothing else: every press wins, out of its band.
class CheckOnAFixtureLevel : public ::testing::Test {
protected:
    void SetUp() override {
        // The name is what the check prints and what the report uses as a key, so the expectations
        // below depend on it being "wall".
        json wall = Volume("obstacle", {9, 1, 20}, {1, 2, 1}, {{{"type", "Obstacle"}}});
        wall["name"] = "wall";
        content.SetLevel("w1_level01", {wall});
    }
    ContentCopy content;
};

// The sweep from 1 to 9 in steps of 4 presses at 1, 5 and 9, which gives three runs. All three
// win, so the rate is 100 % against a band that ends at 50 %, and the wall has no deaths. Both
// findings must appear in one output: the first must not hide the second.
TEST_F(CheckOnAFixtureLevel, NamesTheLevelTheBandAndTheObstacle) {
    std::string bands = WriteBands(R"({"world1": [{"level": 1, "min": 0, "max": 50}]})");
    auto run = RunLevels({"--content", content.dir, "--levels", "w1:1", "--first", "1", "--last", "9", "--step", "4",
                          "--check", "--bands", bands, "--jobs", "2"});
    // Exit code 1 means that the check ran and found something; code 2, used further down, means
    // that it could not start from its input.
    EXPECT_EQ(run.exitCode, 1) << run.output << run.errorOutput;
    EXPECT_NE(run.output.find("w1-01: 100 % of press moments win (seed 1), outside its band 0-50 %"), std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("w1-01: obstacle 'wall' never kills"), std::string::npos) << run.output;
    // The report is indexed from here on, so the test stops if none was parsed.
    ASSERT_TRUE(run.report.is_object()) << run.errorOutput;
    EXPECT_EQ(run.report["framing"], true) << "--check measures the framing too";
    const json& level = run.report["levels"][0];
    EXPECT_TRUE(level.contains("framing"));
    EXPECT_EQ(level["obstacles"], json::array({"wall"}));
    // An obstacle without deaths still needs its entry with 0. The level is a const reference, and
    // operator[] on const json cannot add a missing key.
    EXPECT_EQ(level["deathsByObstacle"]["wall"], 0);
    EXPECT_EQ(level["runs"].size(), 3u);
    EXPECT_FALSE(level["failures"].empty());
    for (const char* file : {"report.md", "report.png"})
        EXPECT_TRUE(std::filesystem::exists(run.out + "/" + file)) << file;
}

TEST_F(CheckOnAFixtureLevel, NamesAKeyThatDecidesNothing) {
    // a key beside the road, never touched
    json wall = Volume("obstacle", {9, 1, 20}, {1, 2, 1}, {{{"type", "Obstacle"}}});
    wall["name"] = "wall";
    json key = Volume("key", {-9, 1, 24});
    key["name"] = "spare";
    // SetUp has already set this level with the wall alone, so the new list names the wall again
    // beside the key.
    content.SetLevel("w1_level01", {wall, key});
    // A band of 0 to 100 admits every possible rate, so no finding here can come from the band.
    std::string bands = WriteBands(R"({"world1": [{"level": 1, "min": 0, "max": 100}]})");
    auto run = RunLevels({"--content", content.dir, "--levels", "w1:1", "--first", "1", "--last", "9", "--step", "4",
                          "--check", "--bands", bands, "--jobs", "2"});
    // Exit code 1 alone does not prove the finding about the key, because the wall that never
    // kills is enough to cause it. The message and the whatIf entry below are the real evidence.
    EXPECT_EQ(run.exitCode, 1) << run.output << run.errorOutput;
    EXPECT_NE(run.output.find("w1-01: without its keys no outcome changes (1 press moments)"), std::string::npos)
        << run.output;
    ASSERT_TRUE(run.report.is_object()) << run.errorOutput;
    EXPECT_EQ(run.report["levels"][0]["whatIf"], (json::array({{{"without", "key"}, {"compared", 1}, {"changed", 0}}})));
}

// Tells two cases apart. A bands file that cannot be read stops the tool with 2, whereas a
// readable file that lacks the level lets the check run and fail with 1.
TEST_F(CheckOnAFixtureLevel, WithoutItsBandsFileStopsNamingIt) {
    auto run = RunLevels({"--content", content.dir, "--levels", "w1:1", "--last", "2", "--check", "--bands",
                          "/nonexistent/bands.json"});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.errorOutput.find("bands file /nonexistent/bands.json: cannot be read"), std::string::npos)
        << run.errorOutput;
    auto unbanded = RunLevels({"--content", content.dir, "--levels", "w1:1", "--last", "2", "--check", "--bands",
                               WriteBands(R"({"world2": []})")});
    EXPECT_EQ(unbanded.exitCode, 1);
    EXPECT_NE(unbanded.output.find("w1-01: the bands file gives it no band"), std::string::npos) << unbanded.output;
}

// No --bands is passed, so the band in the report can only come from the bands.json written into
// the content's levels folder.
TEST_F(CheckOnAFixtureLevel, ReadsTheBandsBesideTheLevels) {
    std::ofstream(content.dir + "/levels/bands.json") << R"({"world1": [{"level": 1, "min": 90, "max": 100}]})";
    auto run = RunLevels({"--content", content.dir, "--levels", "w1:1", "--last", "2", "--check"});
    // Only code 2 is ruled out, since the level's harmless wall can still make the check itself
    // end with 1.
    EXPECT_NE(run.exitCode, 2) << "the content and its bands load: " << run.errorOutput;
    ASSERT_TRUE(run.report.is_object()) << run.errorOutput;
    // The outer parentheses are needed: the preprocessor does not treat braces as grouping and
    // would split the macro's arguments at the commas inside them.
    EXPECT_EQ(run.report["levels"][0]["band"], (json{{"min", 90}, {"max", 100}}));
}

}  // namespace
}  // namespace vt::test
