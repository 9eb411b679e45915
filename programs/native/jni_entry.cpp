// The library's JNI entry points, all static native methods of the host activity class (their exported names
// follow from the class path setting, platform/jni/host_class.h):
//   - the host's callbacks of the native bridge, which only convert their arguments and hand over to the
//     main thread through the dispatcher;
//   - the entry set through which a host runs the game (docs/host.md): create, step, touches, back key,
//     pause and resume, pixels, the GPU surface, destroy. These run on the host's game thread; one called
//     from another thread is refused with one line;
//   - the sound, pulled by the host's audio thread.

#include <jni.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/log.h"
#include "platform/host/host_callbacks.h"
#include "platform/jni/host_class.h"
#include "platform/jni/jni_host_activity.h"
#include "platform/jni/jni_log_sink.h"
#include "platform/jni/jni_runtime.h"
#include "platform/jni/jni_surface.h"
#include "platform/jni/jni_url_opener.h"
#include "programs/native/hosted_game.h"

using game::HostCallbackDispatcher;

namespace {

constexpr const char* kTag = "native";

// The one game of the process; only the game thread touches it.
std::unique_ptr<vx::HostedGame> hostedGame;
// The thread that created the running game; no thread's id while none runs. Any entry reads it.
std::atomic<std::thread::id> gameThread{};

// The device's languages the host passed, for the games created from then on; any thread writes them.
std::mutex languagesMutex;
std::vector<std::string> deviceLanguages;

// The running game's sound, for the audio thread.
std::mutex mixerMutex;
std::shared_ptr<vx::PcmMixer> liveMixer;

jstring newJavaString(JNIEnv* env, const std::string& value) { return vx::jni::newString(env, value); }

// The string's UTF-8 text; empty for null.
std::string toString(JNIEnv* env, jstring text) {
    if (!text) return {};
    const char* chars = env->GetStringUTFChars(text, nullptr);
    if (!chars) return {};
    std::string copy(chars);
    env->ReleaseStringUTFChars(text, chars);
    return copy;
}

// The running game when called on its thread; otherwise null after one log line naming the entry. The
// log's sink is set once when the library loads, so any thread may write this line.
vx::HostedGame* gameFor(const char* entry) {
    const std::thread::id owner = gameThread.load();
    if (owner == std::thread::id()) {
        vx::logError(kTag, std::string(entry) + ": no game is running; create one first");
        return nullptr;
    }
    if (owner != std::this_thread::get_id()) {
        vx::logError(kTag, std::string(entry) +
                               ": called from a thread other than the game thread (the one that created the "
                               "game); refused");
        return nullptr;
    }
    return hostedGame.get();
}

void touch(vx::HostedGame::TouchPhase phase, const char* entry, jint id, jfloat x, jfloat y) {
    vx::HostedGame* game = gameFor(entry);
    if (!game) return;
    if (!std::isfinite(x) || !std::isfinite(y)) {
        vx::logError(kTag, std::string(entry) + ": the touch point is not a number; ignored");
        return;
    }
    game->touch(phase, id, x, y);
}

// A direct buffer's memory and size in bytes, or null after one log line.
void* directBuffer(JNIEnv* env, jobject buffer, const char* entry, jlong& capacity) {
    void* address = buffer ? env->GetDirectBufferAddress(buffer) : nullptr;
    capacity = buffer ? env->GetDirectBufferCapacity(buffer) : -1;
    if (!address || capacity < 0) {
        vx::logError(kTag, std::string(entry) + ": the buffer is not a direct ByteBuffer");
        return nullptr;
    }
    return address;
}

}  // namespace

extern "C" {

JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    JNIEnv* env = nullptr;
    if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) != JNI_OK) return JNI_ERR;
    vx::jni::rememberVm(vm, env, VX_HOST_CLASS_PATH);
    // Before anything logs, and never changed afterwards, so every entry's thread may log.
    vx::installHostLogSink();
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
JNIEXPORT jboolean JNICALL VX_HOST_NATIVE(isChildDirected)(JNIEnv*, jclass) {
    return HostCallbackDispatcher::isChildDirected() ? JNI_TRUE : JNI_FALSE;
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
                                                        jstring writableFolder, jstring assetPack,
                                                        jlong seed) {
    if (gameThread.load() != std::thread::id()) {
        vx::logError(kTag, "create: a game is already running; destroy it first");
        return JNI_FALSE;
    }
    vx::HostedGameSetup setup;
    setup.widthPx = widthPx;
    setup.heightPx = heightPx;
    setup.writableFolder = toString(env, writableFolder);
    setup.assetPack = toString(env, assetPack);
    setup.seed = std::uint32_t(seed);
    {
        std::lock_guard lock(languagesMutex);
        setup.languages = deviceLanguages;
    }
    auto game = vx::HostedGame::create(setup, std::make_unique<vx::JniHostActivity>(),
                                       std::make_unique<vx::JniUrlOpener>());
    if (!game) return JNI_FALSE;
    {
        std::lock_guard lock(mixerMutex);
        liveMixer = game->mixer();
    }
    hostedGame = std::move(game);
    gameThread.store(std::this_thread::get_id());
    return JNI_TRUE;
}

// Comma-separated language tags, most wanted first (LocaleList.toLanguageTags()); at most 16 are kept.
JNIEXPORT void JNICALL VX_HOST_NATIVE(nativeSetLanguages)(JNIEnv* env, jclass, jstring tags) {
    std::vector<std::string> languages;
    std::stringstream list(toString(env, tags));
    for (std::string tag; std::getline(list, tag, ',') && languages.size() < 16;)
        if (!tag.empty() && tag.size() <= 35) languages.push_back(tag);
    std::lock_guard lock(languagesMutex);
    deviceLanguages = std::move(languages);
}

JNIEXPORT void JNICALL VX_HOST_NATIVE(nativeStep)(JNIEnv*, jclass) {
    if (auto* game = gameFor("nativeStep")) game->step();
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
    if (auto* game = gameFor("nativeBackKey")) game->backKey();
}
JNIEXPORT void JNICALL VX_HOST_NATIVE(nativePause)(JNIEnv*, jclass) {
    if (auto* game = gameFor("nativePause")) game->pause();
}
JNIEXPORT void JNICALL VX_HOST_NATIVE(nativeResume)(JNIEnv*, jclass) {
    if (auto* game = gameFor("nativeResume")) game->resume();
}

JNIEXPORT jboolean JNICALL VX_HOST_NATIVE(nativeReadPixels)(JNIEnv* env, jclass, jobject rgbaBuffer) {
    auto* game = gameFor("nativeReadPixels");
    jlong capacity = 0;
    void* address = game ? directBuffer(env, rgbaBuffer, "nativeReadPixels", capacity) : nullptr;
    if (!address) return JNI_FALSE;
    return game->readPixels(static_cast<std::uint8_t*>(address), std::size_t(capacity)) ? JNI_TRUE
                                                                                        : JNI_FALSE;
}

JNIEXPORT jboolean JNICALL VX_HOST_NATIVE(nativeAttachSurface)(JNIEnv* env, jclass, jobject surface) {
    auto* game = gameFor("nativeAttachSurface");
    if (!game) return JNI_FALSE;
    std::string error;
    auto target = vx::jni::surfaceFor(env, surface, game->width(), game->height(), error);
    if (!target) {
        vx::logError(kTag,
                     "nativeAttachSurface: no OpenGL ES surface (" + error + "); frames stay in software");
        return JNI_FALSE;
    }
    return game->attachSurface(std::move(target)) ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT void JNICALL VX_HOST_NATIVE(nativeDetachSurface)(JNIEnv*, jclass) {
    if (auto* game = gameFor("nativeDetachSurface")) game->detachSurface();
}

JNIEXPORT jboolean JNICALL VX_HOST_NATIVE(nativeDrawFrame)(JNIEnv*, jclass) {
    auto* game = gameFor("nativeDrawFrame");
    return game && game->drawOnSurface() ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT jboolean JNICALL VX_HOST_NATIVE(nativeReadSurfacePixels)(JNIEnv* env, jclass, jobject rgbaBuffer) {
    auto* game = gameFor("nativeReadSurfacePixels");
    jlong capacity = 0;
    void* address = game ? directBuffer(env, rgbaBuffer, "nativeReadSurfacePixels", capacity) : nullptr;
    if (!address) return JNI_FALSE;
    return game->drawOnSurface(static_cast<std::uint8_t*>(address), std::size_t(capacity)) ? JNI_TRUE
                                                                                           : JNI_FALSE;
}

JNIEXPORT void JNICALL VX_HOST_NATIVE(nativeDestroy)(JNIEnv*, jclass) {
    if (!gameFor("nativeDestroy")) return;
    {
        std::lock_guard lock(mixerMutex);
        liveMixer.reset();
    }
    gameThread.store(std::thread::id());
    hostedGame.reset();
}

// ---- the sound (the host's audio thread) ----

JNIEXPORT jboolean JNICALL VX_HOST_NATIVE(nativeFillAudio)(JNIEnv* env, jclass, jobject pcmBuffer,
                                                           jint frames, jint sampleRate) {
    jlong capacity = 0;
    void* address = directBuffer(env, pcmBuffer, "nativeFillAudio", capacity);
    if (!address) return JNI_FALSE;
    if (frames < 0 || jlong(frames) * 4 > capacity) {
        vx::logError(kTag, "nativeFillAudio: " + std::to_string(frames) + " frames do not fit a buffer of " +
                               std::to_string(capacity) + " bytes (4 a frame)");
        return JNI_FALSE;
    }
    auto* out = static_cast<std::int16_t*>(address);
    std::shared_ptr<vx::PcmMixer> mixer;
    {
        std::lock_guard lock(mixerMutex);
        mixer = liveMixer;
    }
    if (!mixer) {
        // An audio thread may run on across create and destroy: silence, and no line.
        std::fill(out, out + std::size_t(frames) * 2, std::int16_t(0));
        return JNI_FALSE;
    }
    if (!mixer->pull(out, std::size_t(frames), sampleRate)) {
        vx::logError(kTag, "nativeFillAudio: a rate of " + std::to_string(sampleRate) +
                               " Hz is not between " + std::to_string(vx::PcmMixer::kMinRate) + " and " +
                               std::to_string(vx::PcmMixer::kMaxRate));
        return JNI_FALSE;
    }
    return JNI_TRUE;
}

}  // extern "C"
