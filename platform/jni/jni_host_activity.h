#pragma once
// The host activity on Android: each call looks up the static method by name and JNI signature on the host
// class and calls it through the calling thread's environment.

#include <string>

#include "platform/host/host_activity.h"
#include "platform/jni/host_class.h"

namespace vx {

class JniHostActivity final : public game::HostActivity {
  public:
    // classPath: the host class, with slashes. Needs the library to have been loaded by a VM (JNI_OnLoad).
    explicit JniHostActivity(std::string classPath = VX_HOST_CLASS_PATH);

    void showExitPop() override { callStatic("showExitPop", "()V"); }
    bool isConnected() override { return callStatic("isConnected", "()Z"); }
    bool showApplovinFullAd() override { return callStatic("showApplovinFullAd", "()Z"); }
    bool showStartAppFullAd() override { return callStatic("showStartAppFullAd", "()Z"); }
    bool showApplovinRewardAd() override { return callStatic("showApplovinRewardAd", "()Z"); }
    bool showStartAppRewardAd() override { return callStatic("showStartAppRewardAd", "()Z"); }
    void appLovinBannerLoad() override { callStatic("appLovinBannerLoad", "()V"); }
    void appLovinBannerUnLoad() override { callStatic("appLovinBannerUnLoad", "()V"); }
    void startAppBannerLoad() override { callStatic("startAppBannerLoad", "()V"); }
    void startAppBannerUnLoad() override { callStatic("startAppBannerUnLoad", "()V"); }

    // Calls the static method name with signature "()V" or "()Z" and returns its answer. A class or method
    // that cannot be found is skipped silently; a method that throws logs one line. Both count as false, and
    // no Java exception is left pending. Void methods answer false.
    bool callStatic(const char* name, const char* signature);

  private:
    std::string classPath_;
};

}  // namespace vx
