#include "platform/host/host_callbacks.h"

#include <atomic>
#include <string>

#include "engine/base/log.h"
#include "engine/base/main_thread.h"

namespace game {
namespace {

// Atomic because the string getters read it from the host's threads; everything else reads it on the main
// thread.
std::atomic<HostCallbacks*> registered{nullptr};

template <typename Act>
void handOver(const char* name, Act act) {
    vx::mainThreadQueue().post([name, act] {
        HostCallbacks* callbacks = registered.load();
        if (!callbacks) {
            vx::logWarning("host",
                           std::string("callback ") + name + " arrived with no game registered; dropped");
            return;
        }
        act(*callbacks);
    });
}

// The log is main-thread only, so the line is posted.
void reportUnanswered(const char* name) {
    vx::mainThreadQueue().post([name] {
        vx::logWarning("host",
                       std::string("callback ") + name + " arrived with no game registered; answered empty");
    });
}

}  // namespace

void setHostCallbacks(HostCallbacks* callbacks) { registered.store(callbacks); }

void HostCallbackDispatcher::volumeOn() {
    handOver("volumeOn", [](HostCallbacks& c) { c.volumeOn(); });
}
void HostCallbackDispatcher::volumeOff() {
    handOver("volumeOff", [](HostCallbacks& c) { c.volumeOff(); });
}
void HostCallbackDispatcher::saveShareCallback() {
    handOver("saveShareCallback", [](HostCallbacks& c) { c.saveShareCallback(); });
}
void HostCallbackDispatcher::resetviewscale(float heightPx) {
    handOver("resetviewscale", [heightPx](HostCallbacks& c) { c.resetviewscale(heightPx); });
}
void HostCallbackDispatcher::resetviewscale1() {
    handOver("resetviewscale1", [](HostCallbacks& c) { c.resetviewscale1(); });
}
void HostCallbackDispatcher::failedToLoadBanner() {
    handOver("failedToLoadBanner", [](HostCallbacks& c) { c.failedToLoadBanner(); });
}
void HostCallbackDispatcher::rewardAdSuccessCallback() {
    handOver("rewardAdSuccessCallback", [](HostCallbacks& c) { c.rewardAdSuccessCallback(); });
}
void HostCallbackDispatcher::rewardAdFailedCallback() {
    handOver("rewardAdFailedCallback", [](HostCallbacks& c) { c.rewardAdFailedCallback(); });
}
void HostCallbackDispatcher::whenCloseFullAd() {
    handOver("whenCloseFullAd", [](HostCallbacks& c) { c.whenCloseFullAd(); });
}

std::string HostCallbackDispatcher::initScaleVal() {
    if (HostCallbacks* callbacks = registered.load()) return callbacks->initScaleVal();
    reportUnanswered("initScaleVal");
    return {};
}

std::string HostCallbackDispatcher::initStartApp() {
    if (HostCallbacks* callbacks = registered.load()) return callbacks->initStartApp();
    reportUnanswered("initStartApp");
    return {};
}

}  // namespace game
