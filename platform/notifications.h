#pragma once
// The two notification services the game calls:
// - GameNotificationsManager, a component beside the game's reminder
//   scheduler: initialised with a list of channels, it creates and schedules
//   notifications and cancels all scheduled ones; it refuses notifications
//   until it has been initialised, and for a channel it was not given.
// - LocalNotificationService, the process-wide local-notification service:
//   register a channel, send a notification on a channel id, cancel all of
//   the app's notifications, scheduled and shown.
// Both keep their queue in the NotificationQueue of the process.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/fields.h"
#include "platform/clock.h"
#include "platform/notification_queue.h"

namespace vt::platform {

struct GameNotificationChannel {
    enum class Style { None, Popup };
    enum class Privacy { Private, Public, Secret };
    std::string id;
    std::string name;
    std::string description;
    bool showsBadge = true;
    bool vibrates = true;
    bool lights = false;
    bool highPriority = false;
    Style style = Style::Popup;
    Privacy privacy = Privacy::Public;
    std::vector<int64_t> vibrationPattern;  // empty: none
};

struct GameNotification {
    std::string title;
    std::string body;
    std::string channelId;
    TimePoint deliveryTime{};
    std::string smallIcon;
    std::string largeIcon;
    std::optional<int32_t> badgeNumber;
};

// A channel's settings other than its id, name and description, as the
// notification file keeps them: a JSON object.
std::string ChannelSettingsText(const GameNotificationChannel& c);

// While one lives, the notification changes go to the file together when it
// ends (NotificationQueue::BeginPlan): a load's cancel and new plan at once.
class NotificationPlan {
public:
    NotificationPlan();
    ~NotificationPlan();
    NotificationPlan(const NotificationPlan&) = delete;
    NotificationPlan& operator=(const NotificationPlan&) = delete;
};

class GameNotificationsManager : public Component {
    VT_CLASS(GameNotificationsManager)
public:
    void Initialize(const std::vector<GameNotificationChannel>& channels);
    bool initialized() const { return initialized_; }
    GameNotification CreateNotification() const { return {}; }
    // The queued notification's id, or nothing (with a log line) when refused.
    std::optional<int64_t> ScheduleNotification(const GameNotification& notification, bool reschedule);
    void CancelAllNotifications();
    const std::vector<GameNotificationChannel>& channels() const { return channels_; }

    static void DescribeFields(FieldTable<GameNotificationsManager>& t);

private:
    bool initialized_ = false;
    std::vector<GameNotificationChannel> channels_;
};

struct LocalNotificationChannel {
    enum class Importance { None, Low, Default, High };
    std::string id;
    std::string name;
    std::string description;
    Importance importance = Importance::Default;
    bool canBypassDnd = false;
    bool canShowBadge = false;
    bool enableLights = false;
    bool enableVibration = false;
    int lockScreenVisibility = 0;
    std::vector<int64_t> vibrationPattern;
};

struct LocalNotification {
    std::string title;
    std::string text;
    std::string largeIcon;
    TimePoint fireTime{};
    double repeatIntervalSeconds = 0;  // 0: once
};

class LocalNotificationService {
public:
    virtual ~LocalNotificationService() = default;
    virtual void RegisterNotificationChannel(const LocalNotificationChannel& channel) = 0;
    // The notification's id, or nothing when the channel is not registered.
    virtual std::optional<int64_t> SendNotification(const LocalNotification& notification,
                                                    const std::string& channelId) = 0;
    virtual void CancelAllNotifications() = 0;
};

class QueuedLocalNotifications : public LocalNotificationService {
public:
    explicit QueuedLocalNotifications(NotificationQueue& queue) : queue_(queue) {}
    void RegisterNotificationChannel(const LocalNotificationChannel& channel) override;
    std::optional<int64_t> SendNotification(const LocalNotification& notification,
                                            const std::string& channelId) override;
    void CancelAllNotifications() override;

private:
    NotificationQueue& queue_;
};

}  // namespace vt::platform
