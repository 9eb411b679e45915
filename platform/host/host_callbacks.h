#pragma once
// The host activity's native callbacks. The game implements HostCallbacks and registers it; the platform side
// (the exported JNI functions, a test) calls HostCallbackDispatcher from whatever thread the host uses.

#include <cstddef>
#include <string>

namespace game {

// Implemented by the game. Every method runs on the main thread, except the two string getters (see below).
class HostCallbacks {
  public:
    virtual ~HostCallbacks() = default;

    virtual void volumeOn() = 0;
    virtual void volumeOff() = 0;
    virtual void saveShareCallback() = 0;
    // Any thread: the AppLovin SDK key and the StartApp app id, read from settings that never change after
    // start.
    virtual std::string initScaleVal() = 0;
    virtual std::string initStartApp() = 0;
    // Any thread, like the two above: whether the host's ad networks are to treat the audience as children
    // (child-directed, no personalised ads) when it starts their SDKs.
    virtual bool isChildDirected() = 0;
    // heightPx: the height of the banner the host now shows, in screen pixels.
    virtual void resetviewscale(float heightPx) = 0;
    virtual void resetviewscale1() = 0;
    virtual void failedToLoadBanner() = 0;
    virtual void rewardAdSuccessCallback() = 0;
    virtual void rewardAdFailedCallback() = 0;
    virtual void whenCloseFullAd() = 0;
};

// Main thread. Registers the process's callbacks (nullptr: none); the object must stay alive until it is
// unregistered. A handed-over callback acts on whatever is registered when the main thread runs it.
void setHostCallbacks(HostCallbacks* callbacks);

// Entry points for the host's callbacks, callable from any thread. Each one except the getters is handed
// over to the main thread (a vx::HandOver) and acts when the frame loop drains it, because the callbacks
// change engine state (volumes, the running scene's scale, the ad mediation) that only the main thread may
// touch. Callbacks that supersede each other are merged while they wait: a scale change (resetviewscale,
// resetviewscale1) replaces the one still waiting, and so does a volume change (volumeOn, volumeOff). At most
// kMaxWaiting wait; more are dropped, and the next frame logs how many. A callback that arrives while nothing
// is registered logs one line and is dropped.
struct HostCallbackDispatcher {
    static constexpr std::size_t kMaxWaiting = 256;

    static void volumeOn();
    static void volumeOff();
    static void saveShareCallback();
    static void resetviewscale(float heightPx);
    static void resetviewscale1();
    static void failedToLoadBanner();
    static void rewardAdSuccessCallback();
    static void rewardAdFailedCallback();
    static void whenCloseFullAd();

    // Answered at once on the calling thread: the host needs the value as the call's result (it asks while
    // initialising an ad SDK), and waiting for the main thread could deadlock when the main thread is itself
    // blocked in a host call. The answers come from settings that are immutable after start, so no hand-over
    // is needed. Empty when nothing is registered.
    static std::string initScaleVal();
    static std::string initStartApp();
    // The same; true (children) when nothing is registered.
    static bool isChildDirected();
};

}  // namespace game
