#pragma once
// What the program drives: the application object's start-up, background and foreground handlers, and
// the screen changing size. The backend calls onStart once the window (or the headless target) exists.

namespace vx {

class Application {
  public:
    virtual ~Application() = default;
    // Start-up handler; returns false when the app cannot start.
    virtual bool onStart() = 0;
    // The app goes to the background (focus lost, minimised) and comes back.
    virtual void onBackground() = 0;
    virtual void onForeground() = 0;
    // The screen became `width` x `height` pixels (a host's surface changed size); the director already
    // has the new window size. An app whose layout does not depend on the size keeps it as it is.
    virtual void onScreenResized(float width, float height) { (void)width, (void)height; }
};

}  // namespace vx
