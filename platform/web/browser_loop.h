#pragma once
// The frame loop in the browser: the window backend's frames run from the browser's animation frames (the
// program never waits), and the page's own events reach the game. The page calls, between frames:
//   vx_page_back()                  the history's back button: the back key (Escape arrives through SDL)
//   vx_page_hidden(hidden)          the page hidden or shown again: the game goes to the background and back
//   vx_page_touch_cancelled(id)     the browser cancelled the touch whose identifier is id
//   vx_page_steps()                 game steps run so far (a script waits on them)
//   vx_page_shot(file)              draws a frame and writes it as a PNG file; 1 when written
// and tells the page each frame's time since the one before (Module.vexloraFrame(milliseconds, whether the
// frame before changed the running scene, the milliseconds the frame before took in the program)).
// Main thread only; one loop per program.

#include <cstdint>

namespace vx {

class Application;
class WindowBackend;

class BrowserLoop {
  public:
    BrowserLoop(WindowBackend& window, Application& app);
    ~BrowserLoop();
    BrowserLoop(const BrowserLoop&) = delete;
    BrowserLoop& operator=(const BrowserLoop&) = delete;

    // Hands the loop to the browser and returns at once.
    void start();

    WindowBackend& window() { return window_; }
    Application& app() { return app_; }

  private:
    static void frame(void* loop);

    WindowBackend& window_;
    Application& app_;
    double lastFrameAt_ = 0;  // milliseconds, emscripten_get_now()
    bool sceneChanged_ = false;
    double worked_ = 0;  // milliseconds the last frame took in the program
};

}  // namespace vx
