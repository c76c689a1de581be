#pragma once
// The game's advertising manager, on the services object of the scene, made
// anew at every scene load. It asks once for consent to personalised
// advertising and starts the advertising service only after it; keeps one
// banner at the top of the screen; answers the game flow's interstitial
// requests (every third level, repeated deaths) and then lets the controller
// fade out and reload; offers the rewarded video of the watch-ad window,
// whose reward grants one more heart and reloads; and probes connectivity at
// every load, switching its advertising work off when the device is offline.
//
// Its creation step also logs the start-up analytics and starts the game
// services; its first frame subscribes the messaging topics. The ad unit ids
// and topic names come from the settings unless the scene sets them.

#include <memory>
#include <string>

#include "engine/button.h"
#include "engine/component.h"
#include "engine/fields.h"
#include "engine/sequence.h"
#include "engine/ui.h"
#include "platform/advertising.h"

class Manager;
class RemoteServicesManager;

class AdvertisingManager : public vt::Behaviour {
    VT_CLASS(AdvertisingManager)
public:
    AdvertisingManager();

    vt::Ref<vt::Button> watchAdButton;
    vt::Ref<vt::CanvasGroup> watchAdImageButton;
    vt::ObjectRef canvasAdsPopUpPermission;
    bool restartScene = false;
    bool bannerLoaded = false;
    vt::Ref<RemoteServicesManager> remoteServicesManager;
    vt::Ref<Manager> managerObject;
    std::string textOfTheMessagingTopics;
    std::string textOfTheMessagingTopicsTest;
    std::string bannerLiveAdsId;
    std::string intertitialLiveAdsId;
    std::string rewardAdsLiveAdsId;
    std::shared_ptr<vt::platform::BannerView> bannerView;        // absent until the banner step
    std::shared_ptr<vt::platform::InterstitialAd> interstitialAd;  // absent before consent
    vt::platform::RewardedAd* rewardAd = nullptr;                  // absent before consent

    static void DescribeFields(vt::FieldTable<AdvertisingManager>& t);

    void OnCreate() override;
    void OnFirstFrame() override;
    void OnFrame() override;
    void OnPause(bool isPaused) override;
    void OnDeactivate() override;

    // Process-wide: the player declined the consent pop-up. It stays closed,
    // with no advertising, until the game is started again; nothing is stored.
    static bool consentDeclined;

    // --- controls ----------------------------------------------------------
    void AcceptButton();
    void DeclineButton();
    void PrivacyPolicyURLButton();
    void LoadVideoRewardAd();

    // --- frame tick, in this order ---------------------------------------------
    void IntertitialOperation();
    void IntertitialLoadViaDead();
    void RestartSceneOperation();
    void CheckRewardVideoAds();
    void LoadNextScene();

    void ListenMessagingTopics();
    void CheckInternetConn();
    vt::Sequence FindConn(std::function<void(bool)> action);
    void CheckPopUpAvailable();
    void TestDeviceIdConfiguration();
    void InitAds();
    void BannerShow();
    void DelegateRewardAd();
    void DelegateIntertitial();
    void UnDelegateBanner();
    void UnDelegateIntertitial();
    void UnDelegateRewardAd();
    vt::Sequence RestartScene();

    // --- events of the advertising service -----------------------------------------
    void BannerSuccessLoad();
    void IntertitialOpen();
    void IntertitialClosed();
    void HandleUserEarnedReward();

    // The probe found the device offline: no advertising until the next load.
    bool offline() const { return offline_; }

private:
    bool InterstitialReady() const;
    // The pop-up takes the presses that land on it (a press on Accept never
    // also starts the run).
    void ShowConsentPopUp(bool shown);
    bool offline_ = false;
    vt::platform::HandlerId bannerLoadedHandler_ = 0;
    vt::platform::HandlerId intertitialOpenHandler_ = 0;
    vt::platform::HandlerId intertitialClosedHandler_ = 0;
    vt::platform::HandlerId rewardHandler_ = 0;
};

// Shares only the creation step: the start-up analytics and the game services.
class AdsStartupManager : public vt::Behaviour {
    VT_CLASS(AdsStartupManager)
public:
    vt::Ref<RemoteServicesManager> remoteServicesManager;
    vt::Ref<Manager> managerObject;

    static void DescribeFields(vt::FieldTable<AdsStartupManager>& t);
    void OnCreate() override;
};
