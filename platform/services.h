#pragma once
// The process-wide stand-ins for the phone's services, as the game reaches
// them. They live for the process (scene loads do not touch them), are set up
// once from the settings by the executable, and do their timed and background
// work in the platform pump at the start of every frame, on the main thread.
// Used before any set-up, they come up with the default settings, headless.

#include <string>

#include "platform/address_opener.h"
#include "platform/advertising.h"
#include "platform/analytics.h"
#include "platform/clock.h"
#include "platform/http_client.h"
#include "platform/native_dialog.h"
#include "platform/notification_queue.h"
#include "platform/notifications.h"
#include "platform/remote_config.h"
#include "platform/settings.h"

namespace vt::platform {

class HouseAdService;

struct PlatformConfig {
    Settings settings;
    std::string dataDir;    // analytics.jsonl and messaging.jsonl go here; empty: no files
    std::string storePath;  // the store's SQLite file, for the notification queue; empty: in memory
    // Headless: addresses are recorded, not opened, and the wall clock is the
    // fixed one of the "headless.clock" setting.
    bool headless = true;
    // A window's run that is being recorded also takes the clock of
    // "headless.clock", moved on by its frames, so that its replay repeats it.
    bool frameClock = false;
};

// Replaces every service. Throws SettingsError for a bad setting value.
void ConfigurePlatform(PlatformConfig config);
// Set-up for a game run: settings from the content, the XDG override file
// and the --setting list; files in `dataDir`. Throws SettingsError.
void ConfigurePlatformForRun(const std::string& contentDir, const std::string& dataDir,
                             const std::vector<std::string>& settingOverrides, bool headless,
                             bool frameClock = false);

const Settings& CurrentSettings();
// The app's version text.
std::string AppVersion();
Clock& WallClock();
AdvertisingService& Advertising();
HttpClient& Http();
RemoteConfigService& RemoteConfig();
NativeDialogService& NativeDialog();
AddressOpener& Addresses();
AnalyticsService& Analytics();
MessagingService& Messaging();
LocalNotificationService& LocalNotifications();
NotificationQueue& Notifications();

// The stand-ins themselves, for the dump and tests.
HouseAdService& HouseAds();
OverlayDialogService& OverlayDialogs();
JsonLinesMessaging& Topics();

}  // namespace vt::platform
