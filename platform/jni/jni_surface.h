#pragma once
// The GPU surface a host hands over through JNI: on Android an android.view.Surface (the window of a
// SurfaceView), drawn through its ANativeWindow; elsewhere a JVM has no native windows, and an off-screen
// surface of the game's size stands in for one (the object is not looked at).

#include <jni.h>

#include <memory>
#include <string>

#include "platform/gles/egl_surface.h"

namespace vx::jni {

// Null, with the reason in `error`, when the object is no surface or EGL cannot draw on it.
std::unique_ptr<EglSurface> surfaceFor(JNIEnv* env, jobject surface, int width, int height,
                                       std::string& error);

// After the game's size changed: true when the attached surface already has the new size (a window's surface
// follows its window); false when a new one of the new size must replace it (the off-screen stand-in).
bool surfaceFollowsItsWindow();

}  // namespace vx::jni
