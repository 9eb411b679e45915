#include "platform/web/device_pixels.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>

// clang-format off
EM_JS(double, vx_page_css_width, (), { return window.innerWidth; });
EM_JS(double, vx_page_css_height, (), { return window.innerHeight; });
EM_JS(double, vx_page_pixel_ratio, (), { return window.devicePixelRatio || 1; });
// clang-format on

namespace vx {

PagePixels pagePixelsFor(double cssWidth, double cssHeight, double ratio) {
    // Landscape, at least one pixel; a ratio the browser gives as nonsense counts as 1.
    const double wide = std::max({cssWidth, cssHeight, 1.0}),
                 high = std::max(std::min(cssWidth, cssHeight), 1.0);
    if (!(ratio > 0 && ratio < 16)) ratio = 1;
    // Never fewer pixels than CSS pixels: the cap only takes back what the ratio added.
    ratio = std::max(std::min(ratio, std::sqrt(kMaxCanvasPixels / (wide * high))), std::min(ratio, 1.0));
    // Rounded down, so a capped canvas stays within the cap (a fraction short of a whole pixel: 1e-9).
    return {std::max(1, int(wide * ratio + 1e-9)), std::max(1, int(high * ratio + 1e-9)), float(ratio)};
}

PagePixels pagePixels() {
    return pagePixelsFor(vx_page_css_width(), vx_page_css_height(), vx_page_pixel_ratio());
}

}  // namespace vx
