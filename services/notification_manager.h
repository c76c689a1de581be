#pragma once
// The reminder scheduler: on the first frame of every scene load it sets up
// the notifications manager beside it with three channels, cancels what the
// previous load planned and plans three "We miss you!" reminders and two
// on-the-hour event alarms.

#include <cstdint>
#include <optional>
#include <string>

#include "engine/component.h"
#include "engine/fields.h"
#include "platform/clock.h"
#include "platform/notifications.h"

class NotificationManager : public vt::Behaviour {
    VT_CLASS(NotificationManager)
public:
    vt::Ref<vt::platform::GameNotificationsManager> manager;  // taken at creation
    static constexpr const char* ChannelId = "game_channel0";
    static constexpr const char* ReminderChannelId = "reminder_channel1";
    static constexpr const char* NewsChannelId = "news_channel2";
    std::string smallIconName = "icon_0";
    std::string largeIconName = "icon_1";
    double shortDelay = 10.0;
    double longDelay = 60.0;
    std::string retentionIconName = "icon_0";
    std::string retentionLargeIconName = "icon_1";
    std::string eventIconName = "alarm";
    std::string eventLargeIconName = "icon_1";

    static void DescribeFields(vt::FieldTable<NotificationManager>& t);

    void OnCreate() override;
    void OnFirstFrame() override;

    void SendNotification(const std::string& title, const std::string& body, vt::platform::TimePoint deliveryTime,
                          std::optional<int32_t> badgeNumber, bool reschedule, const std::string& channelId,
                          const std::string& smallIcon, const std::string& largeIcon);
    void RetentionReminderTest(int32_t seconds);
    void EventAlarmTest(int32_t minutesOnTheHour);
    // Today's local date at the current hour with the given minute and second
    // 0; minutes past 59 run on into the following hours.
    vt::platform::TimePoint GetNextEvent(int32_t minutesOnTheHour) const;
    void ScheduleCurrentNotifications();
    void ShortNote();
    void LongNote();
};
