/*
 * Runs the advertising of one scene load by polling: other code raises static flags in
 * Manager::Logic, and the frame tick answers them. Creation starts the services and the
 * connectivity probe, then either shows the consent pop-up or sets up the ads. An interstitial
 * that closes, or that is not ready when asked for, leaves the kIntertitialStart marker in the
 * store, and LoadNextScene turns that marker into a fade-out. The ad handlers capture this object,
 * so their ids are kept and the handlers are removed on deactivation or when the probe fails.
 */
#include "services/advertising_manager.h"

#include "engine/engine.h"
#include "game/manager.h"
#include "game/saved_keys.h"
#include "platform/services.h"
#include "services/remote_services_manager.h"

using vt::Store;
namespace platform = vt::platform;

namespace {
// The connectivity probe's time-out, in whole seconds.
constexpr int kProbeTimeoutSeconds = 5;
}  // namespace

AdvertisingManager::AdvertisingManager() {
    const platform::Settings& s = platform::CurrentSettings();
    textOfTheMessagingTopics = s.Text("topics.first");
    textOfTheMessagingTopicsTest = s.Text("topics.second");
    bannerLiveAdsId = s.Text("ads.bannerUnitId");
    intertitialLiveAdsId = s.Text("ads.interstitialUnitId");
    rewardAdsLiveAdsId = s.Text("ads.rewardedUnitId");
}

// The references marked as required are used below without a null check. The two flags
// restartScene and bannerLoaded are running state, yet they are loadable fields too.
void AdvertisingManager::DescribeFields(vt::FieldTable<AdvertisingManager>& t) {
    t.Field("watchAdButton", &AdvertisingManager::watchAdButton).Required();
    t.Field("watchAdImageButton", &AdvertisingManager::watchAdImageButton).Required();
    t.Field("canvasAdsPopUpPermission", &AdvertisingManager::canvasAdsPopUpPermission).Required();
    t.Field("restartScene", &AdvertisingManager::restartScene);
    t.Field("bannerLoaded", &AdvertisingManager::bannerLoaded);
    t.Field("remoteServicesManager", &AdvertisingManager::remoteServicesManager).Required();
    t.Field("managerObject", &AdvertisingManager::managerObject).Required();
    t.Field("textOfTheMessagingTopics", &AdvertisingManager::textOfTheMessagingTopics);
    t.Field("textOfTheMessagingTopicsTest", &AdvertisingManager::textOfTheMessagingTopicsTest);
    t.Field("bannerLiveAdsId", &AdvertisingManager::bannerLiveAdsId);
    t.Field("intertitialLiveAdsId", &AdvertisingManager::intertitialLiveAdsId);
    t.Field("rewardAdsLiveAdsId", &AdvertisingManager::rewardAdsLiveAdsId);
    t.Operation("AcceptButton", &AdvertisingManager::AcceptButton);
    t.Operation("DeclineButton", &AdvertisingManager::DeclineButton);
    t.Operation("PrivacyPolicyURLButton", &AdvertisingManager::PrivacyPolicyURLButton);
    t.Operation("LoadVideoRewardAd", &AdvertisingManager::LoadVideoRewardAd);
}

VT_REGISTER(AdvertisingManager, 0)

bool AdvertisingManager::consentDeclined = false;

// --- start-up ------------------------------------------------------------------

void AdvertisingManager::OnCreate() {
    remoteServicesManager->AnalyticsInit();
    managerObject->GameServicesInit();
    managerObject->GameServicesSignInStart();
    // The probe may still be waiting when the pop-up check runs, so ads can already be set up when
    // an offline result arrives. That is why the callback takes handlers off again.
    CheckInternetConn();
    CheckPopUpAvailable();
}

void AdvertisingManager::OnFirstFrame() { ListenMessagingTopics(); }

void AdvertisingManager::ListenMessagingTopics() {
    platform::Messaging().Subscribe(textOfTheMessagingTopics);
    platform::Messaging().Subscribe(textOfTheMessagingTopicsTest);
}

void AdvertisingManager::CheckInternetConn() {
    StartSequence(FindConn([this](bool online) {
        engine().events().Emit("connectivity", {{"online", online}});
        if (online) return;
        // offline for the rest of this load
        offline_ = true;
        // Each of these tests its pointer first, so they also work when consent was never given
        // and no ad was made.
        UnDelegateBanner();
        UnDelegateIntertitial();
        UnDelegateRewardAd();
        Manager::Logic::intertitialLoad = false;
    }));
}

// The action is taken by value, so the coroutine's frame holds its own copy across the wait.
vt::Sequence AdvertisingManager::FindConn(std::function<void(bool)> action) {
    auto request = platform::Http().Head(platform::CurrentSettings().Text("probe.address"), kProbeTimeoutSeconds);
    // The condition holds only a plain pointer: the request stays alive in
    // this frame, and a capture with a destructor inside a co_await
    // expression is destroyed twice by the compiler we build with.
    const platform::HttpRequest* pending = request.get();
    co_await vt::WaitUntil([pending] { return pending->done(); });
    const platform::HttpResult& r = request->result();
    // Only status 200 counts as online; a 204 without any error is still reported as offline.
    bool online = !r.networkError && !r.httpError && r.status == 200;
    // The result is a reference obtained from the request, so it must not be read after this; the
    // answer was copied into a bool beforehand.
    request.reset();
    action(online);
}

void AdvertisingManager::CheckPopUpAvailable() {
    // Without the stored consent marker no ad object is made in this step, and the pop-up opens
    // unless it was already declined in this process.
    if (!keys::MarkerEquals(keys::kPersonalizedAds)) {
        ShowConsentPopUp(!consentDeclined);
        return;
    }
    ShowConsentPopUp(false);
    TestDeviceIdConfiguration();
    InitAds();
    BannerShow();
}

// Changes the object's active state and the engine's overlay together, so the two stay in step.
void AdvertisingManager::ShowConsentPopUp(bool shown) {
    canvasAdsPopUpPermission->SetActive(shown);
    if (shown)
        engine().ShowOverlay(canvasAdsPopUpPermission.get(), vt::OverlayKind::Panel);
    else
        engine().HideOverlay(canvasAdsPopUpPermission.get());
}

void AdvertisingManager::AcceptButton() {
    // The marker has to be stored first: InitAds returns at once without it, and the interstitial
    // and rewarded ads would stay absent.
    keys::SetMarker(keys::kPersonalizedAds);
    TestDeviceIdConfiguration();
    InitAds();
    BannerShow();
    ShowConsentPopUp(false);
    engine().events().Emit("consent", {{"answer", "accepted"}});
}

void AdvertisingManager::DeclineButton() {
    consentDeclined = true;
    ShowConsentPopUp(false);
    engine().events().Emit("consent", {{"answer", "declined"}});
}

void AdvertisingManager::PrivacyPolicyURLButton() {
    platform::Addresses().Open(platform::CurrentSettings().Text("privacy.address"));
}

// Both paths to the ads call this before InitAds, so the configuration is set before any ad is
// loaded.
void AdvertisingManager::TestDeviceIdConfiguration() {
    platform::Advertising().SetRequestConfiguration(platform::RequestConfiguration{});
}

void AdvertisingManager::InitAds() {
    if (!keys::MarkerEquals(keys::kPersonalizedAds)) return;
    Manager::Logic::intertitialLoad = false;
    platform::AdvertisingService& ads = platform::Advertising();
    ads.Initialize([] {});
    interstitialAd = ads.CreateInterstitial(intertitialLiveAdsId);
    // The rewarded ad belongs to the service and is only pointed to here, while the interstitial
    // is a new object with shared ownership.
    rewardAd = &ads.rewardedAd();
    rewardAd->LoadAd(rewardAdsLiveAdsId);
    DelegateRewardAd();
    // The interstitial's handlers are attached before its load starts, so no event of that load
    // can come too early for them.
    DelegateIntertitial();
    interstitialAd->LoadAd();
}

void AdvertisingManager::BannerShow() {
    // The marker is written when a banner has loaded, so finding it means no second banner is
    // made. The view then stays null and UnDelegateBanner has nothing to do.
    if (Store().HasKey(keys::kBanner)) return;
    bannerView = platform::Advertising().CreateBanner(bannerLiveAdsId, platform::AdSize::Banner,
                                                      platform::AdPosition::Top);
    // Attached before LoadAd, so that a banner which loads at once is still noticed.
    bannerLoadedHandler_ = bannerView->onAdLoaded.Add([this] { BannerSuccessLoad(); });
    bannerView->LoadAd();
}

void AdvertisingManager::DelegateRewardAd() {
    rewardHandler_ = rewardAd->onUserEarnedReward.Add([this] { HandleUserEarnedReward(); });
}

void AdvertisingManager::DelegateIntertitial() {
    intertitialClosedHandler_ = interstitialAd->onAdClosed.Add([this] { IntertitialClosed(); });
    intertitialOpenHandler_ = interstitialAd->onAdOpening.Add([this] { IntertitialOpen(); });
}

// --- frame tick -------------------------------------------------------------------

void AdvertisingManager::OnFrame() {
    // The two interstitial steps come before LoadNextScene, so a start marker they write because
    // no ad is ready leads to the fade-out in the same frame.
    IntertitialOperation();
    IntertitialLoadViaDead();
    RestartSceneOperation();
    CheckRewardVideoAds();
    LoadNextScene();
}

// Covers the offline case and the time before consent, when there is no interstitial. Both callers
// take false as the sign to carry on without an ad.
bool AdvertisingManager::InterstitialReady() const {
    return !offline_ && interstitialAd && interstitialAd->IsLoaded();
}

void AdvertisingManager::IntertitialOperation() {
    if (!Manager::Logic::intertitialLoad) return;
    if (InterstitialReady()) {
        // The request flag stays up after Show; LoadNextScene lowers it once closing the ad has
        // written the start marker.
        interstitialAd->Show();
        return;
    }
    // No ad is ready, so the request is dropped and the marker lets the game flow continue without
    // one.
    Manager::Logic::intertitialLoad = false;
    keys::SetMarker(keys::kIntertitialStart);
}

void AdvertisingManager::IntertitialLoadViaDead() {
    if (!Manager::Logic::intertitialLoadViaDead) return;
    if (InterstitialReady())
        interstitialAd->Show();
    else
        keys::SetMarker(keys::kIntertitialStart);
    // Unlike IntertitialOperation, this lowers its request in the same frame, whether or not an ad
    // was shown.
    Manager::Logic::intertitialLoadViaDead = false;
}

void AdvertisingManager::RestartSceneOperation() {
    if (restartScene) StartSequence(RestartScene());
}

vt::Sequence AdvertisingManager::RestartScene() {
    engine().LoadScene("reward earned");
    // Makes the function a coroutine, which it must be to return a Sequence that StartSequence can
    // run.
    co_return;
}

void AdvertisingManager::CheckRewardVideoAds() {
    // Returning here leaves the button and its opacity as they last were.
    if (!rewardAd || offline_) return;
    bool loaded = rewardAd->IsLoaded();
    // Until the video has loaded, the button is drawn at half opacity and takes no presses.
    watchAdImageButton->alpha = loaded ? 1.0f : 0.5f;
    watchAdButton->interactable = loaded;
}

void AdvertisingManager::LoadNextScene() {
    if (!keys::MarkerEquals(keys::kIntertitialStart)) return;
    Manager::Logic::intertitialLoad = false;
    // The marker is used up here; if it stayed, every later frame would raise the fade-out again.
    Store().DeleteKey(keys::kIntertitialStart);
    managerObject->logic.fadeOutOperation = true;
}

// --- controls and events ---------------------------------------------------------------

void AdvertisingManager::LoadVideoRewardAd() {
    // Tested again at the press, because CheckRewardVideoAds stops updating the button once the
    // device is offline.
    if (offline_ || !rewardAd || !rewardAd->IsLoaded()) return;
    rewardAd->Show();
}

void AdvertisingManager::BannerSuccessLoad() {
    // The flag lives with this manager while the marker lives in the store; OnPause uses the flag
    // to decide whether to restore the marker.
    bannerLoaded = true;
    keys::SetMarker(keys::kBanner);
}

// An ad that opens also answers a waiting repeated-death request, so that request does not ask for
// another.
void AdvertisingManager::IntertitialOpen() { Manager::Logic::intertitialLoadViaDead = false; }

// Only the marker is written here; the fade-out follows in the next LoadNextScene.
void AdvertisingManager::IntertitialClosed() { keys::SetMarker(keys::kIntertitialStart); }

void AdvertisingManager::HandleUserEarnedReward() {
    Store().SetInt(keys::kAdditionalValue, 1);
    // Only the current world's entry is zeroed: kContinue in world 1, otherwise kContinue2.
    Store().SetInt(keys::IsWorld1() ? keys::kContinue : keys::kContinue2, 0);
    keys::SetMarker(keys::kSave);
    // Raised after the store is written, so the reload made by the frame tick finds the reward in
    // place.
    restartScene = true;
    engine().events().Emit("reward", {{"world", keys::World()}});
}

void AdvertisingManager::OnPause(bool isPaused) {
    if (isPaused) {
        // With the marker gone during a pause, a process that ends in the background does not
        // leave it behind to stop the next start's banner.
        if (keys::MarkerEquals(keys::kBanner)) Store().DeleteKey(keys::kBanner);
    } else if (bannerLoaded) {
        keys::SetMarker(keys::kBanner);
    }
}

// --- deactivation ------------------------------------------------------------------------

void AdvertisingManager::OnDeactivate() {
    // The handlers hold a plain pointer to this manager, and the rewarded ad is not owned by it,
    // so they must come off before the manager goes.
    UnDelegateBanner();
    UnDelegateIntertitial();
    UnDelegateRewardAd();
    Manager::Logic::intertitialLoad = false;
}

void AdvertisingManager::UnDelegateBanner() {
    if (bannerView) bannerView->onAdLoaded.Remove(bannerLoadedHandler_);
}

void AdvertisingManager::UnDelegateIntertitial() {
    if (!interstitialAd) return;
    interstitialAd->onAdClosed.Remove(intertitialClosedHandler_);
    interstitialAd->onAdOpening.Remove(intertitialOpenHandler_);
}

void AdvertisingManager::UnDelegateRewardAd() {
    if (rewardAd) rewardAd->onUserEarnedReward.Remove(rewardHandler_);
}

// --- AdsStartupManager ----------------------------------------------------------------------

void AdsStartupManager::DescribeFields(vt::FieldTable<AdsStartupManager>& t) {
    t.Field("remoteServicesManager", &AdsStartupManager::remoteServicesManager).Required();
    t.Field("managerObject", &AdsStartupManager::managerObject).Required();
}

VT_REGISTER(AdsStartupManager, 0)

void AdsStartupManager::OnCreate() {
    // Unlike AdvertisingManager, this starts no sign-in, connectivity probe or consent check.
    remoteServicesManager->AnalyticsInit();
    managerObject->GameServicesInit();
}
