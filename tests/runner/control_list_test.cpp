// --list-controls: every control of the game, each described, and the
// README's table is what the command prints (so it never goes stale).

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "tests/support/run_game.h"

namespace {

// Both markers must match the README byte for byte. They include their line break, so the text
// between them starts at the table's first character and ends with its last newline.
const char* kStart = "<!-- controls: build/vantrel --list-controls -->\n";
const char* kEnd = "<!-- /controls -->\n";

TEST(ControlList, EveryControlIsDescribedAndTheReadmeShowsTheList) {
    // Starts as a failure, so a status that was never filled in can't pass for success.
    int status = -1;
    std::string table = vt::test::CommandOutput(std::string(VANTREL_BINARY) + " --list-controls", &status);
    ASSERT_EQ(status, 0) << table;
    for (const char* control : {"`PlayButton`", "`RetryButton`", "`ConsentAcceptButton`", "`ButtonToHome`",
                                "`DialogYesButton`", "`AdCloseButton`", "`MuteButton`"})
        EXPECT_NE(table.find(control), std::string::npos) << control << " in\n" << table;
    EXPECT_EQ(table.find("no description yet"), std::string::npos)
        << "a control without a description: add it to apps/vantrel/control_list.cpp\n" << table;

    std::ifstream in(std::string(VANTREL_SOURCE_DIR) + "/README.md");
    std::stringstream ss;
    ss << in.rdbuf();
    std::string readme = ss.str();
    auto a = readme.find(kStart), b = readme.find(kEnd);
    // Both markers have to be found before the cut below, since its arithmetic on npos would be
    // meaningless.
    ASSERT_NE(a, std::string::npos) << "the README has no table of controls";
    ASSERT_NE(b, std::string::npos);
    // The start marker is 49 characters long. With it at 100 and the end marker at 1149, the cut
    // starts at 149 and takes 1000 characters, up to 1148.
    std::string shown = readme.substr(a + std::string(kStart).size(), b - a - std::string(kStart).size());
    EXPECT_EQ(shown, table) << "the README's table of controls is stale: put the output of `build/vantrel "
                               "--list-controls` between its markers";
}

}  // namespace
