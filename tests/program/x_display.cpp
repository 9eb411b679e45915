/*
 * Answers single questions about an X display, or sends one request to it, for a test. Each
 * function opens its own connection by name and closes it before returning, so they share no state
 * and can be called in any order; when no connection opens, the return value says so.
 */
#include "x_display.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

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
    // An empty event mask makes the server hand the event to the client that created the window.
    const bool sent = XSendEvent(display, window, False, NoEventMask, &e) != 0;
    XFlush(display);
    XCloseDisplay(display);
    return sent;
}

unsigned long windowPixel(const std::string& name, unsigned long window, int x, int y) {
    Display* display = XOpenDisplay(name.c_str());
    if (!display) return kNoPixel;
    unsigned long rgb = kNoPixel;
    if (XImage* image = XGetImage(display, window, x, y, 1, 1, AllPlanes, ZPixmap)) {
        const unsigned long p = XGetPixel(image, 0, 0);
        auto channel = [&](unsigned long mask) {
            // A zero mask has no set bit for the loop below to stop at.
            if (mask == 0) return 0ul;
            int shift = 0;
            while (!((mask >> shift) & 1)) ++shift;
            // Scales the channel to 0..255: with a 5-bit mask, 16 becomes 16 * 255 / 31 = 131.
            return ((p & mask) >> shift) * 255 / (mask >> shift);
        };
        rgb = channel(image->red_mask) << 16 | channel(image->green_mask) << 8 | channel(image->blue_mask);
        XDestroyImage(image);
    }
    XCloseDisplay(display);
    return rgb;
}

}  // namespace testing_support
