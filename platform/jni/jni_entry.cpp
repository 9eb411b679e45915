// The library's JNI entry points: JNI_OnLoad and the host activity's static native methods. Each native only
// converts its arguments and forwards to the dispatcher, which hands the callback to the main thread.

#include <jni.h>

#include <string>

#include "host/host_callbacks.h"
#include "platform/jni/host_class.h"
#include "platform/jni/jni_runtime.h"

using game::HostCallbackDispatcher;

namespace {

// The result is a local reference that the VM frees once the native returns to Java. NewStringUTF
// reads modified UTF-8 up to the first zero byte, and gives null with an OutOfMemoryError pending
// when it fails.
jstring newJavaString(JNIEnv* env, const std::string& value) { return env->NewStringUTF(value.c_str()); }

}  // namespace

extern "C" {

JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    JNIEnv* env = nullptr;
    // The thread that loads the library already belongs to the VM, so no attach is needed here.
    // Returning JNI_ERR makes the VM reject the library.
    if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) != JNI_OK) return JNI_ERR;
    // Has to happen during the load: the class lookup inside depends on running with the app's
    // class loader, which threads attached later do not have.
    vx::jni::rememberVm(vm, env, VX_HOST_CLASS_PATH);
    return JNI_VERSION_1_6;
}

JNIEXPORT void JNICALL VX_HOST_NATIVE(volumeOn)(JNIEnv*, jclass) { HostCallbackDispatcher::volumeOn(); }
JNIEXPORT void JNICALL VX_HOST_NATIVE(volumeOff)(JNIEnv*, jclass) { HostCallbackDispatcher::volumeOff(); }
JNIEXPORT void JNICALL VX_HOST_NATIVE(saveShareCallback)(JNIEnv*, jclass) {
    HostCallbackDispatcher::saveShareCallback();
}
// This native and initStartApp return a value, so they need env to build the Java string; the
// others leave it unused.
JNIEXPORT jstring JNICALL VX_HOST_NATIVE(initScaleVal)(JNIEnv* env, jclass) {
    return newJavaString(env, HostCallbackDispatcher::initScaleVal());
}
JNIEXPORT jstring JNICALL VX_HOST_NATIVE(initStartApp)(JNIEnv* env, jclass) {
    return newJavaString(env, HostCallbackDispatcher::initStartApp());
}
JNIEXPORT void JNICALL VX_HOST_NATIVE(resetviewscale)(JNIEnv*, jclass, jfloat heightPx) {
    HostCallbackDispatcher::resetviewscale(heightPx);
}
JNIEXPORT void JNICALL VX_HOST_NATIVE(resetviewscale1)(JNIEnv*, jclass) {
    HostCallbackDispatcher::resetviewscale1();
}
JNIEXPORT void JNICALL VX_HOST_NATIVE(failedToLoadBanner)(JNIEnv*, jclass) {
    HostCallbackDispatcher::failedToLoadBanner();
}
JNIEXPORT void JNICALL VX_HOST_NATIVE(rewardAdSuccessCallback)(JNIEnv*, jclass) {
    HostCallbackDispatcher::rewardAdSuccessCallback();
}
JNIEXPORT void JNICALL VX_HOST_NATIVE(rewardAdFailedCallback)(JNIEnv*, jclass) {
    HostCallbackDispatcher::rewardAdFailedCallback();
}
JNIEXPORT void JNICALL VX_HOST_NATIVE(whenCloseFullAd)(JNIEnv*, jclass) {
    HostCallbackDispatcher::whenCloseFullAd();
}

}  // extern "C"
