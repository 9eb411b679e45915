// The library's JNI entry points, all static native methods of the host activity class (their exported names
// follow from the class path setting, platform/jni/host_class.h):
//   - the host's callbacks of the native bridge, which only convert their arguments and hand over to the
//     main thread through the dispatcher;
//   - the entry set through which a host runs the game (docs/host.md): create, step, touches, back key,
//     pause and resume, pixels, destroy. These run on the host's game thread.

#include <jni.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/base/log.h"
#include "platform/host/host_callbacks.h"
#include "programs/native/hosted_game.h"
#include "platform/jni/host_class.h"
#include "platform/jni/jni_host_activity.h"
#include "platform/jni/jni_runtime.h"

using game::HostCallbackDispatcher;

namespace {

// The one game of the process; only the game thread touches it.
std::unique_ptr<vx::HostedGame> hostedGame;

jstring newJavaString(JNIEnv* env, const std::string& value) { return env->NewStringUTF(value.c_str()); }

// The string's UTF-8 text; empty for null.
std::string toString(JNIEnv* env, jstring text) {
    if (!text) return {};
    const char* chars = env->GetStringUTFChars(text, nullptr);
    if (!chars) return {};
    std::string copy(chars);
    env->ReleaseStringUTFChars(text, chars);
    return copy;
}

// The running game, or null after one log line naming the entry that needed it.
vx::HostedGame* runningGame(const char* entry) {
    if (!hostedGame) vx::logError("native", std::string(entry) + ": no game is running; create one first");
    return hostedGame.get();
}

void touch(vx::HostedGame::TouchPhase phase, const char* entry, jint id, jfloat x, jfloat y) {
    if (!std::isfinite(x) || !std::isfinite(y)) {
        vx::logError("native", std::string(entry) + ": the touch point is not a number; ignored");
        return;
    }
    if (auto* game = runningGame(entry)) game->touch(phase, id, x, y);
}

}  // namespace

extern "C" {

JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    JNIEnv* env = nullptr;
    if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) != JNI_OK) return JNI_ERR;
    vx::jni::rememberVm(vm, env, VX_HOST_CLASS_PATH);
    return JNI_VERSION_1_6;
}

// ---- the host's callbacks ----

JNIEXPORT void JNICALL VX_HOST_NATIVE(volumeOn)(JNIEnv*, jclass) { HostCallbackDispatcher::volumeOn(); }
JNIEXPORT void JNICALL VX_HOST_NATIVE(volumeOff)(JNIEnv*, jclass) { HostCallbackDispatcher::volumeOff(); }
JNIEXPORT void JNICALL VX_HOST_NATIVE(saveShareCallback)(JNIEnv*, jclass) {
    HostCallbackDispatcher::saveShareCallback();
}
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

// ---- the entry set a host runs the game with (game thread) ----

JNIEXPORT jboolean JNICALL VX_HOST_NATIVE(nativeCreate)(JNIEnv* env, jclass, jint widthPx, jint heightPx,
                                                        jstring writableFolder, jstring assetFolder,
                                                        jlong seed) {
    vx::HostedGameSetup setup;
    setup.widthPx = widthPx;
    setup.heightPx = heightPx;
    setup.writableFolder = toString(env, writableFolder);
    setup.assetFolder = toString(env, assetFolder);
    setup.seed = std::uint32_t(seed);
    auto game = vx::HostedGame::create(setup, std::make_unique<vx::JniHostActivity>());
    if (!game) return JNI_FALSE;
    hostedGame = std::move(game);
    return JNI_TRUE;
}

JNIEXPORT void JNICALL VX_HOST_NATIVE(nativeStep)(JNIEnv*, jclass) {
    if (auto* game = runningGame("nativeStep")) game->step();
}

JNIEXPORT void JNICALL VX_HOST_NATIVE(nativeTouchDown)(JNIEnv*, jclass, jint id, jfloat x, jfloat y) {
    touch(vx::HostedGame::TouchPhase::Down, "nativeTouchDown", id, x, y);
}
JNIEXPORT void JNICALL VX_HOST_NATIVE(nativeTouchMove)(JNIEnv*, jclass, jint id, jfloat x, jfloat y) {
    touch(vx::HostedGame::TouchPhase::Move, "nativeTouchMove", id, x, y);
}
JNIEXPORT void JNICALL VX_HOST_NATIVE(nativeTouchUp)(JNIEnv*, jclass, jint id, jfloat x, jfloat y) {
    touch(vx::HostedGame::TouchPhase::Up, "nativeTouchUp", id, x, y);
}
JNIEXPORT void JNICALL VX_HOST_NATIVE(nativeTouchCancel)(JNIEnv*, jclass, jint id, jfloat x, jfloat y) {
    touch(vx::HostedGame::TouchPhase::Cancel, "nativeTouchCancel", id, x, y);
}

JNIEXPORT void JNICALL VX_HOST_NATIVE(nativeBackKey)(JNIEnv*, jclass) {
    if (auto* game = runningGame("nativeBackKey")) game->backKey();
}
JNIEXPORT void JNICALL VX_HOST_NATIVE(nativePause)(JNIEnv*, jclass) {
    if (auto* game = runningGame("nativePause")) game->pause();
}
JNIEXPORT void JNICALL VX_HOST_NATIVE(nativeResume)(JNIEnv*, jclass) {
    if (auto* game = runningGame("nativeResume")) game->resume();
}

JNIEXPORT jboolean JNICALL VX_HOST_NATIVE(nativeReadPixels)(JNIEnv* env, jclass, jobject rgbaBuffer) {
    auto* game = runningGame("nativeReadPixels");
    if (!game) return JNI_FALSE;
    void* address = rgbaBuffer ? env->GetDirectBufferAddress(rgbaBuffer) : nullptr;
    const jlong capacity = rgbaBuffer ? env->GetDirectBufferCapacity(rgbaBuffer) : -1;
    if (!address || capacity < 0) {
        vx::logError("native", "nativeReadPixels: the buffer is not a direct ByteBuffer");
        return JNI_FALSE;
    }
    const bool read = game->readPixels(static_cast<std::uint8_t*>(address), std::size_t(capacity));
    return read ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT void JNICALL VX_HOST_NATIVE(nativeDestroy)(JNIEnv*, jclass) { hostedGame.reset(); }

}  // extern "C"
