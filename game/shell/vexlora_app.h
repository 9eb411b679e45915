#pragma once
// The application object: start-up (display fit, first-launch defaults, the two switches, the first
// scene), background and foreground, and the two switch operations every sound toggle calls.

#include <memory>
#include <string>

#include "engine/application.h"

namespace game {

class VexloraApp : public vx::Application {
  public:
    bool onStart() override;
    void onBackground() override;
    void onForeground() override;
    // Fits the design space to the new size as start-up does and places again what follows the fit, so
    // the running scene looks as it would had the game started at that size.
    void onScreenResized(float width, float height) override;

    // Any non-zero argument means on. Each sets its switch, stores it, flushes and sets the volume.
    static void setMusicStatus(float on);
    static void setSoundStatus(float on);
    // The music: the main menu starts it and coming back to the foreground starts it again.
    static constexpr const char* kMusicTrack = "bg_sound.mp3";

    // Steps 1-5 of start-up: maps the design space onto a window of `pixels`. Exposed for tests.
    static void fitDisplay(float widthPixels, float heightPixels);
};

// The initialisation entry: logs one line under "main" and creates the application object in its slot
// (deleting an earlier one). Returns the object the backend drives.
VexloraApp& vexloraInit();

}  // namespace game
