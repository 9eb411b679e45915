/*
 * Brings up EGL in a fixed order: display, configuration, surface, context, then making that
 * context current. Both factories run the same start() and return null if any step fails; the
 * half-built object is then destroyed, and its destructor releases just the handles that were
 * obtained.
 */
#include "platform/gles/egl_surface.h"

#include <EGL/eglext.h>

#include <cstdio>
#include <cstring>

namespace vx {
namespace {

// eglGetError reports on the latest EGL call of this thread and resets the code, so call this
// directly after the failing call, before any other EGL call. A code of 0x3003 from
// eglCreateContext reads "eglCreateContext failed (EGL error 0x3003)".
std::string eglFailure(const char* what) {
    char code[16];
    std::snprintf(code, sizeof code, "0x%04x", unsigned(eglGetError()));
    return std::string(what) + " failed (EGL error " + code + ")";
}

// The device's display; off Android, without a window system, Mesa's surfaceless platform where there is one.
EGLDisplay openDisplay(bool forWindow) {
#ifndef __ANDROID__
    if (!forWindow) {
        // Asking without a display returns the client extensions, or null where EGL does not
        // support that query, so the pointer is tested before the search. If the extension or the
        // entry point is absent, the default display below is used.
        const char* extensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
        auto getPlatformDisplay =
            reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (extensions && std::strstr(extensions, "EGL_MESA_platform_surfaceless") && getPlatformDisplay)
            return getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    }
#endif
    (void)forWindow;
    return eglGetDisplay(EGL_DEFAULT_DISPLAY);
}

}  // namespace

std::unique_ptr<EglSurface> EglSurface::forWindow(EGLNativeWindowType window, std::string& error) {
    std::unique_ptr<EglSurface> surface(new EglSurface);
    if (!surface->start(window, 0, 0, error)) return nullptr;
    return surface;
}

std::unique_ptr<EglSurface> EglSurface::offscreen(int width, int height, std::string& error) {
    std::unique_ptr<EglSurface> surface(new EglSurface);
    if (!surface->start(EGLNativeWindowType{}, width, height, error)) return nullptr;
    return surface;
}

bool EglSurface::start(EGLNativeWindowType window, int width, int height, std::string& error) {
    // Width 0 is the mark for a window, so an off-screen surface needs a width above 0.
    const bool onWindow = width == 0;
    display_ = openDisplay(onWindow);
    if (display_ == EGL_NO_DISPLAY) {
        error = "no EGL display";
        return false;
    }
    if (!eglInitialize(display_, nullptr, nullptr)) {
        display_ = EGL_NO_DISPLAY;  // nothing to terminate
        error = eglFailure("eglInitialize");
        return false;
    }
    // The colour sizes are minimums, not exact matches. The surface type must suit the surface
    // created below, as a configuration for windows need not support pbuffers.
    const EGLint configWanted[] = {EGL_SURFACE_TYPE,
                                   onWindow ? EGL_WINDOW_BIT : EGL_PBUFFER_BIT,
                                   EGL_RENDERABLE_TYPE,
                                   EGL_OPENGL_ES2_BIT,
                                   EGL_RED_SIZE,
                                   8,
                                   EGL_GREEN_SIZE,
                                   8,
                                   EGL_BLUE_SIZE,
                                   8,
                                   EGL_NONE};
    EGLConfig config = nullptr;
    EGLint found = 0;
    // eglChooseConfig also succeeds when nothing matches, leaving the count at 0, so both results
    // are checked.
    if (!eglChooseConfig(display_, configWanted, &config, 1, &found) || found < 1) {
        error = "no EGL configuration with 8-bit colour for OpenGL ES 2";
        return false;
    }
    if (onWindow) {
        surface_ = eglCreateWindowSurface(display_, config, window, nullptr);
    } else {
        const EGLint size[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
        surface_ = eglCreatePbufferSurface(display_, config, size);
    }
    if (surface_ == EGL_NO_SURFACE) {
        error = eglFailure(onWindow ? "eglCreateWindowSurface" : "eglCreatePbufferSurface");
        return false;
    }
    // eglCreateContext makes a context for the API bound to this thread, so the binding comes
    // first.
    eglBindAPI(EGL_OPENGL_ES_API);
    const EGLint contextWanted[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    context_ = eglCreateContext(display_, config, EGL_NO_CONTEXT, contextWanted);
    if (context_ == EGL_NO_CONTEXT) {
        error = eglFailure("eglCreateContext");
        return false;
    }
    if (!makeCurrent()) {
        error = eglFailure("eglMakeCurrent");
        return false;
    }
    return true;
}

EglSurface::~EglSurface() {
    if (display_ == EGL_NO_DISPLAY) return;
    // A context that is still current is only marked for deletion, so it is released before being
    // destroyed. This releases whatever context is current on the thread, so another EglSurface in
    // use there must call makeCurrent again.
    eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (context_ != EGL_NO_CONTEXT) eglDestroyContext(display_, context_);
    if (surface_ != EGL_NO_SURFACE) eglDestroySurface(display_, surface_);
    eglReleaseThread();
    // The display stays initialised: EGL counts no references, and another surface of the process may use it.
}

int EglSurface::width() const {
    // The value starts at 0, so a failed query reads as a width of 0.
    EGLint value = 0;
    eglQuerySurface(display_, surface_, EGL_WIDTH, &value);
    return value;
}

int EglSurface::height() const {
    EGLint value = 0;
    eglQuerySurface(display_, surface_, EGL_HEIGHT, &value);
    return value;
}

bool EglSurface::makeCurrent() { return eglMakeCurrent(display_, surface_, surface_, context_) == EGL_TRUE; }

void EglSurface::present() { eglSwapBuffers(display_, surface_); }

}  // namespace vx
