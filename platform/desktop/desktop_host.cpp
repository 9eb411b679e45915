/*
 * Puts the exit question to the player and judges connectivity from the local interface list. No
 * connection is attempted, so being connected means that a usable interface exists, not that a
 * server can be reached.
 */
#include "platform/desktop/desktop_host.h"

#include <net/if.h>
#include <sys/socket.h>

#include <utility>

#include "engine/base/log.h"
#include "engine/services/message_box.h"
#include "platform/host/drawn_dialogs.h"

namespace vx {

DesktopHost::DesktopHost(MessageBox& box, std::function<void()> quit) : box_(box), quit_(std::move(quit)) {}

void DesktopHost::showExitPop() {
    if (const game::DrawnExitQuestion& ask = game::drawnExitQuestion()) {
        ask(quit_);
        return;
    }
    // The message box answers before this call returns, so quit_ runs right here on a yes; an
    // empty quit_ is skipped.
    if (box_.askYesNo("Exit", "Do you want to leave Vexlora?") && quit_) quit_();
}

bool DesktopHost::isConnected() {
    ifaddrs* interfaces = nullptr;
    if (getifaddrs(&interfaces) != 0) {
        logWarning("host", "cannot list the network interfaces; counted as offline");
        return false;
    }
    const bool connected = hasNetworkInterface(interfaces);
    freeifaddrs(interfaces);
    return connected;
}

bool hasNetworkInterface(const ifaddrs* interfaces) {
    constexpr unsigned kUsable = IFF_UP | IFF_RUNNING;
    for (const ifaddrs* i = interfaces; i; i = i->ifa_next) {
        // An interface can be listed without an address, so the null test must precede the family
        // check. Both flags are required: up but not running does not count.
        if (!i->ifa_addr || (i->ifa_flags & IFF_LOOPBACK) || (i->ifa_flags & kUsable) != kUsable) continue;
        const int family = i->ifa_addr->sa_family;
        if (family == AF_INET || family == AF_INET6) return true;
    }
    return false;
}

}  // namespace vx
