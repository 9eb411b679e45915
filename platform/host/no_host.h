#pragma once
// The null backends of the host interfaces: a host activity and an ad kit that answer no. The game stands
// them in where a host or kit is missing, so a caller never checks for one: every network behind them has
// no ad, the exit question is not asked, and nothing is shown.

#include "platform/host/ad_kit.h"
#include "platform/host/host_activity.h"

namespace game {

// The ad half of a host that has no ad networks (the browser's): every ad call answers no and shows nothing.
class HostWithoutAds : public HostActivity {
  public:
    bool showApplovinFullAd() override { return false; }
    bool showStartAppFullAd() override { return false; }
    bool showApplovinRewardAd() override { return false; }
    bool showStartAppRewardAd() override { return false; }
    void appLovinBannerLoad() override {}
    void appLovinBannerUnLoad() override {}
    void startAppBannerLoad() override {}
    void startAppBannerUnLoad() override {}
};

class NoHost final : public HostWithoutAds {
  public:
    void showExitPop() override {}
    bool isConnected() override { return false; }
};

class NoAdKit final : public AdKit, AdMobKit, UnityAdsKit {
  public:
    AdMobKit& adMob() override { return *this; }
    UnityAdsKit& unityAds() override { return *this; }
    void initialise(const AdAudience&) override {}
    void setListener(AdMobListener*) override {}
    void setListener(UnityAdsListener*) override {}
    void preload(const std::string&) override {}
    bool isAvailable(const std::string&) override { return false; }
    bool isReady(const std::string&) override { return false; }
    void show(const std::string&) override {}
    void hide(const std::string&) override {}
    float bannerHeightPx(const std::string&) override { return 0; }
};

}  // namespace game
