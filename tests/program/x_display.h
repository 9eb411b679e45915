#pragma once
// The few X calls the window test needs, kept apart because Xlib's macros clash with GoogleTest.

#include <string>

namespace testing_support {

bool canConnectToDisplay(const std::string& display);
// The id of the display's root window, 0 when it cannot be reached.
unsigned long rootWindow(const std::string& display);
// Asks `window` to close the way a window manager's close button does (WM_DELETE_WINDOW).
bool requestWindowClose(const std::string& display, unsigned long window);

// The colour (0xRRGGBB) `window` shows at (x, y), read back from the X server; kNoPixel when it cannot.
constexpr unsigned long kNoPixel = ~0ul;
unsigned long windowPixel(const std::string& display, unsigned long window, int x, int y);

}  // namespace testing_support
