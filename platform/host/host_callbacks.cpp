/*
 * Passes calls from the host, which may arrive on its own threads, to the one registered receiver.
 * Callbacks without a result are packed into closures and posted to a shared queue, and they look
 * up the receiver when they run. Getters cannot wait for that queue, so they call the receiver
 * directly on the calling thread.
 */
#include "platform/host/host_callbacks.h"

#include <atomic>
#include <string>

#include "engine/base/hand_over.h"
#include "engine/base/log.h"

namespace game {
namespace {

// Atomic because the string getters read it from the host's threads; everything else reads it on the main
// thread.
std::atomic<HostCallbacks*> registered{nullptr};

// Kinds of callbacks that supersede each other.
enum Kind { kScale = 1, kVolume = 2 };

// Built on first use; C++ guarantees that this happens once even when several threads post their
// first callback together.
vx::HandOver& waiting() {
    static vx::HandOver queue("host callbacks", HostCallbackDispatcher::kMaxWaiting);
    return queue;
}

// `kind`: the kind the callback supersedes the waiting one of, or none.
template <typename Act>
void handOver(int kind, const char* name, Act act) {
    // `act` is copied with its captured values, but `name` is kept as a bare pointer, so it must
    // be a string literal or live as long.
    auto run = [name, act] {
        // Read when the closure runs, so a callback posted before the game registers still reaches
        // it if registration comes first. One load serves both the check and the call.
        HostCallbacks* callbacks = registered.load();
        if (!callbacks) {
            vx::logWarning("host",
                           std::string("callback ") + name + " arrived with no game registered; dropped");
            return;
        }
        act(*callbacks);
    };
    waiting().post(run, kind);
}

template <typename Act>
void handOver(const char* name, Act act) {
    handOver(vx::HandOver::kNoKind, name, act);
}

// The log is main-thread only, so the line is handed over too.
void reportUnanswered(const char* name) {
    waiting().post([name] {
        vx::logWarning("host",
                       std::string("callback ") + name + " arrived with no game registered; answered empty");
    });
}

}  // namespace

// The pointer is not owned; nullptr unregisters, after which waiting callbacks are dropped with a
// warning.
void setHostCallbacks(HostCallbacks* callbacks) { registered.store(callbacks); }

void HostCallbackDispatcher::volumeOn() {
    // Shares its kind with volumeOff, so the later of the two replaces one still waiting.
    handOver(kVolume, "volumeOn", [](HostCallbacks& c) { c.volumeOn(); });
}
void HostCallbackDispatcher::volumeOff() {
    handOver(kVolume, "volumeOff", [](HostCallbacks& c) { c.volumeOff(); });
}
void HostCallbackDispatcher::saveShareCallback() {
    handOver("saveShareCallback", [](HostCallbacks& c) { c.saveShareCallback(); });
}
void HostCallbackDispatcher::resetviewscale(float heightPx) {
    // The height is captured by value and travels with the closure. resetviewscale1 has the same
    // kind, so only the latest scale request stays waiting.
    handOver(kScale, "resetviewscale", [heightPx](HostCallbacks& c) { c.resetviewscale(heightPx); });
}
void HostCallbackDispatcher::resetviewscale1() {
    handOver(kScale, "resetviewscale1", [](HostCallbacks& c) { c.resetviewscale1(); });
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
    // The receiver's getter runs on the caller's thread, so it must not rely on being on the main
    // one.
    if (HostCallbacks* callbacks = registered.load()) return callbacks->initScaleVal();
    reportUnanswered("initScaleVal");
    return {};
}

std::string HostCallbackDispatcher::initStartApp() {
    if (HostCallbacks* callbacks = registered.load()) return callbacks->initStartApp();
    reportUnanswered("initStartApp");
    return {};
}

bool HostCallbackDispatcher::isChildDirected() {
    if (HostCallbacks* callbacks = registered.load()) return callbacks->isChildDirected();
    // With no receiver the answer is the restrictive one, and unlike the string getters this posts
    // no warning.
    return true;
}

}  // namespace game
