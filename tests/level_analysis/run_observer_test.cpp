// How the analyser reads a run's events: when it is decided, when it is
// complete, and what it names as the killer.

#include <gtest/gtest.h>

#include "apps/vantrel-levels/run_observer.h"

namespace vt::levels {
namespace {

using nlohmann::json;

json State(int frame, const char* value) { return {{"frame", frame}, {"type", "gameState"}, {"value", value}}; }
// The phase defaults to the first frame of a touch; the cases pass "stay" for a touch that goes
// on.
json Contact(int frame, const char* tag, const char* object, const char* phase = "begin") {
    return {{"frame", frame}, {"type", "contact"}, {"tag", tag}, {"phase", phase}, {"object", object}};
}
json Side(int frame, const char* volume, const char* object) {
    return {{"frame", frame}, {"type", "sideHit"}, {"volume", volume}, {"object", object}};
}
json Death(int frame, const char* variant, bool bumper = false) {
    return {{"frame", frame}, {"type", "death"}, {"variant", variant}, {"bumper", bumper}};
}

// One stream of events and what the observer should make of it. Empty strings and an end frame of
// 0 stand for values not filled in.
struct Case {
    const char* name;
    std::vector<json> events;
    Outcome outcome;
    int endFrame;
    const char* killedBy;
    const char* hitOn;
    const char* variant;
    // A win is complete at the finish, a loss only once the death event has come. Until then the
    // end frame stays 0 and the variant empty.
    bool complete;
};

// The order of events matters in these cases. With a trap door at 210, game over in the same frame
// and an obstacle at 212, the trap door is the killer; the key touched at 200 is passed over as
// harmless. After a finish at 800, the game over and death at 801 change nothing.
TEST(RunObserver, ReadsOutcomeAndKiller) {
    const std::vector<Case> cases = {
        {"a finish", {State(1, "Play"), Contact(50, "road", "road", "stay"), State(900, "Finish")},
         Outcome::Win, 900, "", "", "", true},
        {"a hit waits for the death the character plays",
         {State(1, "Play"), Contact(400, "obstacle", "h1"), State(400, "GameOver")},
         Outcome::Death, 0, "h1", "player", "", false},
        {"the death event completes it",
         {Contact(400, "obstacle", "h1"), State(400, "GameOver"), Death(403, "fall")},
         Outcome::Death, 403, "h1", "player", "fall", true},
        {"a side volume's hit names the obstacle",
         {Side(300, "playersideleft", "s2"), State(300, "GameOver"), Contact(301, "obstacle", "s2", "stay"),
          Death(302, "sideleft")},
         Outcome::Death, 302, "s2", "playersideleft", "sideleft", true},
        {"the first lethal touch killed, not a later one",
         {Contact(200, "key", "k1"), Contact(210, "trapdoor", "t1"), State(210, "GameOver"),
          Contact(212, "obstacle", "w1"), Death(213, "trapdoor")},
         Outcome::Death, 213, "t1", "player", "trapdoor", true},
        {"a launched character's landing is the bumper's",
         {Contact(100, "bumper", "b1"), Contact(160, "road", "road", "stay"), State(160, "GameOver"),
          Death(161, "fall", true)},
         Outcome::Death, 161, "b1", "player", "fall", true},
        {"a finish in the frame of a hit counts as won",
         {Contact(800, "obstacle", "h3"), State(800, "Finish"), State(801, "GameOver"), Death(801, "fall")},
         Outcome::Win, 800, "", "", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The observer writes its findings into this result, so each case needs a fresh one that
        // outlives the observer.
        RunResult r;
        RunObserver observer(r);
        for (const json& e : c.events) observer.See(e);
        // With a std::string on one side the names are compared as text, and a mismatch prints
        // them readably.
        EXPECT_EQ(std::string(OutcomeName(r.outcome)), OutcomeName(c.outcome));
        EXPECT_EQ(r.endFrame, c.endFrame);
        EXPECT_EQ(r.killedBy, c.killedBy);
        EXPECT_EQ(r.hitOn, c.hitOn);
        EXPECT_EQ(r.deathVariant, c.variant);
        EXPECT_EQ(observer.complete(), c.complete);
        // Holds for the incomplete case as well: the game over decides a run before its death
        // event completes it.
        EXPECT_TRUE(observer.decided());
    }
}

// Neither the start of play nor a coin decides anything, and a harmless touch must not be left
// behind as the killer.
TEST(RunObserver, AnUndecidedRunIsNeitherWonNorLost) {
    RunResult r;
    RunObserver observer(r);
    observer.See(State(1, "Play"));
    observer.See(Contact(20, "coin", "c1"));
    EXPECT_FALSE(observer.decided());
    EXPECT_FALSE(observer.complete());
    EXPECT_TRUE(r.killedBy.empty());
}

}  // namespace
}  // namespace vt::levels
