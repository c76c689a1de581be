// The zone is read once: TZ names the system's zone file when it was unset,
// and a TZ the user set stays as it is.

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "platform/time_zone.h"

namespace vt::platform {
namespace {

TEST(TimeZone, UnsetNamesTheSystemFileAndASetZoneStays) {
    const char* had = std::getenv("TZ");
    std::optional<std::string> saved = had ? std::optional<std::string>(had) : std::nullopt;
    struct Case {
        std::optional<std::string> before;
        std::string after;
    };
    const Case cases[] = {{std::nullopt, ":/etc/localtime"}, {"", ""}, {"XYZ+5", "XYZ+5"}};
    for (const Case& c : cases) {
        if (c.before)
            setenv("TZ", c.before->c_str(), 1);
        else
            unsetenv("TZ");
        ReadTimeZoneOnce();
        const char* now = std::getenv("TZ");
        ASSERT_NE(now, nullptr);
        EXPECT_EQ(now, c.after) << "before: " << c.before.value_or("(unset)");
    }
    // a set zone (a rule, read with no zone file) is the one local time follows
    setenv("TZ", "XYZ+5", 1);
    ReadTimeZoneOnce();
    std::time_t winter = 1767614400;  // 2026-01-05T12:00:00Z
    std::tm tm{};
    localtime_r(&winter, &tm);
    EXPECT_EQ(tm.tm_hour, 7);
    if (saved)
        setenv("TZ", saved->c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

}  // namespace
}  // namespace vt::platform
