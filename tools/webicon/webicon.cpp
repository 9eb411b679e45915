// webicon PICTURE OUT SIZE...: the page's home-screen icons, one square PNG per size, OUT-SIZE.png: the
// picture scaled to fit inside a margin, centred on the game's sky blue.

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/render/png.h"

namespace {

constexpr std::uint8_t kSky[4] = {0x7c, 0xc8, 0xf4, 0xff};
constexpr float kMargin = 0.1f;  // of the side, on each edge

// The picture's straight-alpha colour at (x, y), clamped to its edges.
void texel(const vx::Image& p, int x, int y, float out[4]) {
    x = std::clamp(x, 0, p.width - 1);
    y = std::clamp(y, 0, p.height - 1);
    const std::uint8_t* t = &p.rgba[(std::size_t(y) * p.width + x) * 4];
    for (int c = 0; c < 4; ++c) out[c] = t[c];
}

vx::Image icon(const vx::Image& picture, int side) {
    vx::Image out;
    out.width = out.height = side;
    out.rgba.resize(std::size_t(side) * side * 4);
    const float inner = side * (1 - 2 * kMargin);
    const float scale =
        std::min(inner / picture.width, inner / picture.height);  // icon pixels per picture pixel
    const float left = (side - picture.width * scale) / 2, top = (side - picture.height * scale) / 2;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            // Bilinear, with premultiplied alpha so transparent edges do not darken.
            const float u = (x + 0.5f - left) / scale - 0.5f, v = (y + 0.5f - top) / scale - 0.5f;
            const int u0 = int(std::floor(u)), v0 = int(std::floor(v));
            const float fu = u - u0, fv = v - v0;
            float sum[4] = {0, 0, 0, 0};
            const bool inside = u > -1 && v > -1 && u < picture.width && v < picture.height;
            for (int k = 0; inside && k < 4; ++k) {
                const int du = k & 1, dv = k >> 1;
                float t[4];
                texel(picture, u0 + du, v0 + dv, t);
                const float w = (du ? fu : 1 - fu) * (dv ? fv : 1 - fv) * t[3] / 255;
                for (int c = 0; c < 3; ++c) sum[c] += t[c] * w;
                sum[3] += w;
            }
            std::uint8_t* o = &out.rgba[(std::size_t(y) * side + x) * 4];
            for (int c = 0; c < 3; ++c) o[c] = std::uint8_t(std::lround(sum[c] + kSky[c] * (1 - sum[3])));
            o[3] = 255;
        }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: webicon PICTURE OUT SIZE...\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    auto picture = vx::decodePng(bytes);
    if (!picture) {
        std::fprintf(stderr, "webicon: %s: %s\n", argv[1], picture.error.c_str());
        return 1;
    }
    for (int i = 3; i < argc; ++i) {
        int side = 0;
        const std::string_view text = argv[i];
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), side);
        if (ec != std::errc() || end != text.data() + text.size() || side < 16 || side > 2048) {
            std::fprintf(stderr, "webicon: '%s' is not a size from 16 to 2048\n", argv[i]);
            return 2;
        }
        if (!vx::writePng(std::string(argv[2]) + "-" + std::string(text) + ".png",
                          icon(*picture.image, side)))
            return 1;
    }
    return 0;
}
