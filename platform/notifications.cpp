/*
 * Checks notification requests from two services, turns them into queue entries and reports them
 * as engine events. In both, a channel has to be saved first: a request naming an unknown channel
 * is refused with a log line, while an accepted one is copied into a QueuedNotification, added to
 * the queue and announced with the id the queue returned. The component checks its own channel
 * list, the local service asks the queue.
 */
#include "platform/notifications.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "platform/services.h"

namespace vt::platform {

namespace {
void LogLine(const std::string& line) {
    if (Engine::HasCurrent()) engine().events().Log(line);
}
// Takes the id separately because Add receives its entry as const, so n.id is still 0 here. The
// wanted() test comes first to spare building the JSON and the date text when nobody listens.
void EmitScheduled(const QueuedNotification& n, int64_t id) {
    if (!Engine::HasCurrent() || !engine().events().wanted()) return;
    engine().events().Emit("notification", {{"event", "scheduled"},
                                            {"id", id},
                                            {"service", n.service},
                                            {"channel", n.channel},
                                            {"title", n.title},
                                            {"body", n.body},
                                            {"deliverAt", FormatUtc(std::chrono::system_clock::from_time_t(
                                                              static_cast<time_t>(n.deliverAt)))}});
}
}  // namespace

// Nothing is escaped, which holds only while the values are booleans, fixed words and integers; a
// free-text setting would need escaping.
std::string ChannelSettingsText(const GameNotificationChannel& c) {
    // Written by hand, not through a JSON value: every scene load saves its
    // channels again. Keys in the order a JSON object keeps them.
    auto flag = [](bool on) { return on ? "true" : "false"; };
    std::string out;
    // A default channel comes to 128 characters, so a short vibration pattern still fits without
    // reallocating.
    out.reserve(160);
    out += "{\"highPriority\":";
    out += flag(c.highPriority);
    out += ",\"lights\":";
    out += flag(c.lights);
    out += ",\"privacy\":";
    out += c.privacy == GameNotificationChannel::Privacy::Public    ? "\"public\""
           : c.privacy == GameNotificationChannel::Privacy::Private ? "\"private\""
                                                                   : "\"secret\"";
    out += ",\"showsBadge\":";
    out += flag(c.showsBadge);
    out += ",\"style\":";
    out += c.style == GameNotificationChannel::Style::Popup ? "\"popup\"" : "\"none\"";
    out += ",\"vibrates\":";
    out += flag(c.vibrates);
    out += ",\"vibrationPattern\":[";
    for (size_t i = 0; i < c.vibrationPattern.size(); ++i) {
        // The comma goes before each element but the first: 0 and 250 give [0,250], and an empty
        // pattern gives [].
        if (i) out += ',';
        out += std::to_string(c.vibrationPattern[i]);
    }
    out += "]}";
    return out;
}

NotificationPlan::NotificationPlan() { Notifications().BeginPlan(); }
// Runs on every way out of the scope, early returns included, so BeginPlan always gets its
// matching EndPlan.
NotificationPlan::~NotificationPlan() { Notifications().EndPlan(); }

void GameNotificationsManager::DescribeFields(FieldTable<GameNotificationsManager>&) {}

VT_REGISTER(GameNotificationsManager, 0)

void GameNotificationsManager::Initialize(const std::vector<GameNotificationChannel>& channels) {
    // Replaces the earlier list, so a channel left out of a second call is refused from then on,
    // even though nothing here removes it from the queue.
    channels_ = channels;
    initialized_ = true;
    for (const auto& c : channels)
        Notifications().SaveChannel({"manager", c.id, c.name, c.description, ChannelSettingsText(c)});
    if (Engine::HasCurrent() && engine().events().wanted()) {
        nlohmann::json ids = nlohmann::json::array();
        for (const auto& c : channels) ids.push_back(c.id);
        engine().events().Emit("notification", {{"event", "channels"}, {"service", "manager"}, {"channels", ids}});
    }
}

std::optional<int64_t> GameNotificationsManager::ScheduleNotification(const GameNotification& n, bool reschedule) {
    if (!initialized_) {
        LogLine("notifications: \"" + n.title + "\" refused: the notifications manager is not initialised");
        return std::nullopt;
    }
    bool known = false;
    // With an empty channel list known stays false, so an initialised manager without channels
    // refuses every notification.
    for (const auto& c : channels_) known = known || c.id == n.channelId;
    if (!known) {
        LogLine("notifications: \"" + n.title + "\" refused: no channel \"" + n.channelId + "\"");
        return std::nullopt;
    }
    QueuedNotification q;
    q.service = "manager";
    q.channel = n.channelId;
    q.title = n.title;
    q.body = n.body;
    q.smallIcon = n.smallIcon;
    q.largeIcon = n.largeIcon;
    // repeatSeconds is left at 0, so the manager's notifications are delivered once.
    q.deliverAt = UnixSeconds(n.deliveryTime);
    q.badge = n.badgeNumber;
    q.reschedule = reschedule;
    int64_t id = Notifications().Add(q);
    EmitScheduled(q, id);
    return id;
}

// Works before Initialize too, and also drops what the local service has scheduled; notifications
// already shown stay.
void GameNotificationsManager::CancelAllNotifications() {
    Notifications().CancelScheduled();
    if (Engine::HasCurrent() && engine().events().wanted())
        engine().events().Emit("notification", {{"event", "cancelAll"}, {"service", "manager"}});
}

void QueuedLocalNotifications::RegisterNotificationChannel(const LocalNotificationChannel& c) {
    // Indexed by the Importance value, so the order must match the enum: Default is 2 and gives
    // "default". A new enumerator needs its word here.
    static const char* kImportance[] = {"none", "low", "default", "high"};
    nlohmann::json settings = {{"importance", kImportance[static_cast<int>(c.importance)]},
                               {"canBypassDnd", c.canBypassDnd},
                               {"canShowBadge", c.canShowBadge},
                               {"enableLights", c.enableLights},
                               {"enableVibration", c.enableVibration},
                               {"lockScreenVisibility", c.lockScreenVisibility},
                               {"vibrationPattern", c.vibrationPattern}};
    queue_.SaveChannel({"local", c.id, c.name, c.description, settings.dump()});
    if (Engine::HasCurrent())
        engine().events().Emit("notification",
                               {{"event", "channels"}, {"service", "local"}, {"channels", {c.id}}});
}

std::optional<int64_t> QueuedLocalNotifications::SendNotification(const LocalNotification& n,
                                                                  const std::string& channelId) {
    bool known = false;
    // Asks the queue instead of keeping a list, so a channel already in the store file from an
    // earlier run counts as registered.
    for (const auto& c : queue_.Channels("local")) known = known || c.id == channelId;
    if (!known) {
        LogLine("notifications: \"" + n.title + "\" refused: no channel \"" + channelId + "\" is registered");
        return std::nullopt;
    }
    QueuedNotification q;
    q.service = "local";
    q.channel = channelId;
    q.title = n.title;
    q.body = n.text;
    q.largeIcon = n.largeIcon;
    q.deliverAt = UnixSeconds(n.fireTime);
    // Rounds to whole seconds, halves away from zero: 89.5 becomes 90, while 0.4 becomes 0 and so
    // means once.
    q.repeatSeconds = static_cast<int64_t>(std::llround(n.repeatIntervalSeconds));
    int64_t id = queue_.Add(q);
    EmitScheduled(q, id);
    return id;
}

void QueuedLocalNotifications::CancelAllNotifications() {
    queue_.CancelAll();
    if (Engine::HasCurrent())
        engine().events().Emit("notification", {{"event", "cancelAll"}, {"service", "local"}});
}

}  // namespace vt::platform
