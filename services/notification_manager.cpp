/*
 * Rebuilds the game's local notifications at every first frame: it registers three channels,
 * cancels what was scheduled and plans three reminders and two event alarms. Two further notes are
 * offered as operations, with delays taken from the fields. Every note passes through
 * SendNotification, which fills in a platform notification and hands it to the manager found on
 * the same object at creation.
 */
#include "services/notification_manager.h"

#include <ctime>

#include "engine/engine.h"
#include "platform/services.h"

namespace platform = vt::platform;

void NotificationManager::DescribeFields(vt::FieldTable<NotificationManager>& t) {
    t.Field("smallIconName", &NotificationManager::smallIconName);
    t.Field("largeIconName", &NotificationManager::largeIconName);
    t.Field("shortDelay", &NotificationManager::shortDelay);
    t.Field("longDelay", &NotificationManager::longDelay);
    t.Field("retentionIconName", &NotificationManager::retentionIconName);
    t.Field("retentionLargeIconName", &NotificationManager::retentionLargeIconName);
    t.Field("eventIconName", &NotificationManager::eventIconName);
    t.Field("eventLargeIconName", &NotificationManager::eventLargeIconName);
    t.Operation("ShortNote", &NotificationManager::ShortNote);
    t.Operation("LongNote", &NotificationManager::LongNote);
    // Zero is accepted; a negative delay would make After return a time in the past.
    t.Validate([](const NotificationManager& n, vt::LoadContext& ctx) {
        if (n.shortDelay < 0) vt::FieldError(ctx, "shortDelay", "expected 0 or more seconds");
        if (n.longDelay < 0) vt::FieldError(ctx, "longDelay", "expected 0 or more seconds");
    });
}

VT_REGISTER(NotificationManager, 0)

namespace {

// The channels differ only in id, name and description; all other settings are fixed here.
platform::GameNotificationChannel Channel(const char* id, const char* name, const char* description) {
    platform::GameNotificationChannel c;
    c.id = id;
    c.name = name;
    c.description = description;
    c.showsBadge = true;
    c.vibrates = true;
    c.lights = false;
    c.highPriority = false;
    c.style = platform::GameNotificationChannel::Style::Popup;
    c.privacy = platform::GameNotificationChannel::Privacy::Public;
    return c;
}

platform::TimePoint After(double seconds) {
    // Going through a duration of double keeps fractions, so 1.5 seconds is not cut to 1 before
    // the cast to clock ticks.
    return platform::WallClock().Now() + std::chrono::duration_cast<platform::TimePoint::duration>(
                                             std::chrono::duration<double>(seconds));
}

int LocalMinute(platform::TimePoint t) {
    std::time_t tt = std::chrono::system_clock::to_time_t(t);
    std::tm tm{};
    // Writes into the caller's own tm, where plain localtime would use a shared static one.
    localtime_r(&tt, &tm);
    return tm.tm_min;
}

}  // namespace

void NotificationManager::OnCreate() {
    // The platform manager must sit on this same object, since the later steps use the reference
    // without a test.
    manager = vt::Ref<platform::GameNotificationsManager>(object().Get<platform::GameNotificationsManager>());
}

void NotificationManager::OnFirstFrame() {
    // Lives to the end of the function, so the cancelling and the five new notes all fall within
    // it.
    platform::NotificationPlan plan;  // the load's plan reaches the file in one change
    manager->Initialize({
        Channel(ChannelId, "Game Alerts", "Game notifications"),
        Channel(NewsChannelId, "News", "News and Events"),
        Channel(ReminderChannelId, "Reminders", "Reminder notifications"),
    });
    // Must come before the scheduling: it clears the previous load's notes, which would otherwise
    // pile up, and would clear the new ones if it came after.
    manager->CancelAllNotifications();
    ScheduleCurrentNotifications();
}

void NotificationManager::ScheduleCurrentNotifications() {
    RetentionReminderTest(30);
    RetentionReminderTest(70);
    RetentionReminderTest(100);
    int m = LocalMinute(platform::WallClock().Now());
    // The sum may pass 59: at 10:58 these ask for minutes 60 and 61, which become 11:00 and 11:01.
    EventAlarmTest(m + 2);
    EventAlarmTest(m + 3);
}

void NotificationManager::RetentionReminderTest(int32_t seconds) {
    SendNotification("We miss you!", "You've been away for " + std::to_string(seconds) + " seconds", After(seconds),
                     std::nullopt, false, ReminderChannelId, retentionIconName, retentionLargeIconName);
}

void NotificationManager::EventAlarmTest(int32_t minutesOnTheHour) {
    // Past the hour the alarm runs on into the next one, and its text names
    // the minute it goes off at.
    platform::TimePoint at = GetNextEvent(minutesOnTheHour);
    // For an alarm asked for at minute 61 the text says 1, because the minute is read back from
    // the finished time.
    SendNotification("Event is Starting!", "It's " + std::to_string(LocalMinute(at)) + " minutes after the hour", at,
                     std::nullopt, false, ChannelId, eventIconName, eventLargeIconName);
}

platform::TimePoint NotificationManager::GetNextEvent(int32_t minutesOnTheHour) const {
    std::time_t now = std::chrono::system_clock::to_time_t(platform::WallClock().Now());
    std::tm tm{};
    localtime_r(&now, &tm);
    // A minute below the current one gives a time already past, as nothing here moves on to the
    // next hour; the callers pass the current minute plus 2 or 3.
    tm.tm_min = minutesOnTheHour;
    tm.tm_sec = 0;
    // A negative value makes mktime work out for itself whether daylight saving time applies.
    tm.tm_isdst = -1;
    return std::chrono::system_clock::from_time_t(std::mktime(&tm));  // mktime carries minutes into hours
}

void NotificationManager::ShortNote() {
    SendNotification("Thanks for playing!", "Hope you had fun!", After(shortDelay), std::nullopt, false, ChannelId,
                     smallIconName, largeIconName);
}

void NotificationManager::LongNote() {
    SendNotification("Play again soon!", "We miss you!", After(longDelay), std::nullopt, false, ChannelId,
                     smallIconName, largeIconName);
}

void NotificationManager::SendNotification(const std::string& title, const std::string& body,
                                           platform::TimePoint deliveryTime, std::optional<int32_t> badgeNumber,
                                           bool reschedule, const std::string& channelId,
                                           const std::string& smallIcon, const std::string& largeIcon) {
    platform::GameNotification n = manager->CreateNotification();
    n.title = title;
    n.body = body;
    // An empty channel id falls back to the general alerts channel.
    n.channelId = channelId.empty() ? ChannelId : channelId;
    n.deliveryTime = deliveryTime;
    n.smallIcon = smallIcon;
    n.largeIcon = largeIcon;
    // Without a badge number the notification keeps the value it was created with.
    if (badgeNumber) n.badgeNumber = badgeNumber;
    manager->ScheduleNotification(n, reschedule);
}
