// The services' share of a scene load and of a frame: the reminder plan
// written to a store file (cancel all, then five notifications), and the
// platform pump of an idle frame with a banner, an interstitial and a
// rewarded video loaded and five notifications waiting.

#include <benchmark/benchmark.h>

#include <filesystem>

#include "engine/content.h"
#include "engine/engine.h"
#include "platform/services.h"
#include <cstdlib>

namespace {

namespace platform = vt::platform;

// mkdtemp swaps the six X's in place for the name it picked, so on success the pattern itself is
// the path of the new directory. An empty string means that none was made.
std::string TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vantrel-bench-XXXXXX").string();
    return mkdtemp(pattern.data()) ? pattern : std::string();
}

// Both benchmarks call this before they build their Engine, each with a store file in its own
// temporary folder.
void SetUpPlatform(const std::string& storePath) {
    platform::PlatformConfig config;
    config.settings = platform::LoadSettings(VANTREL_CONTENT_DIR, "", {});
    // Laid over the loaded settings, so these two values hold whatever the content folder says.
    config.settings.OverrideFromJson({{"ads.fillRate", 1.0}, {"ads.loadDelaySeconds", 0.0}}, "bench");
    config.storePath = storePath;
    platform::ConfigurePlatform(std::move(config));
}

void BM_ReminderPlanInTheStoreFile(benchmark::State& state) {
    std::string dir = TempDir();
    SetUpPlatform(dir + "/save.db");
    vt::Engine e;
    // An empty Content keeps the game's own content out of the measured work.
    e.UseContent(std::make_shared<vt::Content>());
    e.Start();
    platform::NotificationQueue& q = platform::Notifications();
    for (auto _ : state) {
        // Cancelling inside the timed loop keeps the queue at five entries per pass instead of
        // growing with the iteration count.
        q.CancelScheduled();
        for (int i = 0; i < 5; ++i) {
            platform::QueuedNotification n;
            n.service = "manager";
            n.channel = "reminder_channel1";
            n.title = "We miss you!";
            n.body = "You've been away for 30 seconds";
            // Five different times one second apart, from 1767608430 to 1767608434.
            n.deliverAt = 1767608430 + i;
            q.Add(n);
        }
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_ReminderPlanInTheStoreFile)->Unit(benchmark::kMicrosecond);

void BM_IdleFrameWithLoadedAdvertisements(benchmark::State& state) {
    std::string dir = TempDir();
    SetUpPlatform(dir + "/save.db");
    vt::Engine e;
    e.UseContent(std::make_shared<vt::Content>());
    e.Start();
    platform::AdvertisingService& ads = platform::Advertising();
    ads.Initialize(nullptr);
    auto banner = ads.CreateBanner("b", platform::AdSize::Banner, platform::AdPosition::Top);
    auto interstitial = ads.CreateInterstitial("i");
    banner->LoadAd();
    interstitial->LoadAd();
    ads.rewardedAd().LoadAd("r");
    for (int i = 0; i < 5; ++i) {
        platform::QueuedNotification n;
        n.service = "manager";
        n.channel = "c";
        // Between 3600 and 3604 seconds ahead of the platform's clock, so the five keep waiting
        // while the idle frames are timed.
        n.deliverAt = platform::UnixSeconds(platform::WallClock().Now()) + 3600 + i;
        platform::Notifications().Add(n);
    }
    // One frame outside the timing, so that what the first frame after the load calls has to do is
    // not counted as idle work.
    e.RunFrame();
    for (auto _ : state) e.RunFrame();
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_IdleFrameWithLoadedAdvertisements);

}  // namespace
