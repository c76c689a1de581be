// The reminder plan of every load, the local-notification channel and the
// event alarms past the end of the hour.

#include <cstdlib>
#include <ctime>

#include "tests/services/services_play.h"

namespace vt::test {
namespace {

// Keeps only entries still in the "scheduled" state, in the order List() gives them. The tests
// index into the result, so they depend on that order: soonest delivery first.
std::vector<platform::QueuedNotification> Planned() {
    std::vector<platform::QueuedNotification> out;
    for (auto& n : platform::Notifications().List())
        if (n.state == "scheduled") out.push_back(n);
    return out;
}

TEST(Notifications, EveryLoadReplacesThePreviousLoadsFivePlannedNotifications) {
    ServicesPlay s(Json::object(), PlayingWorld1(0));
    s.play().RunTo(2);
    ASSERT_EQ(Planned().size(), 5u);
    // Three loads in all each plan five notifications. Without the replacement the list would hold
    // 15 here instead of 5.
    for (int reload = 0; reload < 2; ++reload) {
        s.engine().LoadScene("test reload");
        s.play().RunTo(s.play().frame() + 2);
    }
    auto planned = Planned();
    ASSERT_EQ(planned.size(), 5u);
    // Read from the platform's clock, which the settings can fix, and not from the system clock,
    // so the difference from deliverAt is meaningful.
    int64_t now = platform::UnixSeconds(platform::WallClock().Now());
    std::vector<std::string> texts;
    for (auto& n : planned) texts.push_back(n.channel + " | " + n.title + " | " + n.body);
    // The three reminders come first, then the two event alarms. An alarm names the clock's minute
    // plus 2 and plus 3, so 22 and 23 need the default clock to stand in minute 20.
    EXPECT_EQ(texts, (std::vector<std::string>{
                         "reminder_channel1 | We miss you! | You've been away for 30 seconds",
                         "reminder_channel1 | We miss you! | You've been away for 70 seconds",
                         "reminder_channel1 | We miss you! | You've been away for 100 seconds",
                         "game_channel0 | Event is Starting! | It's 22 minutes after the hour",
                         "game_channel0 | Event is Starting! | It's 23 minutes after the hour",
                     }));
    // One second of tolerance, because frames have run between the planning and the reading of the
    // clock.
    EXPECT_NEAR(static_cast<double>(planned[0].deliverAt - now), 30, 1);
    EXPECT_EQ(planned[0].smallIcon, "icon_0");
    EXPECT_EQ(planned[3].smallIcon, "alarm");
    EXPECT_EQ(planned[3].largeIcon, "icon_1");
    // the three channels, in their order
    auto channels = platform::Notifications().Channels("manager");
    ASSERT_EQ(channels.size(), 3u);
    EXPECT_EQ(channels[0].name, "Game Alerts");
    EXPECT_EQ(channels[1].id, "news_channel2");
    EXPECT_EQ(channels[2].description, "Reminder notifications");
    // The settings are searched as text, so this matches the exact spelling without a space,
    // wherever the pair stands.
    EXPECT_NE(channels[2].settings.find("\"privacy\":\"public\""), std::string::npos);
}

TEST(Notifications, ShortAndLongNotesWorkOnceTheManagerIsSetUp) {
    // Both notes are sent on frame 3, when the load's own five are already planned, which makes
    // seven.
    ServicesPlay s(Json::object(), PlayingWorld1(0) + "3 op NotificationManager.ShortNote\n"
                                                      "3 op NotificationManager.LongNote\n");
    s.play().RunTo(4);
    auto planned = Planned();
    ASSERT_EQ(planned.size(), 7u);
    EXPECT_EQ(planned[0].title, "Thanks for playing!");
    EXPECT_EQ(planned[0].body, "Hope you had fun!");
    // Index 2 because the short note and the 30 s reminder are due earlier.
    EXPECT_EQ(planned[2].title, "Play again soon!") << "after 60 s, between the 30 s and 70 s reminders";
    EXPECT_EQ(planned[2].body, "We miss you!");
    EXPECT_EQ(planned[2].channel, "game_channel0");
}

TEST(Notifications, LocalNotificationChannelLeavesNothingPending) {
    ServicesPlay s(Json::object(), PlayingWorld1(0) + "5 op RemoteServicesManager.LocalNotificationChannel\n");
    s.play().RunTo(6);
    // The five notifications planned by the load are gone from the list as well.
    EXPECT_TRUE(platform::Notifications().List().empty()) << "not even the one it has just sent";
    // The event log still records the sending that the list no longer shows, so an operation that
    // sent nothing would fail here.
    EXPECT_EQ(s.Count("notification", {{"event", "scheduled"}, {"title", "VANTREL"}}), 1);
    auto channels = platform::Notifications().Channels("local");
    ASSERT_EQ(channels.size(), 1u);
    EXPECT_EQ(channels[0].id, "channel_1");
    EXPECT_EQ(channels[0].name, "first_channel");
    EXPECT_NE(channels[0].settings.find("\"importance\":\"high\""), std::string::npos);
    EXPECT_NE(s.remote().notificationManager.get(), nullptr);
}

class EventAlarms : public ::testing::Test {
protected:
    void SetUp() override {
        // Copied into a string because setenv may invalidate the pointer. hadTz_ is kept apart
        // since an unset TZ and an empty one mean different zones and must be restored
        // differently.
        const char* tz = std::getenv("TZ");
        savedTz_ = tz ? tz : "";
        hadTz_ = tz != nullptr;
        setenv("TZ", "UTC", 1);
        tzset();
    }
    void TearDown() override {
        if (hadTz_)
            setenv("TZ", savedTz_.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    std::string savedTz_;
    bool hadTz_ = false;
};

// The seconds are dropped, then 2 and 3 minutes are added. From 10:57:30 that gives 10:59 and
// 10:60, which becomes 11:00 with minute 0 in the text. From 23:59:59 on the last day of the year
// the carry runs through hour, day, month and year to 00:01 and 00:02.
TEST_F(EventAlarms, AlarmsPastTheHourRollIntoTheNextHour) {
    struct Case {
        const char* clock;
        std::vector<std::string> expect;  // delivery, body
    } cases[] = {
        {"2026-01-05T10:20:00Z",
         {"2026-01-05T10:22:00Z It's 22 minutes after the hour", "2026-01-05T10:23:00Z It's 23 minutes after the hour"}},
        {"2026-01-05T10:57:30Z",
         {"2026-01-05T10:59:00Z It's 59 minutes after the hour", "2026-01-05T11:00:00Z It's 0 minutes after the hour"}},
        {"2026-01-05T10:58:00Z",
         {"2026-01-05T11:00:00Z It's 0 minutes after the hour", "2026-01-05T11:01:00Z It's 1 minutes after the hour"}},
        {"2026-12-31T23:59:59Z",
         {"2027-01-01T00:01:00Z It's 1 minutes after the hour", "2027-01-01T00:02:00Z It's 2 minutes after the hour"}},
    };
    for (const Case& c : cases) {
        ServicesPlay s(Json{{"headless.clock", c.clock}}, PlayingWorld1(0));
        s.play().RunTo(1);
        std::vector<std::string> got;
        for (auto& n : Planned())
            if (n.channel == "game_channel0")
                got.push_back(platform::FormatUtc(std::chrono::system_clock::from_time_t(n.deliverAt)) + " " + n.body);
        // Comparing whole lists checks count and order too: exactly two alarms, the earlier one
        // first.
        EXPECT_EQ(got, c.expect) << c.clock;
    }
}

}  // namespace
}  // namespace vt::test
