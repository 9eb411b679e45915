#pragma once
// The native bridge: the game's calls into the host activity, the review flow around the rate-us popup,
// the three start-up calls of the ad mediation, and the game's side of the host's native callbacks.
// Everything here runs on the main thread unless a comment says otherwise.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/scene/node.h"
#include "game/bridge/settings.h"
#include "platform/host/ad_kit.h"
#include "platform/host/host_activity.h"
#include "platform/host/host_callbacks.h"

namespace game {

// Installs the host activity the game calls, wrapped so that every call is traced; null removes it.
// Set by the program or a test.
void setHostActivity(std::unique_ptr<HostActivity> host);
// The process-wide host front: a stable object that forwards each call to the host set last. With no host
// set, a call is skipped and a boolean call answers false, as for a host method that cannot be found.
HostActivity& hostActivity();

// The store page link, the support mail, the ad settings and whether the guide speaks (handed on to the
// shell's narration). Set once at start, before any host thread runs; read-only afterwards.
void setBridgeSettings(BridgeSettings settings);
const BridgeSettings& bridgeSettings();

class CommanBridge final : public HostCallbacks {
  public:
    // The singleton, made on first use; it registers itself for the host's callbacks (which are dropped
    // until then, so the program makes it at start) and lives until the process ends.
    static CommanBridge* getInstance();

    // Installs the ad mediation's setup: the host front, `kit`, the server and package id of the bridge
    // settings (so set those first), and offerReviewPopUp as its rate-us offer. Call before the first
    // setPackageName. `kit` must outlive the process's use of it; an empty `wallClock` means the system
    // clock.
    static void installAdMediation(AdKit& kit, std::function<std::int64_t()> wallClock = {});

    // How showReviewPopUp makes the rate-us popup: the popup is a screen, above the bridge, so the game's
    // screen table installs this. Without it no popup opens.
    using RatePopupFactory = std::function<std::shared_ptr<vx::Node>()>;
    static void setRatePopupFactory(RatePopupFactory factory);

    // The host's exit confirmation (its showExitPop).
    void showExitDialog();
    // Opens the rate-us popup on the running scene, unless the player already rated ("isReviewCancle"
    // not 0) or the host reports no network.
    void showReviewPopUp();
    // The ad mediation's rate-us turn (it comes at the loading screen's interstitial opportunity): kept
    // for the main menu or level selection, where a grown-up is nearer than between a card and its
    // experiment.
    void offerReviewPopUp();
    // Called by the main menu and level selection once they take taps: opens the popup for a kept turn
    // (showReviewPopUp's conditions hold) and forgets the turn.
    void showOfferedReviewPopUp();
    // Forgets a kept turn, as a fresh start of the game does (for tests, which start it afresh in one
    // process).
    void forgetReviewOffer() { reviewOffered_ = false; }
    // Opens the store page; on success closes the popup and never asks again.
    void giveRate();
    // Opens the review mail, or the store page when no mail application takes it; on success closes the
    // popup and never asks again.
    void contactUs();
    // Closes the popup; the player may be asked again later.
    void Remove_ReviewPopUP();

    // Start-up of the ad mediation (the splash screen calls them at 1 s and 3.1 s).
    void setPackageName();
    void initPlugins();
    void loadPlugins();

    // "mailto:<support>?cc=&subject=Vexlora Review &body=Write us your valuable review", unencoded.
    static std::string reviewMailLink();

    // --- the host's native callbacks (main thread, handed over by HostCallbackDispatcher) ---
    void volumeOn() override;
    void volumeOff() override;
    void saveShareCallback() override;
    // Any thread: read from the settings, which do not change after start.
    std::string initScaleVal() override;
    std::string initStartApp() override;
    bool isChildDirected() override;
    void resetviewscale(float heightPx) override;
    void resetviewscale1() override;
    void failedToLoadBanner() override;
    void rewardAdSuccessCallback() override;
    void rewardAdFailedCallback() override;
    void whenCloseFullAd() override;

  private:
    CommanBridge() = default;
    bool reviewOffered_ = false;
    // Removes the popup and releases isReviewRunning 0.3 s later.
    void closeReviewPopUp();
    // Closes the popup and stores "isReviewCancle" = 1 when one of the links opened.
    bool openFirstOf(std::initializer_list<std::string> links);
};

}  // namespace game
