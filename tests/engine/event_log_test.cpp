// The events of a run: each is its fields with the frame and the type added.

#include <gtest/gtest.h>

#include <string>

#include "engine/engine.h"

namespace vt {
namespace {

using nlohmann::json;

// Emits events through an EventLog and checks the JSON it builds from them, whether the log keeps
// it or hands it to a sink. Frame and type are merged into the given fields, a field of the same
// name takes precedence, and a null value counts as no fields.
TEST(EventLog, AnEventIsItsFieldsWithTheFrameAndTheType) {
    struct Case {
        const char* what;
        json fields;
        json expected;
    } cases[] = {
        {"fields", {{"object", "Run"}, {"loop", true}}, {{"frame", 4}, {"type", "sound"}, {"object", "Run"}, {"loop", true}}},
        {"no fields", json::object(), {{"frame", 4}, {"type", "sound"}}},
        {"nothing at all", json(), {{"frame", 4}, {"type", "sound"}}},
        {"a field named frame wins", {{"frame", 99}, {"clip", "a"}}, {{"frame", 99}, {"type", "sound"}, {"clip", "a"}}},
        {"a field named type wins", {{"type", "other"}}, {{"frame", 4}, {"type", "other"}}},
        {"nested fields stay whole", {{"at", {{"x", 1}, {"y", json::array({2, 3})}}}},
         {{"frame", 4}, {"type", "sound"}, {"at", {{"x", 1}, {"y", json::array({2, 3})}}}}},
    };
    for (const Case& c : cases) {
        EventLog log;
        log.SetFrameSource([] { return uint64_t{4}; });
        log.Emit("sound", c.fields);
        ASSERT_EQ(log.events().size(), 1u) << c.what;
        EXPECT_EQ(log.events()[0], c.expected) << c.what;
        // JSON numbers compare equal across types, so 4 equals 4.0; the dumped text tells them
        // apart.
        EXPECT_EQ(log.events()[0].dump(), c.expected.dump()) << c.what;
    }
    // streamed, the sink sees the same event and none is kept
    EventLog log;
    std::string seen;
    log.StreamTo([&](const json& e) { seen = e.dump(); });
    // This log was given no frame source, so its event carries frame 0.
    log.Emit("gameState", {{"value", "Play"}});
    EXPECT_EQ(seen, R"({"frame":0,"type":"gameState","value":"Play"})");
    EXPECT_TRUE(log.events().empty());
}

}  // namespace
}  // namespace vt
