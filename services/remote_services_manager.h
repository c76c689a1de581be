#pragma once
// The services behaviour that talks to the remote configuration, analytics
// and local-notification services. At every scene load it fetches the remote
// configuration; once a fetch has succeeded and been activated, the next
// frame tick compares the app's version text with the remote "Update_Version"
// and, when they differ (a plain text inequality, not an ordering), shows the
// update dialog; Yes opens the remote "Update_Link".

#include <memory>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/fields.h"
#include "platform/native_dialog.h"
#include "platform/remote_config.h"

class NotificationManager;

class RemoteServicesManager : public vt::Behaviour {
    VT_CLASS(RemoteServicesManager)
public:
    std::string serverVersionCode;
    std::string clientVersionCode;
    bool remoteConfigCompleteMatch = false;
    vt::Ref<NotificationManager> notificationManager;  // taken by LocalNotificationChannel

    static void DescribeFields(vt::FieldTable<RemoteServicesManager>& t);

    void OnFirstFrame() override;
    void OnFrame() override;
    void OnDeactivate() override;

    // --- remote configuration and the update prompt -----------------------------
    std::shared_ptr<vt::platform::FetchTask> FetchDataAsync();
    void FetchRemoteConfig();
    void InitializeRemoteConifg();
    void FetchComplete(const vt::platform::FetchTask& fetchTask);
    void ShowData();
    void DialoguePopUpListener(vt::platform::DialogAnswer state);

    // --- analytics and notifications ---------------------------------------------------
    void AnalyticsInit();
    void LocalNotificationChannel();

    // Logs the fetch's outcome and activates a successful one; true on success.
    // Runs also when the behaviour that started the fetch is gone.
    static bool ReportFetch(const vt::platform::FetchTask& fetchTask);

private:
    std::vector<vt::platform::HandlerId> dialogHandlers_;
};
