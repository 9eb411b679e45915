#pragma once
// The pictures and random numbers of the shared sprite workload, used by the raster and SDL benchmarks:
// an opaque or translucent gradient the size of the frame, and a 64 x 64 disc with a soft edge and an
// off-centre stripe (so turning shows); numbers from the "minimal standard" generator seeded 12345.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "engine/render/texture.h"

namespace bench {

// state = state x 48271 mod 2147483647; a state of 0 becomes 1; each draw is state / 2147483647.
struct MinStd {
    std::uint64_t state = 12345;
    double next() {
        state = state * 48271 % 2147483647;
        if (state == 0) state = 1;
        return double(state) / 2147483647.0;
    }
};

inline vx::Image filled(int w, int h, std::uint8_t alpha) {
    vx::Image img;
    img.width = w;
    img.height = h;
    img.rgba.resize(std::size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = &img.rgba[(std::size_t(y) * w + x) * 4];
            p[0] = std::uint8_t(x * 255 / w), p[1] = std::uint8_t(y * 255 / h), p[2] = 96, p[3] = alpha;
        }
    return img;
}

inline vx::Image disc(int side) {
    vx::Image img = filled(side, side, 0);
    const float r = side / 2.0f;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const float d = std::hypot(x + 0.5f - r, y + 0.5f - r);
            std::uint8_t* p = &img.rgba[(std::size_t(y) * side + x) * 4];
            p[3] = std::uint8_t(std::clamp((r - d) / 3.0f, 0.0f, 1.0f) * 255);
            if (x > side * 0.6 && x < side * 0.75) p[0] = p[1] = p[2] = 255;
        }
    return img;
}

}  // namespace bench
