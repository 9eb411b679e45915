/*
 * Answers ad requests from settings instead of from a network. Parsing turns the settings text
 * into a set of placement names and a banner height, and both nested kits look placements up in
 * that set. A show is logged at once, but its results go through later(), so a listener hears of
 * them from the main-thread queue. Both kits refer to the one config owned by DesktopAdKit, and
 * each holds a token that cancels its queued work once it is destroyed.
 */
#include "platform/desktop/desktop_ad_kit.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <functional>
#include <sstream>

#include "engine/base/log.h"
#include "engine/base/main_thread.h"
#include "engine/data/key_value_text.h"

namespace game {
namespace {

constexpr std::string_view kTag = "adkit";
constexpr std::string_view kKeyPrefix = "desktop_ads_";

std::string describe(const AdAudience& audience) {
    std::string text = audience.childDirected ? ", child-directed" : ", not child-directed";
    return text + (audience.nonPersonalised ? ", not personalised" : ", personalised");
}

// Accepts ASCII letters, digits and underscores. An empty name fails, so a doubled comma as in
// "home,,video" makes the whole list invalid.
bool isPlacementName(std::string_view name) {
    if (name.empty()) return false;
    for (char c : name) {
        const bool ok =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        if (!ok) return false;
    }
    return true;
}

// Runs `work` from the frame loop unless the kit is gone by then.
void later(const std::shared_ptr<const bool>& alive, std::function<void()> work) {
    // The queued closure must hold only a weak token. A shared one would keep the flag alive, and
    // work would then run on a destroyed kit through its captured this.
    std::weak_ptr<const bool> token = alive;
    vx::mainThreadQueue().post([token, work = std::move(work)] {
        if (token.lock()) work();
    });
}

}  // namespace

DesktopAdKitConfig DesktopAdKitConfig::parse(std::string_view text, std::string_view source) {
    DesktopAdKitConfig config;
    // The bridge's own reader of the same file reports malformed lines; this one reads only its keys.
    for (const vx::KeyValueLine& setting : vx::parseKeyValueText(text, source, "")) {
        const std::string_view key = setting.key;
        const std::string_view value = setting.value;
        // Keys without the prefix are skipped silently because they belong to other readers; a
        // prefixed key that matches no branch below is logged as unknown.
        if (!key.starts_with(kKeyPrefix)) continue;
        const std::string& at = setting.where;
        if (key == "desktop_ads_available") {
            std::set<std::string> names;
            bool valid = true;
            // For "home, video" the first pass finds the comma at 4, takes "home" and drops 5
            // characters; the second finds no comma, so min gives the remaining length and the
            // trimmed name is "video". An empty value never enters the loop and gives an empty
            // set, and a trailing comma is accepted.
            for (std::string_view rest = value; valid && !rest.empty();) {
                const size_t comma = std::min(rest.find(','), rest.size());
                const std::string_view name = vx::trimBlanks(rest.substr(0, comma));
                // The last name has no comma after it, and removing more characters than remain
                // would be undefined, hence the min.
                rest.remove_prefix(std::min(comma + 1, rest.size()));
                valid = isPlacementName(name);
                names.emplace(name);
            }
            // Names are gathered aside and moved in only when all pass, so one bad name never
            // leaves half a list in the config.
            if (valid) {
                config.available = std::move(names);
            } else {
                vx::logError(kTag, at +
                                       "desktop_ads_available must list placement names separated by commas; "
                                       "no placement is available");
            }
        } else if (key == "desktop_ads_banner_height") {
            float height = 0;
            const auto [ptr, ec] = std::from_chars(value.data(), value.data() + value.size(), height);
            // The whole value must be consumed, so "100px" is refused because parsing stops at the
            // p. from_chars also accepts "inf" and "nan", which isfinite rejects.
            if (ec == std::errc() && ptr == value.data() + value.size() && std::isfinite(height) &&
                height >= 0) {
                config.bannerHeightPx = height;
            } else {
                vx::logError(kTag, at + "desktop_ads_banner_height must be a number of pixels; 100 is used");
            }
        } else {
            vx::logError(kTag, at + "unknown key " + vx::quotedInput(key) + "; ignored");
        }
    }
    return config;
}

DesktopAdKitConfig DesktopAdKitConfig::load(const std::filesystem::path& file) {
    const auto text = vx::readKeyValueFile(file, "");
    return text ? parse(*text, file.string()) : DesktopAdKitConfig{};
}

// The placement "home" acts as a banner that stays up until hidden; any other available placement
// acts as a full-screen ad that reports its own dismissal.
class DesktopAdKit::AdMob final : public AdMobKit {
  public:
    explicit AdMob(const DesktopAdKitConfig& config) : config_(config) {}

    void initialise(const AdAudience& audience) override {
        vx::logInfo(kTag, std::string("AdMob initialised (desktop stand-in)") + describe(audience));
    }
    void setListener(AdMobListener* listener) override { listener_ = listener; }

    void preload(const std::string& placement) override {
        later(alive_, [this, placement] {
            // The listener is looked up when the work runs, not when preload was called, so one
            // cleared in between gets no call and one replaced in between hands the result to its
            // successor.
            if (!listener_) return;
            if (config_.available.count(placement)) {
                listener_->onAdMobAdReceived(placement);
            } else {
                listener_->onAdMobAdFailedToLoad(placement, "no desktop ad for this placement");
            }
        });
    }

    bool isAvailable(const std::string& placement) override { return config_.available.count(placement) > 0; }

    void show(const std::string& placement) override {
        if (!isAvailable(placement)) {
            vx::logWarning(kTag, "AdMob has no ad for \"" + placement + "\" to show");
            return;
        }
        vx::logInfo(kTag, "AdMob shows \"" + placement + "\"");
        // A banner has no dismissal to report, so showing it only sets the flag that
        // bannerHeightPx reads, and no listener call is queued.
        if (placement == "home") {
            bannerShown_ = true;
            return;
        }
        // A full-screen ad on the desktop closes as soon as it opened, a rewarded one after paying out.
        later(alive_, [this, placement] {
            if (!listener_) return;
            // The reward comes before both dismissal calls, so a listener already knows of the
            // payout when the ad closes.
            if (placement == "rewarded") listener_->onAdMobRewardEarned(placement, "coins", 1);
            listener_->onAdMobAdWillDismiss(placement);
            listener_->onAdMobAdDismissed(placement);
        });
    }

    void hide(const std::string& placement) override {
        vx::logInfo(kTag, "AdMob hides \"" + placement + "\"");
        if (placement == "home") bannerShown_ = false;
    }

    // Gives 0 until the banner is shown and again after it is hidden, whatever height is
    // configured.
    float bannerHeightPx(const std::string&) override { return bannerShown_ ? config_.bannerHeightPx : 0; }

  private:
    const DesktopAdKitConfig& config_;
    AdMobListener* listener_ = nullptr;
    bool bannerShown_ = false;
    // Only the lifetime of this flag matters, not its value: it goes with the kit, and the weak
    // tokens in queued work then expire.
    std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
};

class DesktopAdKit::Unity final : public UnityAdsKit {
  public:
    explicit Unity(const DesktopAdKitConfig& config) : config_(config) {}

    void initialise(const AdAudience& audience) override {
        vx::logInfo(kTag, std::string("Unity Ads initialised (desktop stand-in)") + describe(audience));
    }
    void setListener(UnityAdsListener* listener) override { listener_ = listener; }
    bool isReady(const std::string& placement) override { return config_.available.count(placement) > 0; }

    void show(const std::string& placement) override {
        if (!isReady(placement)) {
            vx::logWarning(kTag, "Unity Ads has no video for \"" + placement + "\" to show");
            return;
        }
        vx::logInfo(kTag, "Unity Ads shows \"" + placement + "\"");
        // A shown video always reports Completed, on a later turn of the queue; no path here
        // reports a skipped or failed one.
        later(alive_, [this, placement] {
            if (listener_) listener_->onUnityAdsFinished(placement, UnityAdsFinish::Completed);
        });
    }

  private:
    const DesktopAdKitConfig& config_;
    UnityAdsListener* listener_ = nullptr;
    std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
};

// The kits must be given the member config_, not the parameter, which has been moved from and ends
// with the constructor.
DesktopAdKit::DesktopAdKit(DesktopAdKitConfig config)
    : config_(std::move(config)),
      admob_(std::make_unique<AdMob>(config_)),
      unity_(std::make_unique<Unity>(config_)) {}

// Defaulted here, where AdMob and Unity are complete types, because unique_ptr needs that to
// delete them.
DesktopAdKit::~DesktopAdKit() = default;

AdMobKit& DesktopAdKit::adMob() { return *admob_; }
UnityAdsKit& DesktopAdKit::unityAds() { return *unity_; }

}  // namespace game
