// The desktop ad kit: its lines in the settings file, and results that reach the listener only from the frame
// loop.

#include "platform/desktop/desktop_ad_kit.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/base/main_thread.h"

namespace game {
namespace {

using Strings = std::vector<std::string>;

// While one of these lives, Error messages go into lines as "tag: message" and messages of other
// levels are ignored. The sink captures this, so the object must stay where it was built and must
// not be copied: a copy's destructor would take the sink away from the original.
struct Logged {
    Strings lines;
    Logged() {
        vx::setLogSink([this](vx::LogLevel level, std::string_view tag, std::string_view message) {
            if (level == vx::LogLevel::Error) lines.push_back(std::string(tag) + ": " + std::string(message));
        });
    }
    ~Logged() { vx::setLogSink(nullptr); }
};

// One settings text with the values expected from it; errors counts the Error messages logged
// during the parse.
struct ConfigCase {
    const char* text;
    std::set<std::string> available;
    float height;
    std::size_t errors;
};

TEST(DesktopAdKitConfig, ReadsItsOwnLinesAndLeavesTheRestToTheBridge) {
    // A malformed list is refused whole: "home,,video" gives one error and an empty set, not home
    // and video. Each bad height is reported by itself, so "tall" and -4 make two errors and the
    // height stays 100. A misspelt key that starts with desktop_ads_ is an error, while "unknown"
    // passes silently.
    const ConfigCase cases[] = {
        {"", {}, 100, 0},
        {"store_page_link = https://x.example\nunknown = 1\n", {}, 100, 0},
        {"desktop_ads_available = home, gameover ,video\ndesktop_ads_banner_height = 90",
         {"home", "gameover", "video"},
         90,
         0},
        {"# desktop_ads_available = home\n", {}, 100, 0},
        {"desktop_ads_available = home;gameover\n", {}, 100, 1},
        {"desktop_ads_available = home,,video\n", {}, 100, 1},
        {"desktop_ads_banner_height = tall\ndesktop_ads_banner_height = -4\n", {}, 100, 2},
        {"desktop_ads_banner_heigth = 90\n", {}, 100, 1},
    };
    for (const ConfigCase& c : cases) {
        SCOPED_TRACE(c.text);
        // Made anew for each case and before parse runs, so the count starts at zero.
        Logged logged;
        const DesktopAdKitConfig config = DesktopAdKitConfig::parse(c.text, "vexlora.ini");
        EXPECT_EQ(config.available, c.available);
        EXPECT_EQ(config.bannerHeightPx, c.height);
        EXPECT_EQ(logged.lines.size(), c.errors);
    }
}

// Both networks write to the same list, so the test can check the order of results across them,
// not just within one.
class Recorder final : public AdMobListener, public UnityAdsListener {
  public:
    Strings heard;
    void onAdMobAdReceived(const std::string& p) override { heard.push_back("received " + p); }
    void onAdMobAdFailedToLoad(const std::string& p, const std::string&) override {
        heard.push_back("failed " + p);
    }
    void onAdMobAdWillDismiss(const std::string& p) override { heard.push_back("will dismiss " + p); }
    void onAdMobAdDismissed(const std::string& p) override { heard.push_back("dismissed " + p); }
    void onAdMobRewardEarned(const std::string& p, const std::string&, double) override {
        heard.push_back("reward " + p);
    }
    void onUnityAdsFinished(const std::string& p, UnityAdsFinish state) override {
        heard.push_back("finished " + p +
                        (state == UnityAdsFinish::Completed ? " completed" : " not completed"));
    }
};

TEST(DesktopAdKit, AnswersFromTheFrameLoopOnly) {
    // The queue is shared by the whole process; this empties it of tasks queued earlier, which
    // would otherwise run in the drain below.
    vx::mainThreadQueue().drain();
    DesktopAdKitConfig config;
    config.available = {"home", "rewarded", "video"};
    config.bannerHeightPx = 90;
    DesktopAdKit kit(config);
    Recorder recorder;
    kit.adMob().setListener(&recorder);
    kit.unityAds().setListener(&recorder);

    kit.adMob().preload("home");
    kit.adMob().preload("gameover");
    kit.adMob().show("rewarded");
    kit.unityAds().show("video");
    kit.unityAds().show("rewardedVideo");  // not available: nothing to finish
    // A listener called directly from preload or show would already have left an entry here.
    EXPECT_EQ(recorder.heard, Strings{});
    vx::mainThreadQueue().drain();
    EXPECT_EQ(recorder.heard,
              (Strings{"received home", "failed gameover", "reward rewarded", "will dismiss rewarded",
                       "dismissed rewarded", "finished video completed"}));

    EXPECT_EQ(kit.adMob().bannerHeightPx(""), 0) << "no banner shows yet";
    // The height follows show and hide at once, with no drain in between, unlike the listener
    // results above.
    kit.adMob().show("home");
    EXPECT_EQ(kit.adMob().bannerHeightPx(""), 90);
    kit.adMob().hide("home");
    EXPECT_EQ(kit.adMob().bannerHeightPx(""), 0);

    // Results still queued when the kit goes away are dropped.
    {
        // The inner scope destroys this kit while its "home" result is still queued; the recorder
        // outlives it, so a late call would be recorded.
        DesktopAdKit gone(config);
        gone.adMob().setListener(&recorder);
        gone.adMob().preload("home");
    }
    recorder.heard.clear();
    vx::mainThreadQueue().drain();
    EXPECT_EQ(recorder.heard, Strings{});
}

}  // namespace
}  // namespace game
