/*
 * Checks how ParseScript turns script text into a list of ScriptEvents, and how it refuses text it
 * cannot use. Good scripts are read back by index, which relies on the result being ordered by
 * frame and, within a frame, by place in the text. Game input sits in the nested platform event,
 * while seeds, settings, frame times and screen sizes have kinds and fields of their own. Bad
 * scripts must throw a std::runtime_error whose message gives the source name, the line and the
 * reason.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/headless_runner.h"

namespace vt {
namespace {

using K = PlatformEvent::Kind;

// The press of frame 4 is written before the click of frame 2 on purpose: the click must come out
// at index 3 and the press at index 4, while the three writes of frame 0 keep the order they were
// written in.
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
    // The text of a "str" write runs to the end of the line, so the space in "world 1" belongs to
    // the value.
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

// The input is already in frame order, so indexes match lines here. The click flag is what tells a
// lone "down" from a "click", though both give a ControlPress.
TEST(Script, ParsesTheLinesARecordingAdds) {
    auto events = ParseScript(
        "0 seed 12345678901\n"
        "0 setting ads.fillRate=0.5\n"
        "1 dt 0.0171\n"
        "1 screen 720x1280\n"
        "3 down PlayButton\n"
        "4 up PlayButton\n"
        "5 up-away MuteButton\n"
        "6 dt 4e-04\n");
    ASSERT_EQ(events.size(), 8u);
    EXPECT_EQ(events[0].kind, ScriptEvent::Kind::Seed);
    // This seed is above 4294967295, so it would be cut if it went through 32 bits.
    EXPECT_EQ(events[0].seed, 12345678901u);
    EXPECT_EQ(events[1].kind, ScriptEvent::Kind::Setting);
    EXPECT_EQ(events[1].setting, "ads.fillRate=0.5");
    EXPECT_EQ(events[2].kind, ScriptEvent::Kind::FrameTime);
    // Compared exactly: the parsed number must be the very double the compiler makes of the
    // literal, or a replayed frame would last a slightly different time.
    EXPECT_EQ(events[2].seconds, 0.0171);
    EXPECT_EQ(events[3].kind, ScriptEvent::Kind::ScreenSize);
    EXPECT_EQ(events[3].width, 720);
    EXPECT_EQ(events[3].height, 1280);
    EXPECT_EQ(events[4].event.kind, K::ControlPress);
    EXPECT_FALSE(events[4].click) << "a 'down' is released by its own 'up'";
    EXPECT_EQ(events[5].event.kind, K::ControlRelease);
    EXPECT_EQ(events[6].event.kind, K::ControlCancel);
    EXPECT_EQ(events[6].event.name, "MuteButton");
    // Exponent form must be read too: 4e-04 is 0.0004.
    EXPECT_EQ(events[7].seconds, 0.0004);
    // ScriptSettings picks the settings out of the parsed events, so the other seven entries must
    // leave no trace in its result.
    EXPECT_EQ(ScriptSettings(events), std::vector<std::string>{"ads.fillRate=0.5"});
}

// Words part at any white space, lines at line breaks; the last line needs none.
TEST(Script, WordsAndLinesPartAtWhiteSpaceAndBreaks) {
    auto events = ParseScript("1\tclick\t PlayButton \r\n\n\f2\vpress\n3 op  Manager.PlayOperation\t# note\n4 down X");
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].line, 1);
    EXPECT_EQ(events[0].event.name, "PlayButton");
    EXPECT_EQ(events[1].frame, 2);
    EXPECT_EQ(events[1].line, 3);
    EXPECT_EQ(events[1].event.kind, K::PrimaryPress);
    EXPECT_EQ(events[2].event.name, "Manager.PlayOperation");
    EXPECT_EQ(events[3].line, 5);
    EXPECT_EQ(events[3].event.name, "X");
}

// Each case pairs a script with a piece of the message it must cause. Pieces that begin with ":N:"
// also pin the line number; the others check the reason alone.
TEST(Script, BadLinesNameTheLine) {
    // One byte over the store's limit, the smallest text that must be refused; the key below is
    // built the same way.
    const std::string longText = "0 set world str " + std::string(SavedStore::kMaxTextBytes + 1, 'x') + "\n";
    const std::string longKey = "0 set " + std::string(SavedStore::kMaxKeyBytes + 1, 'k') + " int 1\n";
    struct Case {
        std::string script;
        const char* expect;
    } cases[] = {
        {"press\n", ":1: expected a frame number first"},
        {"1 press\n2 jump\n", ":2: unknown event 'jump'"},
        {"1 press\n\n\n4 jump", ":4: unknown event 'jump'"},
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
        {"1 press\n0 set world str \xff\xfe\n", "s:2: the line is not UTF-8 text"},
        {"1 click Play\xc3\n", "s:1: the line is not UTF-8 text"},
        {"3 dt -0.01\n", "'dt' takes the frame's real duration in seconds"},
        {"3 dt fast\n", "'dt' takes the frame's real duration in seconds"},
        {"3 dt 0.02s\n", "'dt' takes the frame's real duration in seconds"},
        {"3 screen 540\n", "'screen' takes WIDTHxHEIGHT"},
        {"3 screen 0x960\n", "'screen' takes WIDTHxHEIGHT"},
        {"3 seed 4\n", "'seed' is given at frame 0"},
        {"0 seed -4\n", "'seed' takes a whole number"},
        {"0 setting =1\n", "'setting' takes KEY=VALUE"},
        {"3 setting a=1\n", "'setting' is given at frame 0"},
        {"3 down\n", "'down' takes one object name"},
        {"3 up-away A B\n", "'up-away' takes one object name"},
    };
    // ADD_FAILURE does not leave the loop, so one accepted script does not hide the cases after
    // it.
    for (const Case& c : cases) {
        try {
            // The second argument is the source name put before the line number, which is why some
            // cases expect "s:1:" or "s:2:".
            ParseScript(c.script, "s");
            ADD_FAILURE() << "accepted: " << c.script;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.expect), std::string::npos) << e.what();
        }
    }
}

}  // namespace
}  // namespace vt
