#pragma once
// The host activity: the Android activity that loads the native part of the app and owns the system user
// interface. The game calls its static methods through this interface; main picks the implementation (JNI on
// the device, the desktop host in a window, the test host in tests). Every method is called on the main
// thread.

#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "engine/base/trace.h"

namespace game {

class HostActivity {
  public:
    virtual ~HostActivity() = default;

    // The host shows its exit confirmation and decides whether the app ends.
    virtual void showExitPop() = 0;
    // True when the device has a network connection.
    virtual bool isConnected() = 0;
    // True when the host now shows an interstitial of that network; false lets the mediation try the next
    // one.
    virtual bool showApplovinFullAd() = 0;
    virtual bool showStartAppFullAd() = 0;
    // True when a rewarded ad now shows; its outcome arrives later as a host callback.
    virtual bool showApplovinRewardAd() = 0;
    virtual bool showStartAppRewardAd() = 0;
    // The host loads a banner at the bottom of the screen and reports its height (resetviewscale) or a
    // failure (failedToLoadBanner) through the host callbacks.
    virtual void appLovinBannerLoad() = 0;
    virtual void appLovinBannerUnLoad() = 0;
    virtual void startAppBannerLoad() = 0;
    virtual void startAppBannerUnLoad() = 0;
};

// Wraps a host and writes one "host" trace event per call: "<method> <result>", the result being "-" for the
// void methods and true/false for the others. main wraps whichever host it picks, so no host traces by
// itself.
class TracingHostActivity final : public HostActivity {
  public:
    explicit TracingHostActivity(std::unique_ptr<HostActivity> host) : host_(std::move(host)) {}

    void showExitPop() override { run("showExitPop", &HostActivity::showExitPop); }
    bool isConnected() override { return ask("isConnected", &HostActivity::isConnected); }
    bool showApplovinFullAd() override {
        return ask("showApplovinFullAd", &HostActivity::showApplovinFullAd);
    }
    bool showStartAppFullAd() override {
        return ask("showStartAppFullAd", &HostActivity::showStartAppFullAd);
    }
    bool showApplovinRewardAd() override {
        return ask("showApplovinRewardAd", &HostActivity::showApplovinRewardAd);
    }
    bool showStartAppRewardAd() override {
        return ask("showStartAppRewardAd", &HostActivity::showStartAppRewardAd);
    }
    void appLovinBannerLoad() override { run("appLovinBannerLoad", &HostActivity::appLovinBannerLoad); }
    void appLovinBannerUnLoad() override { run("appLovinBannerUnLoad", &HostActivity::appLovinBannerUnLoad); }
    void startAppBannerLoad() override { run("startAppBannerLoad", &HostActivity::startAppBannerLoad); }
    void startAppBannerUnLoad() override { run("startAppBannerUnLoad", &HostActivity::startAppBannerUnLoad); }

    HostActivity& inner() { return *host_; }

  private:
    void run(std::string_view method, void (HostActivity::*call)()) {
        ((*host_).*call)();
        traceCall(method, "-");
    }
    bool ask(std::string_view method, bool (HostActivity::*call)()) {
        const bool answer = ((*host_).*call)();
        traceCall(method, answer ? "true" : "false");
        return answer;
    }
    static void traceCall(std::string_view method, std::string_view result) {
        if (!vx::traceEnabled()) return;
        std::string details(method);
        details += ' ';
        details += result;
        vx::trace("host", details);
    }

    std::unique_ptr<HostActivity> host_;
};

}  // namespace game
