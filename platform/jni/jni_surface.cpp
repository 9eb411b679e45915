/*
 * Makes the EGL surface the game draws on: from the Surface's window on Android, off-screen at the
 * given size elsewhere. surfaceFollowsItsWindow tells the caller which kind it has when the size
 * changes.
 */
#include "platform/jni/jni_surface.h"

#ifdef __ANDROID__
#include <android/native_window_jni.h>
#endif

namespace vx::jni {

std::unique_ptr<EglSurface> surfaceFor(JNIEnv* env, jobject surface, int width, int height,
                                       std::string& error) {
#ifdef __ANDROID__
    (void)width, (void)height;
    // Returns a window with a reference of its own, which is released below whether or not EGL
    // succeeded.
    ANativeWindow* window = surface ? ANativeWindow_fromSurface(env, surface) : nullptr;
    if (!window) {
        error = "the object is not a Surface with a window";
        return nullptr;
    }
    auto made = EglSurface::forWindow(window, error);
    ANativeWindow_release(window);  // the EGL surface holds its own reference
    return made;
#else
    (void)env, (void)surface;
    return EglSurface::offscreen(width, height, error);
#endif
}

bool surfaceFollowsItsWindow() {
#ifdef __ANDROID__
    return true;
#else
    return false;
#endif
}

}  // namespace vx::jni
