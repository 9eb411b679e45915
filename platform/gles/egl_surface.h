#pragma once
// An OpenGL ES 2 context and the surface it draws on, through EGL: a native window handed over by the host
// (an Android ANativeWindow), or an off-screen pbuffer of a given size where there is no window (Mesa's
// surfaceless platform on a desktop without a display). The context is current on the thread that made it.

#include <EGL/egl.h>

#include <memory>
#include <string>

namespace vx {

class EglSurface {
  public:
    // Null, with the reason in `error`, when EGL or an ES 2 context cannot be had.
    static std::unique_ptr<EglSurface> forWindow(EGLNativeWindowType window, std::string& error);
    static std::unique_ptr<EglSurface> offscreen(int width, int height, std::string& error);
    ~EglSurface();
    EglSurface(const EglSurface&) = delete;
    EglSurface& operator=(const EglSurface&) = delete;

    // The surface's size now (a window's changes with it).
    int width() const;
    int height() const;
    bool makeCurrent();
    // Shows what was drawn (a no-op for a pbuffer).
    void present();

  private:
    EglSurface() = default;
    bool start(EGLNativeWindowType window, int width, int height, std::string& error);

    EGLDisplay display_ = EGL_NO_DISPLAY;
    EGLContext context_ = EGL_NO_CONTEXT;
    EGLSurface surface_ = EGL_NO_SURFACE;
};

}  // namespace vx
