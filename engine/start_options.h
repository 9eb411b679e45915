#pragma once
// Process-wide options the program sets from its command line before the application starts, and the
// application reads during start-up.

#include <string>
#include <vector>

namespace vx {

struct StartOptions {
    // The screen to open after the start-up steps instead of the splash (e.g. "View_3", "Level_Screen");
    // empty for the normal start.
    std::string startScreen;
    // True when the program runs without a window (the script runner on the virtual clock).
    bool headless = false;
    // The device's preferred languages, most wanted first, as locales or language tags ("it_IT.UTF-8",
    // "it-IT", "en"); empty for none.
    std::vector<std::string> languages;
    // The texels per design unit of the pictures drawn (1 or 2); 0 to let the display's fit decide.
    int pictureDensity = 0;
};

// The process-wide start options. Main thread only.
StartOptions& startOptions();

}  // namespace vx
