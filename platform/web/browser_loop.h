#pragma once
// The frame loop in the browser: the window backend's frames run from the browser's animation frames (the
// program never waits), and the page's own events reach the game. The page calls, between frames:
//   vx_page_back()                  the history's back button: the back key (Escape arrives through SDL)
//   vx_page_hidden(hidden)          the page hidden or shown again: the game goes to the background and back
//   vx_page_touch_cancelled(id)     the browser cancelled the touch whose identifier is id
//   vx_page_decoded(ticket, w, h, rgba) the pixels of a picture the loop handed to the page's decoder
//   vx_page_context_restored()      the canvas's WebGL context came back after it was lost: the renderer is
//                                   made anew and the pictures uploaded again
//   vx_page_steps()                 game steps run so far (a script waits on them)
//   vx_page_shot(file)              draws a frame and writes it as a PNG file; 1 when written
// and tells the page each frame's time since the one before (Module.vexloraFrame(milliseconds, whether the
// frame before changed the running scene, the milliseconds the frame before spent on the game's steps and
// drawing, and those it spent decoding waiting pictures in its spare time)).
// Main thread only; one loop per program.
//
// Software WebGL (a browser without a GPU) takes long over a picture's first upload, and the frame that
// first draws a scene would send all of its pictures at once: sendPicturesAhead() has every picture a scene
// asks the texture cache for sent to the GPU over the frames before (a fade's first half, or while the
// window holds the frame before a cut; WindowBackend::setUploadAhead).

#include <cstdint>

namespace vx {

class Application;
class WindowBackend;

// From now on the pictures scenes ask for go to `window`'s GPU ahead of their first frame, a bounded number
// of bytes a frame. Called before the first scene is built.
void sendPicturesAhead(WindowBackend& window);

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
    double lastWork_ = 0, lastDecode_ = 0;  // milliseconds, of the frame before
    bool browserDecodes_ = false;           // the page decodes the waiting pictures (off its main thread)
};

}  // namespace vx
