#pragma once
// The host activity on the desktop: the exit question drawn by the game (in a message box in a program
// without the game), the network state from the machine's interfaces, and no ad networks.

#include <ifaddrs.h>

#include <functional>

#include "platform/host/no_host.h"

namespace vx {

class MessageBox;

class DesktopHost final : public game::HostWithoutAds {
  public:
    // quit ends the program; it runs on the main thread when the player chooses to leave. The exit question
    // is the one the game installed (drawn_dialogs.h), else a yes-or-no question in `box`, which must outlive
    // this host.
    DesktopHost(MessageBox& box, std::function<void()> quit);

    void showExitPop() override;
    bool isConnected() override;

  private:
    MessageBox& box_;
    std::function<void()> quit_;
};

// True when the list (as getifaddrs gives it) holds an interface that is not loopback, is up and running and
// has an IPv4 or IPv6 address.
bool hasNetworkInterface(const ifaddrs* interfaces);

}  // namespace vx
