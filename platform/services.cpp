/*
 * Builds the process's platform services from one set of settings, keeps them behind a single
 * static pointer and hands out references to them. ConfigurePlatform checks the settings it
 * converts first, then destroys the old set, builds the new one in dependency order and publishes
 * it last. The accessors at the end go through Get, which sets up defaults on first use, while the
 * frame pump and the dump look at Current directly and do nothing when it is empty. A reference
 * from an accessor is good only until the next ConfigurePlatform, which destroys the object behind
 * it.
 */
#include "platform/services.h"

#include <filesystem>
#include <memory>

#include "engine/dump_sections.h"
#include "engine/engine.h"
#include "engine/process_state.h"
#include "platform/curl_http_client.h"
#include "platform/game_services.h"
#include "platform/house_ads.h"
#include "platform/http_remote_config.h"

namespace vt::platform {

namespace fs = std::filesystem;

namespace {

// Members are destroyed in reverse order, so localNotifications goes before the queue it was
// given, and ads goes before http, whose raw pointer its network check keeps. Keep a new member
// below whatever it uses.
struct Services {
    PlatformConfig config;
    Clock clock;
    std::unique_ptr<CurlHttpClient> http;
    std::unique_ptr<HouseAdService> ads;
    std::unique_ptr<HttpRemoteConfig> remoteConfig;
    std::unique_ptr<OverlayDialogService> dialogs;
    std::unique_ptr<SystemAddressOpener> addresses;
    std::unique_ptr<JsonLinesAnalytics> analytics;
    std::unique_ptr<JsonLinesMessaging> messaging;
    std::unique_ptr<NotificationQueue> queue;
    std::unique_ptr<QueuedLocalNotifications> localNotifications;
};

// Gives the pointer itself, not the object, so that ConfigurePlatform can empty and replace it.
// The static is made at the first call, which keeps it independent of the order in which files are
// initialised.
std::unique_ptr<Services>& Current() {
    static std::unique_ptr<Services> services;
    return services;
}

// The empty override file name leaves the user's own settings file out of this fallback. If
// loading throws, Current stays empty and the next call tries again.
Services& Get() {
    if (!Current()) {
        PlatformConfig config;
        config.settings = LoadSettings(VANTREL_CONTENT_DIR, "", {});
        ConfigurePlatform(std::move(config));
    }
    return *Current();
}

// An empty directory must stay an empty name: joined with "analytics.jsonl" it would become a
// relative path and put the file in the working directory.
std::string FileIn(const std::string& dir, const char* name) {
    return dir.empty() ? std::string() : (fs::path(dir) / name).string();
}

void Pump(Engine& engine, double realDt) {
    auto& s = Current();
    if (!s) return;
    // The clock moves first, so the notification check below already works with this frame's time.
    s->clock.Advance(realDt);
    s->ads->Pump(engine, realDt);
    s->remoteConfig->Pump(engine);
    s->addresses->Reap();
    s->queue->DeliverDue(UnixSeconds(s->clock.Now()), [&engine](const QueuedNotification& n) {
        engine.events().Emit("notification", {{"event", "delivered"},
                                              {"service", n.service},
                                              {"channel", n.channel},
                                              {"title", n.title},
                                              {"body", n.body}});
    });
}

// The comma expression registers Pump while statics are initialised; the constant exists only to
// carry that call.
[[maybe_unused]] const bool registered = (RegisterPlatformPump(Pump), true);

}  // namespace

void ConfigurePlatform(PlatformConfig config) {
    auto s = std::make_unique<Services>();
    const Settings& st = config.settings;
    // A window's run without frameClock skips this block, so it keeps the default clock and
    // "headless.clock" is not even parsed.
    if ((config.headless || config.frameClock) && st.Text("headless.clock") != "system") {
        auto start = ParseUtc(st.Text("headless.clock"));
        if (!start)
            throw SettingsError("setting 'headless.clock': expected \"system\" or a UTC time like "
                                "2026-01-05T10:20:00Z, got \"" + st.Text("headless.clock") + "\"");
        s->clock = Clock::StartingAt(*start);
    }
    HouseAdSettings ads;
    ads.fillRate = st.Number("ads.fillRate");
    ads.loadDelaySeconds = st.Number("ads.loadDelaySeconds");
    ads.interstitialSeconds = st.Number("ads.interstitialSeconds");
    ads.rewardedSeconds = st.Number("ads.rewardedSeconds");
    // These checks stand before the old services are reset, so a bad value throws while the
    // previous set is still in place.
    if (ads.fillRate < 0 || ads.fillRate > 1)
        throw SettingsError("setting 'ads.fillRate': expected a share from 0 to 1");
    if (ads.loadDelaySeconds < 0 || ads.interstitialSeconds < 0 || ads.rewardedSeconds < 0)
        throw SettingsError("settings 'ads.*Seconds': expected 0 or more seconds");
    RemoteConfigSettings rc;
    rc.address = st.Text("remoteConfig.address");
    // Compares the 64-bit value before narrowing it, so a huge number is refused instead of
    // wrapping into the range. Both upper limits used below fit an int.
    auto seconds = [&st](const char* key, int64_t least, int64_t most) {
        int64_t n = st.Integer(key);
        if (n < least || n > most)
            throw SettingsError(std::string("setting '") + key + "': expected " + std::to_string(least) + " to " +
                                std::to_string(most) + " seconds, got " + std::to_string(n));
        return static_cast<int>(n);
    };
    rc.timeoutSeconds = seconds("remoteConfig.timeoutSeconds", 1, 3600);
    rc.throttleSeconds = seconds("remoteConfig.throttleSeconds", 0, 86400);
    GameServices::Settings games;
    games.signInFails = st.Flag("gameServices.signInFails");
    games.unreachable = st.Flag("gameServices.unreachable");
    games.playerName = st.Text("gameServices.playerName");

    // the old services go first: their threads end and their files close
    Current().reset();
    // Made first because the ads' network check and the remote configuration both use it.
    s->http = std::make_unique<CurlHttpClient>();
    // The device is online while the connectivity probe's last answer was
    // 200 (and while it has not been asked), as the game's probe judges it.
    s->ads = std::make_unique<HouseAdService>(
        ads, [http = s->http.get(), probe = st.Text("probe.address")] {
            std::shared_ptr<const HttpRequest> last = http->LastHead(probe);
            if (!last) return Network::Online;
            if (!last->done()) return Network::Waiting;
            const HttpResult& r = last->result();
            // Anything but a plain 200 counts as offline, a 204 included.
            return !r.networkError && !r.httpError && r.status == 200 ? Network::Online : Network::Offline;
        });
    s->remoteConfig = std::make_unique<HttpRemoteConfig>(rc, *s->http, s->clock);
    s->dialogs = std::make_unique<OverlayDialogService>();
    s->addresses = std::make_unique<SystemAddressOpener>(!config.headless);
    s->analytics = std::make_unique<JsonLinesAnalytics>(FileIn(config.dataDir, "analytics.jsonl"), s->clock);
    s->messaging = std::make_unique<JsonLinesMessaging>(FileIn(config.dataDir, "messaging.jsonl"), s->clock);
    s->queue = std::make_unique<NotificationQueue>(config.storePath);
    s->localNotifications = std::make_unique<QueuedLocalNotifications>(*s->queue);
    // `st` refers into `config`, so every setting has to be read before this move.
    s->config = std::move(config);
    // Only the pointer moves; the Services object keeps its address, so references to its clock
    // stay good. Until this line Current is empty, so a constructor above that called Get would
    // start a second set-up.
    Current() = std::move(s);
    // The game-services client keeps its signed-in user for the process; new
    // settings start it over.
    GameServices::Instance().Reset();
    GameServices::Instance().Configure(std::move(games));
}

// A fresh process has fresh services: the same settings, nothing loaded,
// shown, planned or signed in, and the wall clock at its start.
VT_PROCESS_STATE_RESET([] {
    // The parameter is taken by value, so the settings are copied before the reset inside
    // ConfigurePlatform destroys their owner.
    if (Current()) ConfigurePlatform(Current()->config);
})

void ConfigurePlatformForRun(const std::string& contentDir, const std::string& dataDir,
                             const std::vector<std::string>& settingOverrides, bool headless, bool frameClock) {
    PlatformConfig config;
    config.settings = LoadSettings(contentDir, DefaultSettingsOverrideFile(), settingOverrides);
    config.dataDir = dataDir;
    // Guarded like FileIn: without a data directory the path stays empty and no "save.db" lands in
    // the working directory.
    config.storePath = dataDir.empty() ? std::string() : (fs::path(dataDir) / "save.db").string();
    config.headless = headless;
    config.frameClock = frameClock;
    ConfigurePlatform(std::move(config));
}

const Settings& CurrentSettings() { return Get().config.settings; }
std::string AppVersion() { return CurrentSettings().Text("app.version"); }
Clock& WallClock() { return Get().clock; }
AdvertisingService& Advertising() { return *Get().ads; }
HttpClient& Http() { return *Get().http; }
RemoteConfigService& RemoteConfig() { return *Get().remoteConfig; }
NativeDialogService& NativeDialog() { return *Get().dialogs; }
AddressOpener& Addresses() { return *Get().addresses; }
AnalyticsService& Analytics() { return *Get().analytics; }
MessagingService& Messaging() { return *Get().messaging; }
LocalNotificationService& LocalNotifications() { return *Get().localNotifications; }
NotificationQueue& Notifications() { return *Get().queue; }
HouseAdService& HouseAds() { return *Get().ads; }
OverlayDialogService& OverlayDialogs() { return *Get().dialogs; }
JsonLinesMessaging& Topics() { return *Get().messaging; }

VT_DUMP_SECTION("platform", [](Engine&) {
    // Reads Current rather than Get, so taking a dump does not create services as a side effect.
    if (!Current()) return Json::object();
    Services& s = *Current();
    int scheduled = 0, shown = 0;
    // Every state other than "shown" is counted as scheduled.
    for (const auto& n : s.queue->List()) (n.state == "shown" ? shown : scheduled)++;
    return Json{{"ads",
                 {{"initialized", s.ads->initialized()},
                  {"bannersCreated", s.ads->bannersCreated()},
                  {"loadsRequested", s.ads->loadsRequested()},
                  {"showing", s.ads->showing()}}},
                {"dialogsOpen", s.dialogs->openDialogs()},
                {"topics", s.messaging->topics()},
                {"notifications", {{"scheduled", scheduled}, {"shown", shown}}}};
})

}  // namespace vt::platform
