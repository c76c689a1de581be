#pragma once
// The mobile advertising service as the game calls it: a request
// configuration, initialisation, a banner, interstitials and the one
// rewarded-video object of the process, each with its events. Events are
// raised between frames (from the platform pump or a control's release),
// never from inside a behaviour's tick.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/service_event.h"

namespace vt::platform {

struct RequestConfiguration {
    std::vector<std::string> testDeviceIds;  // none: the default configuration
};

enum class AdSize { Banner };  // the standard banner (320 x 50)
enum class AdPosition { Top, Bottom };

class BannerView {
public:
    virtual ~BannerView() = default;
    virtual void LoadAd() = 0;  // a default request
    ServiceEvent<> onAdLoaded;
};

class InterstitialAd {
public:
    virtual ~InterstitialAd() = default;
    virtual void LoadAd() = 0;
    // False again as soon as it has been shown.
    virtual bool IsLoaded() const = 0;
    // Does nothing unless loaded.
    virtual void Show() = 0;
    ServiceEvent<> onAdOpening;
    ServiceEvent<> onAdClosed;  // the player dismissed it
};

class RewardedAd {
public:
    virtual ~RewardedAd() = default;
    virtual void LoadAd(const std::string& adUnitId) = 0;
    virtual bool IsLoaded() const = 0;
    virtual void Show() = 0;
    ServiceEvent<> onUserEarnedReward;  // only when watched to its end
    ServiceEvent<> onAdClosed;
};

class AdvertisingService {
public:
    virtual ~AdvertisingService() = default;
    virtual void SetRequestConfiguration(const RequestConfiguration& configuration) = 0;
    // `onComplete` runs between frames once the service is ready.
    virtual void Initialize(std::function<void()> onComplete) = 0;
    // The banner stays on screen for the process once loaded; the service
    // keeps it alive whether or not the caller still holds it.
    virtual std::shared_ptr<BannerView> CreateBanner(const std::string& adUnitId, AdSize size,
                                                     AdPosition position) = 0;
    virtual std::shared_ptr<InterstitialAd> CreateInterstitial(const std::string& adUnitId) = 0;
    // One per process, shared by every scene load.
    virtual RewardedAd& rewardedAd() = 0;
};

}  // namespace vt::platform
