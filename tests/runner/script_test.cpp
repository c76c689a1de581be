#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/headless_runner.h"

namespace vt {
namespace {

using K = PlatformEvent::Kind;

TEST(Script, ParsesEveryEventKind) {
    auto events = ParseScript(
        "# a comment line\n"
        "0 set world str world 1\n"
        "0 set level int -3\n"
        "0 delete exit\n"
        "4 press   # trailing comment\n"
        "2 click PlayButton\n"
        "5 op Manager.PlayOperation\n"
        "6 focus-lost\n7 focus-gained\n8 pause\n9 resume\n10 quit\n");
    ASSERT_EQ(events.size(), 11u);
    // sorted by frame, stable within a frame
    EXPECT_EQ(events[0].event.kind, K::StoreSetString);
    EXPECT_EQ(events[0].event.text, "world 1");
    EXPECT_EQ(events[1].event.kind, K::StoreSetInt);
    EXPECT_EQ(events[1].event.number, -3);
    EXPECT_EQ(events[2].event.kind, K::StoreDelete);
    EXPECT_EQ(events[3].frame, 2);
    EXPECT_EQ(events[3].event.kind, K::ControlPress);
    EXPECT_EQ(events[3].event.name, "PlayButton");
    EXPECT_EQ(events[4].event.kind, K::PrimaryPress);
    EXPECT_EQ(events[5].event.name, "Manager.PlayOperation");
    EXPECT_EQ(events[10].event.kind, K::Quit);
}

TEST(Script, BadLinesNameTheLine) {
    const std::string longText = "0 set world str " + std::string(SavedStore::kMaxTextBytes + 1, 'x') + "\n";
    const std::string longKey = "0 set " + std::string(SavedStore::kMaxKeyBytes + 1, 'k') + " int 1\n";
    struct Case {
        std::string script;
        const char* expect;
    } cases[] = {
        {"press\n", ":1: expected a frame number first"},
        {"1 press\n2 jump\n", ":2: unknown event 'jump'"},
        {"3 press now\n", ":1: 'press' takes no argument"},
        {"3 op Manager\n", "'op' takes CLASS.OPERATION"},
        {"3 click\n", "'click' takes one object name"},
        {"3 set level int 1.5\n", "expected a 32-bit integer"},
        {"3 set level int 99999999999\n", "expected a 32-bit integer"},
        {"3 set level float 1\n", "'set' takes KEY int N or KEY str TEXT"},
        {"0 press\n", "frame 0 takes only store writes"},
        {"-1 press\n", "expected a frame number first"},
        {"12\n", "missing event"},
        {longText, ":1: the store keeps keys of at most 1024 bytes and texts of at most 65536 bytes"},
        {longKey, ":1: the store keeps keys"},
    };
    for (const Case& c : cases) {
        try {
            ParseScript(c.script, "s");
            ADD_FAILURE() << "accepted: " << c.script;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.expect), std::string::npos) << e.what();
        }
    }
}

}  // namespace
}  // namespace vt
