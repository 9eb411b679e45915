/*
 * Chooses which ad network serves each interstitial, banner and rewarded video by walking an
 * ordered list of names per format. The lists and the minimum gap between interstitials come from
 * the settings store or built-in defaults, and a valid reply from the configuration server then
 * replaces and saves them. Interstitials try networks in one loop, while banners and rewarded
 * videos can also resume at the next name when a host or kit callback reports failure. The
 * position in each list therefore lives in a member between calls. The setup must be installed
 * before the first getInstance, and loadPlugins registers the listener that kit callbacks need.
 */
#include "game/bridge/ad_network.h"

#include <arpa/inet.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <utility>

#include "engine/actions/action.h"
#include "engine/base/log.h"
#include "engine/director.h"
#include "engine/services/http_service.h"
#include "engine/services/message_box.h"
#include "engine/services/services.h"
#include "engine/services/settings_store.h"
#include "game/shell/globals.h"
#include "game/shell/store_keys.h"
#include "platform/host/host_activity.h"
#include "platform/host/no_host.h"

namespace game {

// Least number of seconds between two interstitials. loadStoredValues and applyConfiguration both
// overwrite it, so the value here holds only until the mediation is built.
int AD_SHOW_COUNTER = 35;
// These three lists are read by index while ads are being tried, and a configuration reply may
// replace them between two steps. Each walk therefore compares its index with the current size
// before reading.
std::vector<std::string> bannerAdSequence;
std::vector<std::string> intertialAdSequence;
std::vector<std::string> rewardAdSequence;

namespace {

constexpr std::string_view kTag = "AdNetwork";
constexpr std::string_view kConfigPath = "/advertisement/ads/list";
constexpr int kDefaultAdShowCounter = 35;
constexpr int kRateUsTurn = 10;
// What one sequence may hold: a real configuration lists each of the four networks a few times at most,
// under names of a few capital letters. Anything beyond is not a configuration and is not stored.
constexpr std::size_t kMaxSequenceEntries = 16;
constexpr std::size_t kMaxAdNameBytes = 32;

// Kit placements.
const std::string kAdMobBanner = "home";
// Placement names go to the kit and come back in its callbacks, where they are compared as whole
// strings to tell the formats apart.
const std::string kAdMobInterstitial = "gameover";
const std::string kAdMobRewarded = "rewarded";
const std::string kUnityInterstitial = "video";
const std::string kUnityRewarded = "rewardedVideo";

enum class Network { AdMob, AppLovin, StartApp, Unity, Unknown };

// The match is exact and case-sensitive: "UNITY" is known, "Unity" is not. An Unknown entry stops
// the walk that meets it, so the names after it are not reached.
Network networkNamed(const std::string& name) {
    if (name == "ADMOB") return Network::AdMob;
    if (name == "APPLOVIN") return Network::AppLovin;
    if (name == "STARTAPP") return Network::StartApp;
    if (name == "UNITY") return Network::Unity;
    return Network::Unknown;
}

// A format's sequence with its stored keys "<name>_counter" and "<name>_1" ... "<name>_<n>".
struct Format {
    const char* name;
    // Points at the global list and does not own it, which lets loading, storing and configuring
    // share one code path for the three formats.
    std::vector<std::string>* sequence;
    std::vector<std::string> defaults;
};

const Format& bannerFormat() {
    static const Format f{"bannerAdSequence", &bannerAdSequence, {"APPLOVIN", "STARTAPP"}};
    return f;
}
const Format& interstitialFormat() {
    static const Format f{"intertialAdSequence", &intertialAdSequence, {"UNITY", "APPLOVIN", "STARTAPP"}};
    return f;
}
const Format& rewardFormat() {
    static const Format f{"rewardAdSequence", &rewardAdSequence, {"UNITY", "APPLOVIN", "STARTAPP"}};
    return f;
}

std::string counterKey(const Format& f) { return std::string(f.name) + "_counter"; }
// n counts from 1, while the vector counts from 0: the first default banner entry, "APPLOVIN", is
// stored under "bannerAdSequence_1".
std::string entryKey(const Format& f, std::size_t n) { return std::string(f.name) + "_" + std::to_string(n); }

void storeCounter(vx::SettingsStore& store, const Format& f) {
    store.setInteger(counterKey(f), static_cast<std::int64_t>(f.sequence->size()));
}
// Writes only the current entries. If a list shrinks from three names to two, the old "_3" key
// stays in the store but is not read, because loading stops at the counter.
void storeEntries(vx::SettingsStore& store, const Format& f) {
    for (std::size_t i = 0; i < f.sequence->size(); ++i)
        store.setString(entryKey(f, i + 1), (*f.sequence)[i]);
}

// The attribute lets the compiler check the arguments against the format string. Text beyond 511
// characters is cut off by vsnprintf.
__attribute__((format(printf, 1, 2))) void debugLine(const char* format, ...) {
    char line[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    vx::logDebug(kTag, line);
}

// "<label> Ad Sequence <i> : <name>", numbered from 0.
void logSequence(const char* label, const std::vector<std::string>& sequence) {
    for (std::size_t i = 0; i < sequence.size(); ++i)
        vx::logDebug(kTag, std::string(label) + " Ad Sequence " + std::to_string(i) + " : " + sequence[i]);
}

// "adTimer": a string of decimal digits that fits a 32-bit integer; anything else counts as missing (-1).
int adTimerFrom(const nlohmann::json& ads) {
    const auto it = ads.find("adTimer");
    if (it == ads.end() || !it->is_string()) return -1;
    const std::string& digits = it->get_ref<const std::string&>();
    if (digits.empty()) return -1;
    std::int64_t value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return -1;
        value = value * 10 + (c - '0');
        // Tested after each digit, so value is at most 2147483647 before the next multiplication
        // and the 64-bit sum cannot overflow. "35" goes 3, then 35; "2147483648" is refused at its
        // last digit.
        if (value > INT32_MAX) return -1;
    }
    return int(value);
}

// A sequence as a reply gives it: the names, none when the member is missing or not an array, or why the
// array is refused (then `names` is empty too and the sequence stays as it was).
struct ReplySequence {
    std::optional<std::vector<std::string>> names;
    std::string refused;
};

// The names of an array of {"ad_name": ...} objects, within the bounds of a real configuration.
ReplySequence sequenceFrom(const nlohmann::json& ads, const char* key) {
    const auto it = ads.find(key);
    // Both fields stay empty, so the caller keeps the present list and logs no refusal.
    if (it == ads.end() || !it->is_array()) return {};
    if (it->size() > kMaxSequenceEntries)
        return {{},
                std::to_string(it->size()) + " entries, more than " + std::to_string(kMaxSequenceEntries)};
    std::vector<std::string> names;
    for (const auto& element : *it) {
        const nlohmann::json* name = nullptr;
        if (element.is_object()) {
            const auto n = element.find("ad_name");
            if (n != element.end() && n->is_string()) name = &*n;
        }
        // An entry without a usable name keeps its place under this placeholder. networkNamed does
        // not know it, so a walk ends there instead of moving on to later entries.
        names.push_back(name ? name->get<std::string>() : "ad_name Not Set");
        const std::string& added = names.back();
        const std::string entry = "entry " + std::to_string(names.size()) + " ";
        // Length is tested before content, so a name quoted in the message below is at most 32
        // bytes long.
        if (added.size() > kMaxAdNameBytes)
            return {{},
                    entry + "has a name of " + std::to_string(added.size()) + " bytes, more than " +
                        std::to_string(kMaxAdNameBytes)};
        // The unsigned parameter matters: where char is signed, bytes from 0x80 up would be
        // negative, pass the "below 0x20" test and make a non-ASCII name look like control bytes.
        if (std::any_of(added.begin(), added.end(), [](unsigned char c) { return c < 0x20 || c == 0x7f; }))
            return {{}, entry + "has a name with control bytes, " + vx::quotedInput(added)};
    }
    // An empty array arrives here as a list with no names, which differs from no list at all: it
    // replaces the present sequence with an empty one.
    return {std::move(names), {}};
}

bool isLoopbackHost(const std::string& host) {
    if (host == "localhost") return true;
    in_addr v4{};
    // inet_pton fills the address in network byte order, so ntohl has to come before the shift.
    // The top byte is then the first number of the dotted form, and 127 there covers the whole
    // loopback block. Short forms such as "127.1" do not parse and are refused.
    if (inet_pton(AF_INET, host.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6{};
    return inet_pton(AF_INET6, host.c_str(), &v6) == 1 && IN6_IS_ADDR_LOOPBACK(&v6);
}

HostActivity& hostOrStandIn(HostActivity* host) {
    static NoHost none;
    if (host) return *host;
    vx::logError(kTag, "made without a host activity; AppLovin and StartApp have no ads");
    return none;
}

AdKit& kitOrStandIn(AdKit* kit) {
    static NoAdKit none;
    if (kit) return *kit;
    vx::logError(kTag, "made without an ad kit; AdMob and Unity Ads have no ads");
    return none;
}

AdNetworkSetup& installedSetup() {
    static AdNetworkSetup setup;
    return setup;
}

}  // namespace

bool isAllowedAdServerAddress(std::string_view address) {
    if (address.starts_with("https://")) return address.size() > 8;
    if (!address.starts_with("http://")) return false;
    const std::string_view rest = address.substr(7);
    const std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
    // "user@host" is refused outright: the host is easy to misread there.
    if (authority.empty() || authority.find('@') != authority.npos) return false;
    std::string_view host;
    // An IPv6 address contains colons itself, so its brackets mark where it ends. Written without
    // them, "::1" would be cut at its first colon, leave an empty host and be refused.
    if (authority.front() == '[') {
        const size_t close = authority.find(']');
        if (close == authority.npos) return false;
        host = authority.substr(1, close - 1);
    } else {
        host = authority.substr(0, authority.find(':'));
    }
    return isLoopbackHost(std::string(host));
}

// Only the setup present at the first getInstance counts. The instance takes its own copy, so a
// later install does not reach it.
void AdNetwork::install(AdNetworkSetup setup) { installedSetup() = std::move(setup); }

AdNetwork* AdNetwork::getInstance() {
    static AdNetwork* instance = new AdNetwork(installedSetup());  // lives until the process ends
    return instance;
}

// host_ and kit_ read setup_, because the parameter has already been moved from. setup_ must
// therefore stay declared ahead of both in the class, as members are initialised in declaration
// order.
AdNetwork::AdNetwork(AdNetworkSetup setup)
    : setup_(std::move(setup)), host_(hostOrStandIn(setup_.host)), kit_(kitOrStandIn(setup_.kit)) {
    interstitialIndex_ = 0;
    bannerIndex_ = 0;
    // Starting at 7 brings the first rate-us turn early: three requests past the time gate raise
    // it to 8, 9 and 10, and the fourth makes the offer. After that the count restarts at 1, so
    // nine ad requests lie between two offers.
    interstitialCallCount_ = 7;
    // Must precede getAdValues, which relies on usable lists and a usable gap being in place when
    // no configuration arrives.
    loadStoredValues();
    getAdValues();
    // The first opportunity passes the time gate.
    lastInterstitialTime_ = now() - AD_SHOW_COUNTER;
}

AdNetwork::~AdNetwork() {
    // The kits hold a plain pointer to this object, so it is withdrawn here, but only if
    // loadPlugins had registered it.
    if (listening_) {
        kit_.adMob().setListener(nullptr);
        kit_.unityAds().setListener(nullptr);
    }
}

std::int64_t AdNetwork::now() const {
    if (setup_.wallClock) return setup_.wallClock();
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

void AdNetwork::loadStoredValues() {
    vx::SettingsStore& store = *vx::services().store;
    const std::int64_t storedCounter = store.getInteger("AD_SHOW_COUNTER");
    // A value below 1 counts as absent, and that includes the -1 that applyConfiguration saves for
    // a reply without a usable adTimer. Such a value becomes 35 again at the next start.
    if (storedCounter < 1 || storedCounter > INT32_MAX) {
        AD_SHOW_COUNTER = kDefaultAdShowCounter;
        store.setInteger("AD_SHOW_COUNTER", AD_SHOW_COUNTER);
    } else {
        AD_SHOW_COUNTER = int(storedCounter);
    }
    for (const Format* f : {&bannerFormat(), &interstitialFormat(), &rewardFormat()}) {
        const std::int64_t count = store.getInteger(counterKey(*f));
        f->sequence->clear();
        if (count > std::int64_t(kMaxSequenceEntries))
            vx::logError(kTag, std::string("the stored ") + f->name + " has " + std::to_string(count) +
                                   " entries, more than any configuration; the defaults are used");
        // A count of 0, a negative one or one above 16 selects the defaults. They are written back
        // with their counter, so the next start reads them as an ordinary stored list.
        if (count < 1 || count > std::int64_t(kMaxSequenceEntries)) {
            *f->sequence = f->defaults;
            storeCounter(store, *f);
            storeEntries(store, *f);
        } else {
            for (std::int64_t n = 1; n <= count; ++n)
                f->sequence->push_back(store.getString(entryKey(*f, n)));
        }
    }
    store.flush();
}

// --- remote configuration ---

void AdNetwork::getAdValues() {
    debugLine("Get Ad Values Call");
    if (!isAllowedAdServerAddress(setup_.serverAddress)) {
        vx::logError(kTag,
                     "ad_config_server " + vx::quotedInput(setup_.serverAddress, 200) +
                         " is neither https nor http to this machine; no configuration request is sent");
        // Each early exit reports status 0 with an empty body, so a request that was not sent ends
        // in the same place as one that got no answer.
        onHttpRequestCompleted(0, {});
        return;
    }
    // Trailing slashes are stripped before the path is added, so a server given with or without
    // them yields the same URL with a single slash at the join.
    std::string url = setup_.serverAddress;
    while (url.ends_with('/')) url.pop_back();
    url += kConfigPath;
    // Only the platform and the package identifier are sent: nothing that identifies the device or the
    // player.
    const std::string body = "platform=Android&package_name=" + setup_.packageId;
    vx::HttpService* http = vx::services().http;
    if (!http) {
        vx::logInfo(kTag, "no HTTP client installed; the stored ad sequences stay in use");
        onHttpRequestCompleted(0, {});
        return;
    }
    // The reply may come after this object has been destroyed. The weak token no longer locks
    // then, and the callback returns before it touches any member.
    std::weak_ptr<const bool> token = alive_;
    http->post(url, body, [this, token](const vx::HttpReply& response) {
        if (!token.lock()) return;
        if (response.status == 0) {
            vx::logWarning(
                kTag, "no configuration reply (" + response.error + "); the stored ad sequences stay in use");
        }
        onHttpRequestCompleted(response.status, response.body);
    });
}

void AdNetwork::onHttpRequestCompleted(int status, const std::string& body) {
    // Status 0 is left out because each route that passes it has already logged its own reason.
    if (status != 200 && status != 0) {
        vx::logWarning(kTag, "configuration server answered " + std::to_string(status) +
                                 "; the stored ad sequences stay in use");
    }
    if (status == 200 && applyConfiguration(body)) {
        debugLine("Succeeded");
        logSequences(true);
    } else {
        debugLine("Failed");
        logSequences(false);
    }
    debugLine("AdCounter : %d", AD_SHOW_COUNTER);
}

// Reads and stores a configuration reply; false (with one log line) when it is not one, and then nothing
// changes.
bool AdNetwork::applyConfiguration(const std::string& body) {
    if (body.empty()) {
        vx::logError(kTag, "configuration reply is empty; the stored ad sequences stay in use");
        return false;
    }
    // With exceptions off, malformed text gives a discarded value instead of throwing, and the
    // next test handles it together with valid JSON that is not an object.
    const nlohmann::json reply = nlohmann::json::parse(body, nullptr, /*allow_exceptions=*/false);
    if (reply.is_discarded() || !reply.is_object()) {
        vx::logError(kTag, "configuration reply is not a JSON object; the stored ad sequences stay in use");
        return false;
    }
    const auto ads = reply.find("ads");
    if (ads == reply.end() || !ads->is_object()) {
        vx::logError(kTag, "configuration reply has no \"ads\" object; the stored ad sequences stay in use");
        return false;
    }

    vx::SettingsStore& store = *vx::services().store;
    AD_SHOW_COUNTER = adTimerFrom(*ads);
    store.setInteger("AD_SHOW_COUNTER", AD_SHOW_COUNTER);

    // Pairs each stored format with its member name in the reply. They differ for rewarded videos:
    // the reply says "rewardedAdSequence", while the store keys begin with "rewardAdSequence".
    const std::pair<const Format*, const char*> arrays[] = {
        {&interstitialFormat(), "intertialAdSequence"},
        {&bannerFormat(), "bannerAdSequence"},
        {&rewardFormat(), "rewardedAdSequence"},
    };
    for (const auto& [format, member] : arrays) {
        ReplySequence read = sequenceFrom(*ads, member);
        if (!read.refused.empty())
            vx::logError(kTag, std::string("configuration \"") + member + "\" refused (" + read.refused +
                                   "); the stored sequence stays in use");
        // Each list is taken on its own, so one refused array does not hold back the other two.
        // The counter is then written from whichever list is in force, new or old.
        if (read.names) *format->sequence = std::move(*read.names);
        storeCounter(store, *format);
    }
    for (const Format* f : {&bannerFormat(), &interstitialFormat(), &rewardFormat()}) storeEntries(store, *f);
    // One commit: a counter and its entries become durable together.
    store.flush();
    return true;
}

void AdNetwork::logSequences(bool withRewarded) const {
    logSequence("Banner", bannerAdSequence);
    logSequence("Intertial", intertialAdSequence);
    // Listed only after a configuration has been applied; the failure path logs banners and
    // interstitials alone.
    if (withRewarded) logSequence("Reward", rewardAdSequence);
}

// --- plug-ins ---

void AdNetwork::initPlugins() {
    kit_.adMob().initialise(setup_.audience);
    kit_.unityAds().initialise(setup_.audience);
}

void AdNetwork::loadPlugins() {
    // Listeners go in before the first preload, so an answer that comes back during the call still
    // finds this object.
    kit_.adMob().setListener(this);
    kit_.unityAds().setListener(this);
    listening_ = true;
    kit_.adMob().preload(kAdMobInterstitial);
    kit_.adMob().preload(kAdMobBanner);
    kit_.adMob().preload(kAdMobRewarded);
    showBannerAds();
}

// --- interstitial ---

void AdNetwork::showFullAd() {
    currentTime_ = now();
    const std::int64_t sinceLast = currentTime_ - lastInterstitialTime_;
    debugLine("Time Diffrent : %ld", static_cast<long>(sinceLast));
    // With a gap of 35 and the last ad at second 100, a request at 134 is dropped and one at 135
    // goes through. A dropped request leaves the call count alone.
    if (sinceLast < AD_SHOW_COUNTER) return;

    // A rate-us turn takes the place of an ad and restarts the time gate as an ad would. Once the
    // player has rated, the test fails and the count simply runs on past 10.
    if (interstitialCallCount_ == kRateUsTurn && storedInt(kKeyReviewCancel) == 0) {
        lastInterstitialTime_ = currentTime_;
        interstitialCallCount_ = 1;
        if (setup_.offerReview) setup_.offerReview();
        return;
    }
    ++interstitialCallCount_;
    interstitialIndex_ = 0;
    showFullAdWithSequence();
}

void AdNetwork::showFullAdWithSequence() {
    // A network without an ad passes to the next one; an unknown name ends the request.
    while (interstitialIndex_ < intertialAdSequence.size()) {
        const std::string name = intertialAdSequence[interstitialIndex_++];
        bool shown = false;
        switch (networkNamed(name)) {
            case Network::AdMob:
                if ((shown = kit_.adMob().isAvailable(kAdMobInterstitial)))
                    kit_.adMob().show(kAdMobInterstitial);
                break;
            case Network::AppLovin:
                shown = host_.showApplovinFullAd();
                break;
            case Network::StartApp:
                shown = host_.showStartAppFullAd();
                break;
            case Network::Unity:
                if ((shown = kit_.unityAds().isReady(kUnityInterstitial)))
                    kit_.unityAds().show(kUnityInterstitial);
                break;
            case Network::Unknown:
                return;
        }
        if (shown) {
            // Only an ad that was shown restarts the gate. If no network had one, the old time
            // stands and the next opportunity may try again at once.
            lastInterstitialTime_ = currentTime_;
            return;
        }
    }
}

// Moves the start of the gap from showing to closing. An ad shown at second 100 and closed at 130
// allows the next at 165 with a gap of 35, not at 135.
void AdNetwork::whenCloseFullAd() { lastInterstitialTime_ = now(); }

// --- banner ---

void AdNetwork::showBannerAds() {
    adMobBannerShown_ = 0;
    bannerIndex_ = 0;
    showBannerAdWithSequence();
}

void AdNetwork::showBannerAdWithSequence() {
    // Each network answers later (a kit or host callback), which moves on to the next one on failure.
    if (bannerIndex_ >= bannerAdSequence.size()) return;
    // The index moves on before the network is asked, so a failure reported during the call
    // already continues with the following name.
    switch (networkNamed(bannerAdSequence[bannerIndex_++])) {
        case Network::AdMob:
            if (kit_.adMob().isAvailable(kAdMobBanner)) {
                showAdMobBanner();
            } else {
                // Marks that the sequence itself is waiting for this load. It is set before the
                // preload, so an answer given at once is recognised by the callbacks below.
                adMobBannerPending_ = true;
                kit_.adMob().preload(kAdMobBanner);
            }
            return;
        case Network::AppLovin:
            host_.appLovinBannerLoad();
            return;
        case Network::StartApp:
            host_.startAppBannerLoad();
            return;
        case Network::Unity:  // Unity Ads has no banners
        case Network::Unknown:
            return;
    }
}

void AdNetwork::showAdMobBanner() {
    kit_.adMob().show(kAdMobBanner);
    const float height = kit_.adMob().bannerHeightPx("");
    removeOtherBanners();
    // The scene shrinks by the banner's share of the screen: a 100 px banner on a 1000 px screen
    // gives 0.9. Source 1 marks the call as AdMob's own, which takes it past the guard that turns
    // host calls away.
    setViewScaleRatio(1.0f - height / CurscreenSize.height, 1);
    adMobBannerShown_ = 1;
}

void AdNetwork::removeOtherBanners() {
    host_.startAppBannerUnLoad();
    host_.appLovinBannerUnLoad();
}

void AdNetwork::setViewScaleRatio(float ratio, int source) {
    // Source 2 is a report from the host. While an AdMob banner is up, such a report must not
    // change the scale, and a ratio near 1 needs no unloading because it stands for no banner.
    if (source == 2 && adMobBannerShown_ == 1 && kit_.adMob().isAvailable(kAdMobBanner)) {
        // AdMob keeps the banner slot: a host banner that turned up as well goes away.
        if (ratio < 0.99f) removeOtherBanners();
        return;
    }
    const float stored = storedFloat(kKeyAdScaleRatio);
    debugLine("Call Reset Scale Retio %f", double(stored));
    // Reporting the same height again computes the same ratio, so the exact comparison is enough
    // to avoid restarting the scaling action.
    if (stored == ratio) return;
    storeFloat(kKeyAdScaleRatio, ratio);
    debugLine("Call Reset Scale Retio %f = %d", double(ratio), source);
    // The ratio is stored even when no scene is running; only the scaling action is left out.
    if (vx::Scene* scene = vx::director().runningScene()) scene->runAction(vx::scaleTo(1.0, 1.0f, ratio));
}

// --- rewarded ---

void AdNetwork::showRewardAd() {
    rewardInProgress_ = false;
    rewardState_ = 0;
    rewardIndex_ = 0;
    showRewardAdWithSequence();
}

// Continues from rewardIndex_ instead of the start, so rewardAdFailedCallback can call it again.
// With the default list, if Unity is not ready and AppLovin accepts but then fails, the second
// call begins at StartApp.
void AdNetwork::showRewardAdWithSequence() {
    while (rewardIndex_ < rewardAdSequence.size()) {
        bool shown = false;
        switch (networkNamed(rewardAdSequence[rewardIndex_++])) {
            case Network::AdMob:
                if ((shown = kit_.adMob().isAvailable(kAdMobRewarded))) {
                    kit_.adMob().show(kAdMobRewarded);
                } else {
                    // Nothing is shown now, but the load it starts may serve a later request,
                    // while this one moves on to the next name.
                    kit_.adMob().preload(kAdMobRewarded);
                }
                break;
            case Network::AppLovin:
                shown = host_.showApplovinRewardAd();
                break;
            case Network::StartApp:
                shown = host_.showStartAppRewardAd();
                break;
            case Network::Unity:
                if ((shown = kit_.unityAds().isReady(kUnityRewarded))) kit_.unityAds().show(kUnityRewarded);
                break;
            case Network::Unknown:
                return;
        }
        if (shown) {
            rewardInProgress_ = true;
            return;
        }
    }
    // Reached when the names run out, which includes an empty list and a host failure after the
    // last entry.
    vx::services().box->show("No Ads To Display", "Please Try After Sometime");
    rewardState_ = 2;
}

void AdNetwork::rewardAdSuccess() {
    rewardInProgress_ = false;
    rewardState_ = 1;
}

// --- host callbacks ---

void AdNetwork::resetviewscale(float heightPx) {
    // The height comes from the host: anything but a banner that fits on the screen would turn the scene
    // upside down, squash it to nothing or make it NaN.
    if (!std::isfinite(heightPx) || heightPx < 1 || heightPx > CurscreenSize.height) {
        std::ostringstream line;
        line << "resetviewscale: a banner height of " << heightPx
             << " px is not between 1 and the screen height " << CurscreenSize.height << "; ignored";
        vx::logWarning(kTag, line.str());
        return;
    }
    setViewScaleRatio(1.0f - heightPx / CurscreenSize.height, 2);
}
// The host's banner is gone, so the scene returns to full height, unless an AdMob banner holds the
// slot.
void AdNetwork::resetviewscale1() { setViewScaleRatio(1.0f, 2); }
// The index already points past the network that failed, so this tries the next one.
void AdNetwork::failedToLoadBanner() { showBannerAdWithSequence(); }
void AdNetwork::rewardAdSuccessCallback() { rewardAdSuccess(); }
void AdNetwork::rewardAdFailedCallback() { showRewardAdWithSequence(); }

// --- kit callbacks ---

void AdNetwork::onAdMobAdReceived(const std::string& placement) {
    if (placement == kAdMobBanner && adMobBannerPending_) {
        // Cleared before showing, so a later load of the same placement does not show the banner a
        // second time.
        adMobBannerPending_ = false;
        showAdMobBanner();
    }
}

void AdNetwork::onAdMobAdFailedToLoad(const std::string& placement, const std::string&) {
    // Only a banner the sequence is waiting for moves on; the pre-loads of loadPlugins fail quietly.
    if (placement == kAdMobBanner && adMobBannerPending_) {
        adMobBannerPending_ = false;
        showBannerAdWithSequence();
    }
}

void AdNetwork::onAdMobAdWillDismiss(const std::string& placement) {
    // State 1 means the reward was already earned, and closing the video must not take it back.
    // Otherwise the request ends unrewarded and the next video is loaded.
    if (placement == kAdMobRewarded && rewardState_ != 1) {
        rewardInProgress_ = false;
        rewardState_ = 2;
        kit_.adMob().preload(kAdMobRewarded);
    }
}

void AdNetwork::onAdMobAdDismissed(const std::string& placement) {
    if (placement == kAdMobInterstitial) {
        // An interstitial's closing restarts the time gate, as the host's own callback does for
        // its networks.
        whenCloseFullAd();
    } else if (placement == kAdMobRewarded && rewardState_ != 1) {
        rewardInProgress_ = false;
        rewardState_ = 2;
        kit_.adMob().preload(kAdMobRewarded);
    }
}

void AdNetwork::onAdMobRewardEarned(const std::string& placement, const std::string&, double) {
    // The reward's type and amount are ignored; earning it on this placement is all that counts.
    if (placement != kAdMobRewarded) return;
    rewardState_ = 1;
    rewardAdSuccess();
    kit_.adMob().preload(kAdMobRewarded);
}

void AdNetwork::onUnityAdsFinished(const std::string& placement, UnityAdsFinish state) {
    if (placement == kUnityInterstitial) {
        whenCloseFullAd();
    } else if (placement == kUnityRewarded) {
        // Only a video watched to the end earns the reward; a skipped or broken one closes without it.
        if (state == UnityAdsFinish::Completed) {
            rewardAdSuccess();
        } else {
            rewardInProgress_ = false;
            rewardState_ = 2;
        }
    }
}

}  // namespace game
