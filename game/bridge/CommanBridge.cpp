/*
 * Carries calls both ways between the game and the host activity. Outgoing calls pass through one
 * process-wide front, so the host behind it can be swapped while references to the front stay
 * valid; incoming callbacks reach the bridge singleton, which sets volumes and flags itself or
 * passes ad events on to AdNetwork. The review flow goes from a kept offer to a popup on the
 * running scene, then to a closing step that holds isReviewRunning up for a short time. Settings
 * must be in place before installAdMediation, because it copies values out of them, and that must
 * run before AdNetwork is first used.
 */
#include "game/bridge/CommanBridge.h"

#include <utility>

#include "engine/actions/action.h"
#include "engine/base/log.h"
#include "engine/director.h"
#include "engine/services/audio.h"
#include "engine/services/services.h"
#include "engine/services/url_opener.h"
#include "game/bridge/ad_network.h"
#include "game/shell/globals.h"
#include "game/shell/narration.h"
#include "game/shell/store_keys.h"

namespace game {

namespace {

constexpr float kMusicVolumeOn = 0.1f;
constexpr float kEffectsVolumeForeground = 1.0f;
constexpr int kRatePopupZOrder = 5000;
// The name the popup is added under and found by.
constexpr const char* kRatePopupName = "RatePopup";
// The flag outlives the popup so that the closing tap does not act on the screen below.
constexpr double kReviewFlagHoldSeconds = 0.3;

// Forwards to the host installed last; with none, calls are skipped and answer false.
class HostFront final : public HostActivity {
  public:
    void install(std::unique_ptr<HostActivity> host) {
        // The previous host is destroyed here, so no raw reference to it may be kept; callers hold
        // the front instead. Null leaves host_ empty, which run and ask test before each call.
        host_ = host ? std::make_unique<TracingHostActivity>(std::move(host)) : nullptr;
    }

    void showExitPop() override { run(&HostActivity::showExitPop); }
    bool isConnected() override { return ask(&HostActivity::isConnected); }
    bool showApplovinFullAd() override { return ask(&HostActivity::showApplovinFullAd); }
    bool showStartAppFullAd() override { return ask(&HostActivity::showStartAppFullAd); }
    bool showApplovinRewardAd() override { return ask(&HostActivity::showApplovinRewardAd); }
    bool showStartAppRewardAd() override { return ask(&HostActivity::showStartAppRewardAd); }
    void appLovinBannerLoad() override { run(&HostActivity::appLovinBannerLoad); }
    void appLovinBannerUnLoad() override { run(&HostActivity::appLovinBannerUnLoad); }
    void startAppBannerLoad() override { run(&HostActivity::startAppBannerLoad); }
    void startAppBannerUnLoad() override { run(&HostActivity::startAppBannerUnLoad); }

  private:
    // Takes the method as a member pointer, so the test for a missing host stands in one place for
    // all calls without a result; ask does the same for the boolean ones.
    void run(void (HostActivity::*call)()) {
        if (host_) ((*host_).*call)();
    }
    bool ask(bool (HostActivity::*call)()) { return host_ && ((*host_).*call)(); }

    std::unique_ptr<TracingHostActivity> host_;
};

HostFront& hostFront() {
    static HostFront front;
    return front;
}

CommanBridge::RatePopupFactory& ratePopupFactory() {
    static CommanBridge::RatePopupFactory factory;
    return factory;
}

BridgeSettings& settingsSlot() {
    static BridgeSettings settings;
    return settings;
}

// Releases isReviewRunning after the hold time. If its scene leaves first (the loading screen moves on
// while the hold runs), it releases as the scene goes, so the next screen never inherits a raised flag.
class ReviewFlagRelease final : public vx::Node {
  public:
    std::string className() const override { return "ReviewFlagRelease"; }

    void onEnter() override {
        vx::Node::onEnter();
        runAction(vx::sequence(vx::delay(kReviewFlagHoldSeconds), vx::callBack([this] { release(); }),
                               vx::removeSelf()));
    }
    void onExit() override {
        release();
        vx::Node::onExit();
    }

  private:
    // Reached from the timed callback and again from onExit when the node removes itself. pending_
    // lets only the first call lower the flag, so the second cannot lower one that has been raised
    // again in between.
    void release() {
        if (!pending_) return;
        pending_ = false;
        isReviewRunning = false;
    }
    bool pending_ = true;
};

vx::Audio& audio() { return *vx::services().audio; }

}  // namespace

void setHostActivity(std::unique_ptr<HostActivity> host) { hostFront().install(std::move(host)); }
HostActivity& hostActivity() { return hostFront(); }

void setBridgeSettings(BridgeSettings settings) {
    // Read before the next line moves the settings away.
    narration::setEnabled(settings.guideNarration);
    settingsSlot() = std::move(settings);
}
const BridgeSettings& bridgeSettings() { return settingsSlot(); }

CommanBridge* CommanBridge::getInstance() {
    static CommanBridge* instance = [] {
        auto* bridge = new CommanBridge();  // lives until the process ends
        // Runs inside the static initialiser, so the registration happens once, however often
        // getInstance is called.
        setHostCallbacks(bridge);
        return bridge;
    }();
    return instance;
}

void CommanBridge::installAdMediation(AdKit& kit, std::function<std::int64_t()> wallClock) {
    AdNetworkSetup setup;
    // This is the stable front, not the host behind it, so a host installed later is still reached
    // through the same pointer.
    setup.host = &hostActivity();
    setup.kit = &kit;
    setup.serverAddress = bridgeSettings().adConfigServer;
    setup.packageId = bridgeSettings().packageId;
    // The one childDirectedAds setting fills both audience flags, so the two cannot differ.
    setup.audience = {bridgeSettings().childDirectedAds, bridgeSettings().childDirectedAds};
    setup.offerReview = [] { CommanBridge::getInstance()->offerReviewPopUp(); };
    setup.wallClock = std::move(wallClock);
    AdNetwork::install(std::move(setup));
}

void CommanBridge::setRatePopupFactory(RatePopupFactory factory) { ratePopupFactory() = std::move(factory); }

void CommanBridge::showExitDialog() { hostActivity().showExitPop(); }

void CommanBridge::showReviewPopUp() {
    // The stored answer is tested before the host is asked, so a player who has already rated
    // causes no host call.
    if (storedInt(kKeyReviewCancel) != 0) return;
    if (!hostActivity().isConnected()) return;
    vx::Scene* scene = vx::director().runningScene();
    if (!scene) return;
    if (!ratePopupFactory()) {
        vx::logError("bridge", "no rate-us popup is installed; the offer is dropped");
        return;
    }
    // The name is what closeReviewPopUp later searches for, so adding the popup under another name
    // would leave it open.
    scene->addChild(ratePopupFactory()(), kRatePopupZOrder, kRatePopupName);
}

void CommanBridge::offerReviewPopUp() { reviewOffered_ = true; }

void CommanBridge::showOfferedReviewPopUp() {
    if (!reviewOffered_) return;
    // Cleared before the popup's own conditions are tested, so an offer that meets no network is
    // used up and the next one has to come from the ad mediation.
    reviewOffered_ = false;
    showReviewPopUp();
}

// With no running scene there is no node tree to carry the timed release, so the flag drops at
// once. Otherwise a ReviewFlagRelease node joins the scene and lowers it after 0.3 s, or earlier
// if the scene leaves.
void CommanBridge::closeReviewPopUp() {
    vx::Scene* scene = vx::director().runningScene();
    if (!scene) {
        isReviewRunning = false;
        return;
    }
    // Removing the popup lowers the flag (a popup that leaves with its scene must not leave it raised); the
    // bridge raises it again for the hold.
    const bool popupWasUp = scene->childByName(kRatePopupName) != nullptr;
    scene->removeChildByName(kRatePopupName);
    if (popupWasUp) isReviewRunning = true;
    scene->addChild(vx::make<ReviewFlagRelease>());
}

// Tries the links in order and stops at the first one the opener accepts. If all are refused, the
// popup stays open and the stored answer is unchanged, so the player can try again.
bool CommanBridge::openFirstOf(std::initializer_list<std::string> links) {
    for (const std::string& link : links) {
        if (!vx::services().url->open(link)) continue;
        closeReviewPopUp();
        storeInt(kKeyReviewCancel, 1);
        return true;
    }
    return false;
}

void CommanBridge::giveRate() { openFirstOf({bridgeSettings().storePageLink}); }

void CommanBridge::contactUs() { openFirstOf({reviewMailLink(), bridgeSettings().storePageLink}); }

void CommanBridge::Remove_ReviewPopUP() { closeReviewPopUp(); }

std::string CommanBridge::reviewMailLink() {
    return "mailto:" + bridgeSettings().supportMail + "?cc=&subject=" + "Vexlora" +
           " Review &body=Write us your valuable review";
}

// The first getInstance call builds the mediation, which loads the stored sequences and asks for
// the remote configuration; later calls change nothing.
void CommanBridge::setPackageName() { AdNetwork::getInstance(); }
void CommanBridge::initPlugins() { AdNetwork::getInstance()->initPlugins(); }
void CommanBridge::loadPlugins() { AdNetwork::getInstance()->loadPlugins(); }

// Each channel comes back only if its own switch is on, so a player's mute survives a trip to the
// background. volumeOff needs no such test, as silence suits both states.
void CommanBridge::volumeOn() {
    if (isMusicOn) audio().setMusicVolume(kMusicVolumeOn);
    if (isSoundOn) audio().setEffectsVolume(kEffectsVolumeForeground);
}

void CommanBridge::volumeOff() {
    audio().setMusicVolume(0);
    audio().setEffectsVolume(0);
}

void CommanBridge::saveShareCallback() { isShareRunning = false; }

// Returned by value, so a calling host thread gets its own copy and holds no reference into the
// settings.
std::string CommanBridge::initScaleVal() { return bridgeSettings().appLovinSdkKey; }
std::string CommanBridge::initStartApp() { return bridgeSettings().startAppAppId; }
bool CommanBridge::isChildDirected() { return bridgeSettings().childDirectedAds; }

// These forwards go through getInstance, so one that arrived before setPackageName would itself
// build the mediation from the setup installed at that moment.
void CommanBridge::resetviewscale(float heightPx) { AdNetwork::getInstance()->resetviewscale(heightPx); }
void CommanBridge::resetviewscale1() { AdNetwork::getInstance()->resetviewscale1(); }
void CommanBridge::failedToLoadBanner() { AdNetwork::getInstance()->failedToLoadBanner(); }
void CommanBridge::rewardAdSuccessCallback() { AdNetwork::getInstance()->rewardAdSuccessCallback(); }
void CommanBridge::rewardAdFailedCallback() { AdNetwork::getInstance()->rewardAdFailedCallback(); }
void CommanBridge::whenCloseFullAd() { AdNetwork::getInstance()->whenCloseFullAd(); }

}  // namespace game
