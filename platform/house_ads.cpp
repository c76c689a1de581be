/*
 * Plays the game's own advertisements behind the banner, interstitial and rewarded interfaces.
 * Initialize opens the service for loads, StartLoad puts an ad into Loading, and Show puts a
 * loaded full-screen ad on an overlay. Pump, called with the real time passed, drives the rest: it
 * runs the initialisation callbacks, finishes loads and counts a shown ad down. Close is the
 * single way out of Showing, whether the time ran out, the player closed it or the overlay
 * vanished. The state field of each ad decides which of these calls take effect.
 */
#include "platform/house_ads.h"

#include <algorithm>
#include <cmath>

#include "engine/ui.h"
#include "platform/overlay.h"

namespace vt::platform {

// The part common to the three kinds, which lets the service handle them alike. A load goes from
// Loading to Loaded or Failed, and a show from Showing to Shown, after which the ad can be loaded
// again. The Raise methods are empty here so that each kind overrides only those its interface has
// an event for.
struct HouseAdService::Ad {
    enum class Kind { Banner, Interstitial, Rewarded };
    enum class State { Idle, Loading, Loaded, Failed, Showing, Shown };
    virtual ~Ad() = default;
    Kind kind = Kind::Banner;
    std::string unit;
    State state = State::Idle;
    // Seconds left: of the load delay while Loading, of the advertisement while Showing.
    double timer = 0;
    double duration = 0;  // of the advertisement being shown
    // Set by Show and cleared by the next Pump, which raises the opening event. The game's handler
    // therefore does not run inside its own call to Show.
    bool openingPending = false;
    ObjectRef overlay;
    HouseAdService* service = nullptr;

    virtual void RaiseLoaded() {}
    virtual void RaiseOpening() {}
    virtual void RaiseClosed() {}
    virtual void RaiseReward() {}
};

namespace {
const char* KindName(HouseAdService::Ad::Kind k) {
    using K = HouseAdService::Ad::Kind;
    return k == K::Banner ? "banner" : k == K::Interstitial ? "interstitial" : "rewarded";
}
}  // namespace

class HouseBanner : public BannerView, public HouseAdService::Ad {
public:
    void LoadAd() override { service->StartLoad(*this); }
    void RaiseLoaded() override { onAdLoaded.Raise(); }
};

class HouseInterstitial : public InterstitialAd, public HouseAdService::Ad {
public:
    void LoadAd() override { service->StartLoad(*this); }
    bool IsLoaded() const override { return state == State::Loaded; }
    void Show() override { service->Show(*this); }
    void RaiseOpening() override { onAdOpening.Raise(); }
    void RaiseClosed() override { onAdClosed.Raise(); }
};

class HouseRewarded : public RewardedAd, public HouseAdService::Ad {
public:
    void LoadAd(const std::string& adUnitId) override {
        // Stored before StartLoad so that the load's events carry the new unit.
        unit = adUnitId;
        service->StartLoad(*this);
    }
    bool IsLoaded() const override { return state == State::Loaded; }
    void Show() override { service->Show(*this); }
    void RaiseReward() override { onUserEarnedReward.Raise(); }
    void RaiseClosed() override { onAdClosed.Raise(); }
};

HouseAdService::HouseAdService(HouseAdSettings settings, std::function<Network()> network)
    : settings_(settings), network_(std::move(network)) {
    // DecideFill needs a rate from 0 to 1, so that one load moves its count on by at most one.
    settings_.fillRate = std::clamp(settings_.fillRate, 0.0, 1.0);
    // The single rewarded ad lives as long as the service holds it and is reused for each load.
    // Its unit stays empty until the first LoadAd.
    auto r = std::make_shared<HouseRewarded>();
    r->kind = Ad::Kind::Rewarded;
    r->service = this;
    rewarded_ = r;
}

HouseAdService::~HouseAdService() = default;

void HouseAdService::Emit(const Ad& ad, const std::string& what) {
    if (!Engine::HasCurrent()) return;
    engine().events().Emit("ad", {{"ad", KindName(ad.kind)}, {"unit", ad.unit}, {"event", what}});
}

void HouseAdService::SetRequestConfiguration(const RequestConfiguration& configuration) {
    if (Engine::HasCurrent())
        engine().events().Emit("ad", {{"ad", "service"},
                                      {"event", "requestConfiguration"},
                                      {"testDevices", configuration.testDeviceIds}});
}

void HouseAdService::Initialize(std::function<void()> onComplete) {
    initializeCalled_ = true;
    if (Engine::HasCurrent()) engine().events().Emit("ad", {{"ad", "service"}, {"event", "initialize"}});
    // Queued for the next Pump, not called here. Loads are accepted from now on, without waiting
    // for that callback.
    if (onComplete) initCallbacks_.push_back(std::move(onComplete));
}

// Size and position are not used. A later call also ignores its unit id, and the banner keeps the
// first one.
std::shared_ptr<BannerView> HouseAdService::CreateBanner(const std::string& adUnitId, AdSize, AdPosition) {
    // one banner place at the top of the screen: asked again, the same banner
    if (banner_) return std::static_pointer_cast<HouseBanner>(banner_);
    auto b = std::make_shared<HouseBanner>();
    b->kind = Ad::Kind::Banner;
    b->unit = adUnitId;
    b->service = this;
    banner_ = b;
    ++bannersCreated_;
    Emit(*b, "created");
    return b;
}

std::shared_ptr<InterstitialAd> HouseAdService::CreateInterstitial(const std::string& adUnitId) {
    auto i = std::make_shared<HouseInterstitial>();
    i->kind = Ad::Kind::Interstitial;
    i->unit = adUnitId;
    i->service = this;
    std::erase_if(interstitials_, [](const std::weak_ptr<Ad>& w) { return w.expired(); });
    // Shares ownership with the game's pointer but points at the Ad base. The list holds it
    // weakly, so the ad goes away when the game drops it, unless it is being shown, and the line
    // above clears such entries.
    interstitials_.push_back(std::shared_ptr<Ad>(i, static_cast<Ad*>(i.get())));
    Emit(*i, "created");
    return i;
}

RewardedAd& HouseAdService::rewardedAd() { return static_cast<HouseRewarded&>(*rewarded_); }

bool HouseAdService::showing() const {
    if (rewarded_->state == Ad::State::Showing) return true;
    // Show adds an interstitial to this list and Close removes it, so the list is empty when none
    // is on screen.
    return !showingInterstitials_.empty();
}

bool HouseAdService::DecideFill() {
    // Load n succeeds when floor(n * rate) moves on: the rate's share of loads,
    // spread evenly and the same in every run.
    ++loads_;
    // With a rate of 0.6 the floors after loads 1 to 5 are 0, 1, 1, 2 and 3, so loads 2, 4 and 5
    // succeed: three in five. The small term keeps a product that should be exactly 3 from
    // rounding down to 2.
    double rate = settings_.fillRate;
    return std::floor(loads_ * rate + 1e-9) > std::floor((loads_ - 1) * rate + 1e-9);
}

void HouseAdService::StartLoad(Ad& ad) {
    // A repeated request neither restarts a running delay nor disturbs an ad on screen.
    if (ad.state == Ad::State::Showing || ad.state == Ad::State::Loading) return;
    if (!initializeCalled_) {
        // Fails at once rather than through Pump, and the ad can be requested again after
        // Initialize.
        ad.state = Ad::State::Failed;
        Emit(ad, "failed");
        if (Engine::HasCurrent())
            engine().events().Log(std::string("advertising: a ") + KindName(ad.kind) +
                                  " was requested before the service was initialised");
        return;
    }
    // Only a banner stops here. A loaded interstitial or rewarded ad goes back to Loading and
    // cannot be shown until the new load succeeds.
    if (ad.kind == Ad::Kind::Banner && ad.state == Ad::State::Loaded) return;  // already on screen
    ad.state = Ad::State::Loading;
    ad.timer = settings_.loadDelaySeconds;
    Emit(ad, "load");
}

namespace {

Json AdTree(const std::string& title, const std::string& body, const std::string& countdown) {
    Json root = {{"id", "overlay"},
                 {"name", "HouseAd"},
                 {"components", Json::array({OverlayFullScreenRect(),
                                             {{"type", "Image"}, {"color", Json::array({0.06, 0.08, 0.14, 1.0})}},
                                             {{"type", "OverlayControls"}}})}};
    // the "video": a picture with a play mark and a bar that fills as it plays
    auto plate = [](const std::string& name, Vec2 offset, Vec2 size, Json color, Json children) {
        Json p = {{"name", name},
                  {"components", Json::array({OverlayRect({0.5f, 0.5f}, offset, size),
                                              {{"type", "Image"}, {"color", std::move(color)}}})}};
        if (!children.empty()) p["children"] = std::move(children);
        return p;
    };
    Json glyph = OverlayText("HouseAdPictureMark", "\u25B6", {0.5f, 0.5f}, {0, 0}, {300, 300}, 200, true);
    // Pump finds this object by name and raises fillAmount from 0 to 1 as the ad plays. The
    // countdown label below is found the same way, so renaming either one stops its updates
    // without an error.
    Json fill = {{"name", "HouseAdProgressFill"},
                 {"components", Json::array({OverlayFullScreenRect(),
                                             {{"type", "Image"},
                                              {"color", Json::array({0.98, 0.77, 0.19, 1.0})},
                                              {"fillAmount", 0.0}}})}};
    root["children"] = Json::array({
        OverlayText("HouseAdTitle", title, {0.5f, 0.5f}, {0, 470}, {960, 130}, 60, true),
        plate("HouseAdPicture", {0, 190}, {640, 360}, Json::array({0.15, 0.35, 0.56, 1.0}), Json::array({glyph})),
        plate("HouseAdProgress", {0, -5}, {640, 16}, Json::array({0.24, 0.27, 0.34, 1.0}), Json::array({fill})),
        OverlayText("HouseAdBody", body, {0.5f, 0.5f}, {0, -140}, {960, 190}, 48),
        OverlayText("HouseAdCountdown", countdown, {0.5f, 0.5f}, {0, -320}, {960, 90}, 44),
        OverlayButton("AdCloseButton", "Close", "Close", {1, 1}, {-160, -140}, {240, 120},
                      Color{0.25f, 0.28f, 0.36f, 1}, "Back"),
    });
    return root;
}

std::string CountdownText(HouseAdService::Ad::Kind kind, double seconds) {
    // Rounds up, so 4.2 seconds reads as 5 and the text reaches 0 only at the end. The small term
    // keeps a remainder just above 3 from reading as 4.
    int s = static_cast<int>(std::ceil(std::max(0.0, seconds) - 1e-9));
    if (kind == HouseAdService::Ad::Kind::Rewarded) return "Reward in " + std::to_string(s) + " s";
    return "Closes in " + std::to_string(s) + " s";
}

}  // namespace

void HouseAdService::Show(Ad& ad) {
    if (ad.state != Ad::State::Loaded) {
        if (Engine::HasCurrent())
            engine().events().Log(std::string("advertising: ") + KindName(ad.kind) + " shown before it loaded");
        return;
    }
    // Leaves the ad Loaded, so it can still be shown once an engine exists.
    if (!Engine::HasCurrent()) return;
    Engine& e = engine();
    bool rewarded = ad.kind == Ad::Kind::Rewarded;
    ad.state = Ad::State::Showing;
    ad.timer = rewarded ? settings_.rewardedSeconds : settings_.interstitialSeconds;
    ad.duration = ad.timer;
    ad.openingPending = true;
    Json tree = AdTree(rewarded ? "Vantrel: a heart for a video" : "Vantrel",
                       rewarded ? "Watch to the end for one more heart.\nClosing early earns nothing."
                                : "Two worlds, fifty roads, one press.\nHouse advertisement.",
                       CountdownText(ad.kind, ad.timer));
    // If no overlay comes back, the ad has state Showing with an empty reference, and Pump closes
    // it as ended early.
    Object* root = ShowOverlayTree(e, tree, OverlayKind::FullScreen);
    ad.overlay = ObjectRef(root);
    if (root) {
        // The overlay's handler keeps only a weak reference, so it neither prolongs the ad's life
        // nor touches one that is gone.
        std::weak_ptr<Ad> weak;
        if (rewarded) {
            weak = rewarded_;
        } else {
            for (auto& w : interstitials_)
                if (auto s = w.lock(); s.get() == &ad) {
                    // A strong reference for the length of the show: the game may drop its own
                    // pointer and the ad still runs to its closing event.
                    showingInterstitials_.push_back(s);
                    weak = s;
                }
        }
        root->Get<OverlayControls>()->onControl = [this, weak](const std::string& control) {
            // The state check makes a second press do nothing after the ad has closed.
            if (auto a = weak.lock(); a && control == "close" && a->state == Ad::State::Showing) Close(*a, false);
        };
    }
    Emit(ad, "shown");
}

void HouseAdService::Close(Ad& ad, bool watchedToEnd) {
    // hold it: closing drops the service's own reference
    std::shared_ptr<Ad> keep;
    // A rewarded ad is not in this list and needs no such hold, since rewarded_ keeps it.
    for (auto& s : showingInterstitials_)
        if (s.get() == &ad) keep = s;
    std::erase_if(showingInterstitials_, [&ad](const std::shared_ptr<Ad>& s) { return s.get() == &ad; });
    if (Object* o = ad.overlay.get(); o && Engine::HasCurrent()) RemoveOverlay(engine(), o);
    ad.overlay = ObjectRef();
    // The state is settled before any event is raised, so a handler for the closing can request
    // the next load straight away.
    ad.state = Ad::State::Shown;
    // An ad closed before its first Pump raises no opening event.
    ad.openingPending = false;
    // The reward needs the full time and comes before the closing event, so a game that reacts to
    // the closing already knows whether it was earned.
    if (ad.kind == Ad::Kind::Rewarded && watchedToEnd) {
        Emit(ad, "reward");
        ad.RaiseReward();
    }
    Emit(ad, watchedToEnd ? "closed" : "closedEarly");
    ad.RaiseClosed();
}

void HouseAdService::Pump(Engine& e, double realDt) {
    (void)e;
    if (!initCallbacks_.empty()) {
        // The queue is moved out first. A callback that calls Initialize again adds to the next
        // Pump's queue and leaves the loop's list alone.
        auto callbacks = std::move(initCallbacks_);
        initCallbacks_.clear();
        for (auto& cb : callbacks) cb();
    }
    // held for the whole walk, so no callback can free an ad under it
    std::vector<std::shared_ptr<Ad>> ads = std::move(pumped_);
    ads.clear();
    if (banner_) ads.push_back(banner_);
    // Interstitials the game has dropped fail to lock and are passed over. Ads created by a
    // callback during the walk are first seen in the next Pump.
    for (auto& w : interstitials_)
        if (auto s = w.lock()) ads.push_back(s);
    ads.push_back(rewarded_);
    for (auto& ad : ads) {
        if (ad->state == Ad::State::Loading) {
            ad->timer -= realDt;
            if (ad->timer > 1e-9) continue;
            // Asked only once the delay has run out; with no network function set, the network
            // counts as online.
            Network network = network_ ? network_() : Network::Online;
            // The ad stays Loading with its timer used up, so the network is asked again at each
            // Pump until it gives an answer.
            if (network == Network::Waiting) continue;
            // DecideFill runs only when online, so loads lost to the network do not use up a place
            // in the fill pattern.
            if (network == Network::Online && DecideFill()) {
                ad->state = Ad::State::Loaded;
                Emit(*ad, "loaded");
                // A banner goes on screen as soon as it loads and tells the game so. The other
                // kinds wait for Show, and the game polls IsLoaded.
                if (ad->kind == Ad::Kind::Banner) {
                    Json tree = {{"id", "overlay"},
                                 {"name", "HouseBanner"},
                                 {"components", Json::array({OverlayRect({0.5f, 1}, {0, 0}, {960, 150}, {0.5f, 1}),
                                                             {{"type", "Image"},
                                                              {"color", Json::array({0.95, 0.78, 0.2, 1})}}})},
                                 {"children", Json::array({OverlayText("HouseBannerText", "Vantrel: play world 2",
                                                                       {0.5f, 0.5f}, {0, 0}, {940, 130}, 44,
                                                                       true)})}};
                    // Reaches the text's colour by position, so it depends on the order in which
                    // OverlayText lists its components.
                    tree["children"][0]["components"][1]["color"] = Json::array({0.1, 0.1, 0.1, 1});
                    ad->overlay = ObjectRef(ShowOverlayTree(e, tree, OverlayKind::Banner));
                    ad->RaiseLoaded();
                }
            } else {
                ad->state = Ad::State::Failed;
                Emit(*ad, "failed");
            }
        } else if (ad->state == Ad::State::Showing) {
            if (ad->openingPending) {
                ad->openingPending = false;
                ad->RaiseOpening();
            }
            if (!ad->overlay) {  // its engine went away
                Close(*ad, false);
                continue;
            }
            ad->timer -= realDt;
            // Checked before the label and bar are touched, because Close removes the overlay they
            // belong to.
            if (ad->timer <= 1e-9) {
                Close(*ad, true);
                continue;
            }
            if (Object* label = ad->overlay->FindChild("HouseAdCountdown"))
                if (auto* t = label->Get<TextLabel>()) t->text = CountdownText(ad->kind, ad->timer);
            // The bar shows the share already played: with a duration of 10 and 4 seconds left it
            // is 0.6. The duration check avoids a division by zero.
            if (Object* bar = ad->overlay->FindChild("HouseAdProgressFill"))
                if (auto* img = bar->Get<Image>(); img && ad->duration > 0)
                    img->fillAmount = static_cast<float>(std::clamp(1.0 - ad->timer / ad->duration, 0.0, 1.0));
        }
    }
    // Drops the references now, so an ad the game has released is not kept until the next frame.
    // The emptied vector goes back to pumped_ with its capacity, which spares an allocation per
    // frame.
    ads.clear();
    pumped_ = std::move(ads);
}

}  // namespace vt::platform
