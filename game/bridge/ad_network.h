#pragma once
// The ad mediation. For each ad format (banner, interstitial, rewarded) it keeps an ordered list of network
// names, the sequence, and tries the networks in that order until one has an ad. AdMob and Unity Ads are
// reached through the ad kit, AppLovin and StartApp through the host activity. The sequences and the minimum
// time between interstitials come from the ad-configuration server (one request per process start), are kept
// in the settings store and survive restarts. Every tenth interstitial opportunity offers the rate-us popup
// instead, and a banner squeezes the running scene vertically to make room for itself.
//
// Everything runs on the main thread; nothing here waits for the network.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host/ad_kit.h"

namespace game {

class HostActivity;

// --- process-wide values, loaded from the store when the mediation is made ---
// Minimum seconds between two interstitials (default 35; -1 after a configuration without "adTimer").
extern int AD_SHOW_COUNTER;
// Network names per format, each "ADMOB", "APPLOVIN", "STARTAPP" or "UNITY"; tried in order.
extern std::vector<std::string> bannerAdSequence;
extern std::vector<std::string> intertialAdSequence;
extern std::vector<std::string> rewardAdSequence;

// What the mediation talks to. The store, the HTTP client and the message box come from vx::services().
struct AdNetworkSetup {
    // Both must outlive the mediation. Without one (a log line says so) its networks have no ads.
    HostActivity* host = nullptr;
    AdKit* kit = nullptr;
    // The configuration server, "https://..." (plain "http://" only to this machine's loopback address).
    std::string serverAddress;
    std::string packageId;  // the app's dotted package identifier, sent with the request
    // Told to every network of the kit when it starts: by default the players are children.
    AdAudience audience;
    // Offers the rate-us popup (the bridge's showReviewPopUp).
    std::function<void()> offerReview;
    // Wall-clock seconds for the interstitial time gate; empty: the system clock.
    std::function<std::int64_t()> wallClock;
};

class AdNetwork final : public AdMobListener, public UnityAdsListener {
  public:
    // Main thread. What getInstance() will make the mediation with; call before the first getInstance().
    static void install(AdNetworkSetup setup);
    // The process-wide mediation, made on first use from the installed setup; lives until the process ends.
    static AdNetwork* getInstance();

    // Creation: loads AD_SHOW_COUNTER and the three sequences from the store (storing the defaults where
    // nothing is stored yet) and sends the configuration request.
    explicit AdNetwork(AdNetworkSetup setup);
    ~AdNetwork() override;
    AdNetwork(const AdNetwork&) = delete;
    AdNetwork& operator=(const AdNetwork&) = delete;

    // Initialises the kit's AdMob and Unity Ads parts.
    void initPlugins();
    // Becomes the kit's listener, pre-loads the AdMob placements and requests the banner.
    void loadPlugins();

    // An interstitial opportunity: shows one unless the last was less than AD_SHOW_COUNTER seconds ago, or
    // offers the rate-us popup every tenth time.
    void showFullAd();
    void showFullAdWithSequence();
    // An interstitial closed: the next one waits AD_SHOW_COUNTER seconds from now.
    void whenCloseFullAd();

    void showBannerAds();
    void showBannerAdWithSequence();
    // Squeezes the running scene to (1, ratio) over 1 s; source 1 = the AdMob banner, 2 = a host callback.
    void setViewScaleRatio(float ratio, int source);

    void showRewardAd();
    void showRewardAdWithSequence();
    void rewardAdSuccess();

    // --- the host activity's ad callbacks (the bridge forwards them here, on the main thread) ---
    // heightPx: the height of the banner the host now shows, in screen pixels. A height that is not a
    // finite number between 1 and the screen's height is logged and ignored.
    void resetviewscale(float heightPx);
    void resetviewscale1();
    void failedToLoadBanner();
    void rewardAdSuccessCallback();
    void rewardAdFailedCallback();

    // --- the kit's callbacks ---
    void onAdMobAdReceived(const std::string& placement) override;
    void onAdMobAdFailedToLoad(const std::string& placement, const std::string& message) override;
    void onAdMobAdWillDismiss(const std::string& placement) override;
    void onAdMobAdDismissed(const std::string& placement) override;
    void onAdMobRewardEarned(const std::string& placement, const std::string& currency,
                             double amount) override;
    void onUnityAdsFinished(const std::string& placement, UnityAdsFinish state) override;

    // The configuration reply (status 0: no reply at all). Called by the HTTP client on the main thread.
    void onHttpRequestCompleted(int status, const std::string& body);

    // State, for the rate-us turn and the rewarded path's caller.
    int interstitialCallCount() const { return interstitialCallCount_; }
    std::int64_t lastInterstitialTime() const { return lastInterstitialTime_; }
    bool rewardInProgress() const { return rewardInProgress_; }
    int rewardState() const { return rewardState_; }

  private:
    void loadStoredValues();
    void getAdValues();
    bool applyConfiguration(const std::string& body);
    void logSequences(bool withRewarded) const;
    void showAdMobBanner();
    void removeOtherBanners();
    std::int64_t now() const;

    AdNetworkSetup setup_;
    HostActivity& host_;
    AdKit& kit_;
    bool listening_ = false;

    int interstitialCallCount_ = 7;
    std::int64_t lastInterstitialTime_ = 0;
    std::int64_t currentTime_ = 0;
    std::size_t interstitialIndex_ = 0;
    std::size_t bannerIndex_ = 0;
    std::size_t rewardIndex_ = 0;
    int adMobBannerShown_ = 0;
    bool adMobBannerPending_ = false;
    bool rewardInProgress_ = false;
    int rewardState_ = 0;  // 0 none yet, 1 reward earned, 2 failed or closed without reward
    // A reply that arrives after the mediation is gone finds this expired.
    std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
};

// True when `address` may carry the configuration request: https, or plain http to a loopback host.
bool isAllowedAdServerAddress(std::string_view address);

}  // namespace game
