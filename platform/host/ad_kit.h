#pragma once
// The ad plug-in kit: the AdMob and Unity Ads networks as the game sees them. The kit maps placement names
// ("home", "gameover", "rewarded" for AdMob; "video", "rewardedVideo" for Unity Ads) to the networks' ad
// units; that mapping is the kit's own configuration. main picks the kit (the desktop kit in a window, the
// test kit in tests). Every call and every listener callback happens on the main thread, and a kit never
// calls a listener from inside one of its own methods: results of pre-load and show arrive later, from the
// frame loop.

#include <string>

namespace game {

// Who the ads are shown to. This game's players are young children, so by default every network is told when
// it starts that its requests are child-directed and must not be personalised; each kit maps the two flags
// onto its network's own settings for them (docs/host.md names them).
struct AdAudience {
    bool childDirected = true;
    bool nonPersonalised = true;
};

class AdMobListener {
  public:
    virtual ~AdMobListener() = default;
    // The ad of `placement` has loaded and can be shown.
    virtual void onAdMobAdReceived(const std::string& placement) = 0;
    virtual void onAdMobAdFailedToLoad(const std::string& placement, const std::string& message) = 0;
    // A full-screen ad of `placement` is about to close, and has closed.
    virtual void onAdMobAdWillDismiss(const std::string& placement) = 0;
    virtual void onAdMobAdDismissed(const std::string& placement) = 0;
    // The player watched the rewarded ad of `placement` to the end.
    virtual void onAdMobRewardEarned(const std::string& placement, const std::string& currency,
                                     double amount) = 0;
};

enum class UnityAdsFinish { Error, Skipped, Completed };

class UnityAdsListener {
  public:
    virtual ~UnityAdsListener() = default;
    // The video of `placement` has closed, watched to the end or not.
    virtual void onUnityAdsFinished(const std::string& placement, UnityAdsFinish state) = 0;
};

class AdMobKit {
  public:
    virtual ~AdMobKit() = default;
    // Before any request: the audience holds for everything the kit asks for afterwards.
    virtual void initialise(const AdAudience& audience) = 0;
    // The listener must outlive the kit's use of it; nullptr removes it.
    virtual void setListener(AdMobListener* listener) = 0;
    // Starts loading an ad; the listener hears onAdMobAdReceived or onAdMobAdFailedToLoad.
    virtual void preload(const std::string& placement) = 0;
    virtual bool isAvailable(const std::string& placement) = 0;
    virtual void show(const std::string& placement) = 0;
    virtual void hide(const std::string& placement) = 0;
    // Height in screen pixels of the banner now shown; an empty placement asks for whichever banner shows.
    virtual float bannerHeightPx(const std::string& placement) = 0;
};

class UnityAdsKit {
  public:
    virtual ~UnityAdsKit() = default;
    virtual void initialise(const AdAudience& audience) = 0;
    virtual void setListener(UnityAdsListener* listener) = 0;
    virtual bool isReady(const std::string& placement) = 0;
    // Shows the video; the listener hears onUnityAdsFinished when it closes.
    virtual void show(const std::string& placement) = 0;
};

class AdKit {
  public:
    virtual ~AdKit() = default;
    virtual AdMobKit& adMob() = 0;
    virtual UnityAdsKit& unityAds() = 0;
};

}  // namespace game
