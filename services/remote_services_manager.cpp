/*
 * Asks the remote configuration service for fresh values at scene start and turns a successful
 * answer into an update prompt. The fetch continuation only raises remoteConfigCompleteMatch;
 * OnFrame lowers it again and does the version comparison and the dialog. The player's answer
 * returns through a handler whose id is kept in dialogHandlers_ until OnDeactivate removes it. The
 * analytics and notification methods stand apart from this path and share no state with it.
 */
#include "services/remote_services_manager.h"

#include "engine/engine.h"
#include "game/saved_keys.h"
#include "platform/services.h"
#include "services/notification_manager.h"

namespace platform = vt::platform;

namespace {
void Log(const std::string& line) { vt::engine().events().Log(line); }
}  // namespace

void RemoteServicesManager::DescribeFields(vt::FieldTable<RemoteServicesManager>& t) {
    t.Field("serverVersionCode", &RemoteServicesManager::serverVersionCode);
    t.Field("clientVersionCode", &RemoteServicesManager::clientVersionCode);
    t.Field("remoteConfigCompleteMatch", &RemoteServicesManager::remoteConfigCompleteMatch);
    t.Field("notificationManager", &RemoteServicesManager::notificationManager);
    t.Operation("FetchRemoteConfig", &RemoteServicesManager::FetchRemoteConfig);
    t.Operation("InitializeRemoteConifg", &RemoteServicesManager::InitializeRemoteConifg);
    t.Operation("LocalNotificationChannel", &RemoteServicesManager::LocalNotificationChannel);
}

VT_REGISTER(RemoteServicesManager, 0)

// --- remote configuration ----------------------------------------------------------

void RemoteServicesManager::OnFirstFrame() { FetchDataAsync(); }

void RemoteServicesManager::FetchRemoteConfig() { FetchDataAsync(); }

std::shared_ptr<platform::FetchTask> RemoteServicesManager::FetchDataAsync() {
    Log("Fetching data...");
    auto task = platform::RemoteConfig().FetchAsync(0);
    // The answer may come after this load has ended; the old instance is then gone.
    task->ContinueWith([self = vt::Ref<RemoteServicesManager>(this)](const platform::FetchTask& t) {
        // With the instance gone, the outcome is still logged and a successful fetch still
        // activated, but no flag is raised, so that fetch leads to no dialog.
        if (RemoteServicesManager* live = self.get())
            live->FetchComplete(t);
        else
            ReportFetch(t);
    });
    return task;
}

bool RemoteServicesManager::ReportFetch(const platform::FetchTask& fetchTask) {
    // Cancellation and error are tested before completion, so a task that also reports itself
    // completed is still logged as cancelled or failed.
    if (fetchTask.IsCanceled())
        Log("Fetch canceled.");
    else if (fetchTask.IsFaulted())
        Log("Fetch encountered an error.");
    else if (fetchTask.IsCompleted())
        Log("Fetch completed successfully!");
    // The task's state above picks only a log line. The result comes from the service's own record
    // of its last fetch.
    platform::RemoteConfigService& rc = platform::RemoteConfig();
    platform::ConfigInfo info = rc.info();
    switch (info.lastFetchStatus) {
        case platform::LastFetchStatus::Pending: Log("Latest Fetch call still pending."); return false;
        case platform::LastFetchStatus::Failure:
            // A failure with another reason logs nothing here but still returns false.
            if (info.lastFetchFailureReason == platform::FetchFailureReason::Throttled)
                Log("Fetch throttled until " + platform::FormatLocal(info.throttledEndTime));
            else if (info.lastFetchFailureReason == platform::FetchFailureReason::Error)
                Log("Fetch failed for unknown reason");
            return false;
        case platform::LastFetchStatus::Success:
            // Activation comes before the true result, so the fetched values are in place by the
            // time ShowData reads them.
            rc.Activate();
            Log("Remote data loaded and ready (last fetch time " + platform::FormatLocal(info.fetchTime) + ").");
            return true;
    }
    return false;
}

// A failed fetch leaves the flag as it was, so an earlier success that no frame has handled yet is
// not lost.
void RemoteServicesManager::FetchComplete(const platform::FetchTask& fetchTask) {
    if (ReportFetch(fetchTask)) remoteConfigCompleteMatch = true;
}

void RemoteServicesManager::OnFrame() { ShowData(); }

void RemoteServicesManager::ShowData() {
    if (!remoteConfigCompleteMatch) return;
    // Lowered before the comparison, so one success gives one check rather than one per frame. Two
    // successes before the same frame tick also give a single check.
    remoteConfigCompleteMatch = false;
    clientVersionCode = platform::AppVersion();
    serverVersionCode = platform::RemoteConfig().GetValue("Update_Version");
    // Equal texts end here without a dialog or a handler. "1.2" against "1.2.0" counts as
    // different, and so does an app newer than the remote value.
    if (clientVersionCode == serverVersionCode) return;
    platform::NativeDialog().Create("New Version Available", "Update New Version ?");
    // The handler captures a bare this, so its id must be kept for OnDeactivate to unhook it
    // before the instance goes.
    dialogHandlers_.push_back(
        platform::NativeDialog().onComplete.Add([this](platform::DialogAnswer a) { DialoguePopUpListener(a); }));
}

void RemoteServicesManager::DialoguePopUpListener(platform::DialogAnswer state) {
    if (state != platform::DialogAnswer::Yes) return;
    // The address is read when the answer arrives, so values activated while the dialog was open
    // are the ones used.
    platform::Addresses().Open(platform::RemoteConfig().GetValue("Update_Link"));
}

void RemoteServicesManager::InitializeRemoteConifg() {
    platform::RemoteConfig().SetDefaults({
        {"Latest_Version", int64_t{1}},
        {"Version_Code", int64_t{1}},
        {"update_version", platform::CurrentSettings().Text("store.address")},
    });
    Log("Remote config ready!");
}

void RemoteServicesManager::OnDeactivate() {
    // Removes only the handlers this instance added, leaving other listeners on the shared dialog.
    // Clearing the list keeps a second deactivation from removing the same ids again.
    for (platform::HandlerId h : dialogHandlers_) platform::NativeDialog().onComplete.Remove(h);
    dialogHandlers_.clear();
}

// --- analytics and notifications ------------------------------------------------------------

void RemoteServicesManager::AnalyticsInit() {
    using A = platform::AnalyticsService;
    platform::Analytics().LogEvent(A::kEventLogin);
    // The reported level is one above the saved number: a saved 0 is sent as 1. The cast comes
    // first so that the addition is done in 64 bits.
    int64_t level = static_cast<int64_t>(keys::GetInt(keys::kLevel)) + 1;
    platform::Analytics().LogEvent(A::kEventLevelUp, {{A::kParameterLevel, level}});
}

void RemoteServicesManager::LocalNotificationChannel() {
    notificationManager = vt::Ref<NotificationManager>(object().Get<NotificationManager>());
    platform::LocalNotificationService& service = platform::LocalNotifications();
    platform::LocalNotificationChannel channel;
    // SendNotification below is given the same id as a separate literal, so the two must change
    // together.
    channel.id = "channel_1";
    channel.name = "first_channel";
    channel.description = "Generic notifications";
    channel.importance = platform::LocalNotificationChannel::Importance::High;
    service.RegisterNotificationChannel(channel);
    platform::LocalNotification n;
    n.title = "VANTREL";
    n.text = "TEXT";
    n.largeIcon = "large_icon";
    n.fireTime = platform::WallClock().Now() + std::chrono::minutes(3);
    n.repeatIntervalSeconds = 3 * 60;
    service.SendNotification(n, "channel_1");
    service.CancelAllNotifications();
}
