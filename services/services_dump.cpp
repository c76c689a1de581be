// The "services" section of the headless dump.

#include "engine/dump_sections.h"
#include "engine/engine.h"
#include "services/advertising_manager.h"
#include "services/notification_manager.h"
#include "services/remote_services_manager.h"

namespace {

// A key appears only when its behaviour is found; with none of the three in the scene the section
// is an empty object.
vt::Json DumpServices(vt::Engine& e) {
    vt::Json j = vt::Json::object();
    if (auto* ads = e.FindFirst<AdvertisingManager>()) {
        vt::Json a = vt::DumpComponent(*ads);
        // The ad handles are reduced to whether they are set, as the handles themselves have no
        // JSON form here.
        a["bannerView"] = static_cast<bool>(ads->bannerView);
        a["interstitialAd"] = static_cast<bool>(ads->interstitialAd);
        a["rewardAd"] = ads->rewardAd != nullptr;
        a["offline"] = ads->offline();
        // The pop-up is tested before activeSelf is called, so an unset reference reads as false.
        a["consentPopUpShown"] = ads->canvasAdsPopUpPermission && ads->canvasAdsPopUpPermission->activeSelf();
        a["consentDeclined"] = AdvertisingManager::consentDeclined;
        j["advertisingManager"] = a;
    }
    if (auto* rc = e.FindFirst<RemoteServicesManager>()) j["remoteServicesManager"] = vt::DumpComponent(*rc);
    if (auto* n = e.FindFirst<NotificationManager>()) j["notificationManager"] = vt::DumpComponent(*n);
    return j;
}

}  // namespace

VT_DUMP_SECTION("services", DumpServices)
