#pragma once
// The canvas at the screen's own pixels. The game's window is the page's size turned to landscape (a phone
// held upright still plays in landscape; the page asks for the device to be turned) times the device pixel
// ratio, so every canvas pixel is one pixel of the screen; the page shows the canvas at its CSS size. The
// window's units, and so the touches and the fit, are then device pixels.

namespace vx {

struct PagePixels {
    int width = 1, height = 1;
    float perCssPixel = 1;  // canvas pixels per CSS pixel: the device pixel ratio, less where capped
};

// Above this many pixels a frame costs more than its budget in a software WebGL (and a phone's GPU fills
// no faster than its screen needs): the ratio is lowered until the canvas fits.
inline constexpr double kMaxCanvasPixels = 3.2e6;

// The canvas for a page of cssWidth x cssHeight CSS pixels at `ratio` device pixels per CSS pixel.
PagePixels pagePixelsFor(double cssWidth, double cssHeight, double ratio);
// The same for the page as it is now.
PagePixels pagePixels();

}  // namespace vx
