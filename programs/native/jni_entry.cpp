// The library's JNI entry points, all static native methods of the host activity class (their exported names
// follow from the class path setting, platform/jni/host_class.h):
//   - the host's callbacks of the native bridge, which only convert their arguments and hand over to the
//     main thread through the dispatcher;
//   - the entry set through which a host runs the game (docs/host.md): create, step, touches, back key,
//     pause and resume, pixels, the GPU surface, destroy. Touches and the back key come from any thread and
//     are handed over to the game thread; the others run on the host's game thread, and one called from
//     another thread is refused (the first time with a line, then counted);
//   - the sound, pulled by the host's audio thread.

#include <jni.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/base/log.h"
#include "platform/host/host_callbacks.h"
#include "platform/host/host_input.h"
#include "platform/jni/host_class.h"
#include "platform/jni/jni_host_activity.h"
#include "platform/jni/jni_http_client.h"
#include "platform/jni/jni_log_sink.h"
#include "platform/jni/jni_runtime.h"
#include "platform/jni/jni_surface.h"
#include "platform/jni/jni_url_opener.h"
#include "programs/native/hosted_game.h"

using game::HostCallbackDispatcher;

namespace {

constexpr const char* kTag = "native";

// Nothing here is destroyed when the process exits: a host may end its process with a game running and never
// call nativeDestroy (System.exit, an uncaught exception), and the game must not run while the process's
// exit tears down the rest. So the game and the audio thread's slot are made on the heap and only
// nativeDestroy ends the game; what is left at exit the system takes back with the process.

// The one game of the process; only the game thread touches it.
vx::HostedGame* hostedGame = nullptr;
// The thread that created the running game; no thread's id while none runs. Any entry reads it.
std::atomic<std::thread::id> gameThread{};

// The device's languages the host passed, for the games created from then on; any thread writes them.
std::mutex languagesMutex;
std::vector<std::string> deviceLanguages;

// The running game's sound, for the audio thread, which may still pull while the process exits.
struct LiveMixer {
    std::mutex mutex;
    std::shared_ptr<vx::PcmMixer> mixer;
};
LiveMixer& liveMixer() {
    static auto* live = new LiveMixer;
    return *live;
}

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

// Calls refused for coming from a thread other than the game thread: the first one of a game is logged, the
// rest are counted and the count is logged now and then from the game thread (reportRefusals), so a host
// that calls from the wrong thread all the time does not flood the log.
std::atomic<bool> refusalLogged{false};
std::atomic<long> refusalsUnreported{0};
constexpr int kStepsBetweenRefusalReports = 600;
int stepsSinceRefusalReport = 0;

void reportRefusals() {
    stepsSinceRefusalReport = 0;
    if (const long more = refusalsUnreported.exchange(0); more > 0)
        vx::logError(kTag,
                     std::to_string(more) + " more calls from threads other than the game thread refused");
}

// The running game when called on its thread; otherwise null, after a line naming the entry when no game
// runs, and the first time a game is called from another thread.
vx::HostedGame* gameFor(const char* entry) {
    const std::thread::id owner = gameThread.load();
    if (owner == std::thread::id()) {
        vx::logError(kTag, std::string(entry) + ": no game is running; create one first");
        return nullptr;
    }
    if (owner != std::this_thread::get_id()) {
        if (refusalLogged.exchange(true)) {
            refusalsUnreported.fetch_add(1);
        } else {
            vx::logError(kTag,
                         std::string(entry) +
                             ": called from a thread other than the game thread (the one that created "
                             "the game); refused. Further such calls are counted, not logged one by one");
        }
        return nullptr;
    }
    return hostedGame;
}

// For the entries any thread may call (touches and the back key, which an Android host gets on its UI
// thread and which are handed over to the game thread in order): false, after a line naming the entry, when
// no game runs; else whether the caller is on the game thread.
bool gameRunsFor(const char* entry, bool& onGameThread) {
    const std::thread::id owner = gameThread.load();
    if (owner == std::thread::id()) {
        vx::logError(kTag, std::string(entry) + ": no game is running; create one first");
        return false;
    }
    onGameThread = owner == std::this_thread::get_id();
    return true;
}

void touch(game::HostInput::Phase phase, const char* entry, jint id, jfloat x, jfloat y) {
    bool onGameThread = false;
    if (!gameRunsFor(entry, onGameThread)) return;
    if (!std::isfinite(x) || !std::isfinite(y)) {
        vx::logError(kTag, std::string(entry) + ": the touch point is not a number; ignored");
        return;
    }
    game::HostInput::touch(phase, id, {x, y}, onGameThread);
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
JNIEXPORT void JNICALL VX_HOST_NATIVE(nativePostFormReply)(JNIEnv* env, jclass, jlong request, jint status,
                                                           jstring body) {
    vx::JniHttpClient::receiveReply(request, status, toString(env, body));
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
    auto game =
        vx::HostedGame::create(setup, std::make_unique<vx::JniHostActivity>(),
                               std::make_unique<vx::JniUrlOpener>(), std::make_unique<vx::JniHttpClient>());
    if (!game) return JNI_FALSE;
    {
        std::lock_guard lock(liveMixer().mutex);
        liveMixer().mixer = game->mixer();
    }
    hostedGame = game.release();
    refusalLogged.store(false);
    refusalsUnreported.store(0);
    stepsSinceRefusalReport = 0;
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
    auto* game = gameFor("nativeStep");
    if (!game) return;
    game->step();
    if (++stepsSinceRefusalReport >= kStepsBetweenRefusalReports) reportRefusals();
}

JNIEXPORT void JNICALL VX_HOST_NATIVE(nativeTouchDown)(JNIEnv*, jclass, jint id, jfloat x, jfloat y) {
    touch(game::HostInput::Phase::Down, "nativeTouchDown", id, x, y);
}
JNIEXPORT void JNICALL VX_HOST_NATIVE(nativeTouchMove)(JNIEnv*, jclass, jint id, jfloat x, jfloat y) {
    touch(game::HostInput::Phase::Move, "nativeTouchMove", id, x, y);
}
JNIEXPORT void JNICALL VX_HOST_NATIVE(nativeTouchUp)(JNIEnv*, jclass, jint id, jfloat x, jfloat y) {
    touch(game::HostInput::Phase::Up, "nativeTouchUp", id, x, y);
}
JNIEXPORT void JNICALL VX_HOST_NATIVE(nativeTouchCancel)(JNIEnv*, jclass, jint id, jfloat x, jfloat y) {
    touch(game::HostInput::Phase::Cancel, "nativeTouchCancel", id, x, y);
}

JNIEXPORT void JNICALL VX_HOST_NATIVE(nativeBackKey)(JNIEnv*, jclass) {
    bool onGameThread = false;
    if (gameRunsFor("nativeBackKey", onGameThread)) game::HostInput::backKey(onGameThread);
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

JNIEXPORT jboolean JNICALL VX_HOST_NATIVE(nativeSurfaceChanged)(JNIEnv* env, jclass, jint width,
                                                                jint height) {
    auto* game = gameFor("nativeSurfaceChanged");
    if (!game || !game->resize(width, height)) return JNI_FALSE;
    if (game->hasSurface() && !vx::jni::surfaceFollowsItsWindow()) {
        std::string error;
        auto target = vx::jni::surfaceFor(env, nullptr, width, height, error);
        if (!target) {
            vx::logError(kTag, "nativeSurfaceChanged: no OpenGL ES surface of the new size (" + error + ")");
            game->detachSurface();
            return JNI_FALSE;
        }
        return game->attachSurface(std::move(target)) ? JNI_TRUE : JNI_FALSE;
    }
    return JNI_TRUE;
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
    reportRefusals();
    game::HostInput::forget();
    {
        std::lock_guard lock(liveMixer().mutex);
        liveMixer().mixer.reset();
    }
    gameThread.store(std::thread::id());
    delete std::exchange(hostedGame, nullptr);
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
        std::lock_guard lock(liveMixer().mutex);
        mixer = liveMixer().mixer;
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
