/*
 * Runs addresses through OpenAddress and checks both its answer and the last event in the engine's
 * log: "openAddress" when accepted, "log" when refused. The match is stricter than that of
 * IsWebAddress, as a scheme in capitals is refused here.
 */
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "platform/open_address.h"

namespace {

TEST(OpenAddress, OnlyPlainWebAddressesAreOpened) {
    struct Case {
        const char* address;
        bool opened;
    } cases[] = {
        {"https://freesound.org/people/someone/", true},
        {"http://example.org", true},
        {"https://", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"ftp://example.org", false},
        {"https://example.org/a b", false},
        {"https://example.org/\n--option", false},
        {"", false},
        {"HTTPS://example.org", false},
    };
    // OpenAddress is not handed an engine, yet its events are read from this one, so it is created
    // before the first call.
    vt::Engine engine;
    for (const Case& c : cases) {
        EXPECT_EQ(platform::OpenAddress(c.address), c.opened) << c.address;
        const auto& last = engine.events().events().back();
        EXPECT_EQ(last["type"], c.opened ? "openAddress" : "log") << c.address;
    }
}

}  // namespace
