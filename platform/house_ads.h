#pragma once
// The advertising stand-in: house advertisements of the game itself. A load
// succeeds for the share of loads the fill rate gives (spread evenly, so runs
// repeat exactly) after the load delay; a shown advertisement covers the game
// with a countdown and a close control ("AdCloseButton") and closes by itself
// when its length has run out. A rewarded video earns its reward only when it
// has run to its end. Everything is timed in real seconds by the frames.
//
// Like a phone's advertising service, it loads nothing while the device is
// offline: the network check (the connectivity probe's last answer) decides
// at the end of the delay, and a load waits while the check is waiting. The
// process has one banner: a banner asked for again is the same one.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "platform/advertising.h"

namespace vt::platform {

struct HouseAdSettings {
    double fillRate = 1.0;           // share of loads that succeed, 0 to 1
    double loadDelaySeconds = 1.0;
    double interstitialSeconds = 5.0;
    double rewardedSeconds = 15.0;
};

enum class Network { Online, Waiting, Offline };

class HouseAdService : public AdvertisingService {
public:
    // Without a network check the device counts as online.
    explicit HouseAdService(HouseAdSettings settings, std::function<Network()> network = {});
    ~HouseAdService() override;

    void SetRequestConfiguration(const RequestConfiguration& configuration) override;
    void Initialize(std::function<void()> onComplete) override;
    std::shared_ptr<BannerView> CreateBanner(const std::string& adUnitId, AdSize size, AdPosition position) override;
    std::shared_ptr<InterstitialAd> CreateInterstitial(const std::string& adUnitId) override;
    RewardedAd& rewardedAd() override;

    // Timers and events, once at the start of every frame.
    void Pump(Engine& engine, double realDt);

    // For the dump and tests.
    int bannersCreated() const { return bannersCreated_; }
    int loadsRequested() const { return loads_; }
    bool initialized() const { return initializeCalled_; }
    bool showing() const;

    struct Ad;  // one banner, interstitial or rewarded video

private:
    bool DecideFill();
    void StartLoad(Ad& ad);
    void Show(Ad& ad);
    void Close(Ad& ad, bool watchedToEnd);
    void Emit(const Ad& ad, const std::string& what);

    HouseAdSettings settings_;
    std::function<Network()> network_;
    bool initializeCalled_ = false;
    std::vector<std::function<void()>> initCallbacks_;
    std::shared_ptr<Ad> banner_;                          // alive for the process
    std::vector<std::weak_ptr<Ad>> interstitials_;        // alive while their owners hold them
    std::vector<std::shared_ptr<Ad>> showingInterstitials_;  // kept alive while on screen
    std::shared_ptr<Ad> rewarded_;
    std::vector<std::shared_ptr<Ad>> pumped_;  // Pump's list of this frame, its room kept between frames
    int bannersCreated_ = 0;
    int loads_ = 0;
    friend class HouseBanner;
    friend class HouseInterstitial;
    friend class HouseRewarded;
};

}  // namespace vt::platform
