/*
 * Talks to an X server for the tests. Each function opens its own connection to the named display
 * and closes it before returning, so no connection is shared between calls, and a display that
 * cannot be opened gives false or 0.
 */
#include "x_display.h"

#include <X11/Xlib.h>

namespace testing_support {

bool canConnectToDisplay(const std::string& name) {
    Display* display = XOpenDisplay(name.c_str());
    if (display) XCloseDisplay(display);
    return display != nullptr;
}

unsigned long rootWindow(const std::string& name) {
    Display* display = XOpenDisplay(name.c_str());
    if (!display) return 0;
    const unsigned long root = DefaultRootWindow(display);
    XCloseDisplay(display);
    return root;
}

bool requestWindowClose(const std::string& name, unsigned long window) {
    Display* display = XOpenDisplay(name.c_str());
    if (!display) return false;
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = window;
    e.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    // Nonzero means that the event was queued for the server, not that the window acted on it.
    const bool sent = XSendEvent(display, window, False, NoEventMask, &e) != 0;
    XFlush(display);
    XCloseDisplay(display);
    return sent;
}

}  // namespace testing_support
