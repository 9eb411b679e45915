#pragma once
// The host activity on the desktop: the exit question in a real message box, the network state from the
// machine's interfaces, and no ad networks.

#include <ifaddrs.h>

#include <functional>

#include "platform/host/host_activity.h"

namespace vx {

class MessageBox;

class DesktopHost final : public game::HostActivity {
  public:
    // box asks the exit question; quit ends the program and runs on the main thread when the player says Yes.
    // box must outlive this host.
    DesktopHost(MessageBox& box, std::function<void()> quit);

    void showExitPop() override;
    bool isConnected() override;
    bool showApplovinFullAd() override { return false; }
    bool showStartAppFullAd() override { return false; }
    bool showApplovinRewardAd() override { return false; }
    bool showStartAppRewardAd() override { return false; }
    void appLovinBannerLoad() override {}
    void appLovinBannerUnLoad() override {}
    void startAppBannerLoad() override {}
    void startAppBannerUnLoad() override {}

  private:
    MessageBox& box_;
    std::function<void()> quit_;
};

// True when the list (as getifaddrs gives it) holds an interface that is not loopback, is up and running and
// has an IPv4 or IPv6 address.
bool hasNetworkInterface(const ifaddrs* interfaces);

}  // namespace vx
