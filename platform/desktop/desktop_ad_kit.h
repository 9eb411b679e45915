#pragma once
// The ad kit of the desktop program. No ad network runs on a desktop, so this kit stands in for one: the
// placements named in the settings file load and "show" (one log line each), every other placement fails to
// load. Full-screen ads close at once and rewarded ones pay out, so the mediation's whole path can be
// watched. Results are handed to the listeners through the main-thread queue, never from inside a kit call.

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "platform/host/ad_kit.h"

namespace game {

// The desktop kit's lines in the settings file (config/vexlora.ini); every other key there is left to the
// bridge settings:
//   desktop_ads_available = home, gameover, rewarded, video, rewardedVideo   (default: none)
//   desktop_ads_banner_height = 100                                          (pixels, default 100)
struct DesktopAdKitConfig {
    std::set<std::string> available;
    float bannerHeightPx = 100;

    // A malformed "desktop_ads_" line logs one line under "adkit" and leaves its setting at the default.
    static DesktopAdKitConfig parse(std::string_view text, std::string_view source);
    // A missing file reads as the defaults (the bridge settings already report it).
    static DesktopAdKitConfig load(const std::filesystem::path& file);
};

class DesktopAdKit final : public AdKit {
  public:
    explicit DesktopAdKit(DesktopAdKitConfig config = {});
    ~DesktopAdKit() override;

    AdMobKit& adMob() override;
    UnityAdsKit& unityAds() override;

  private:
    class AdMob;
    class Unity;
    DesktopAdKitConfig config_;  // the parts read it; declared first so it outlives them
    std::unique_ptr<AdMob> admob_;
    std::unique_ptr<Unity> unity_;
};

}  // namespace game
