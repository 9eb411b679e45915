#pragma once
// What a frame draws: textured parallelograms in drawing order, in target pixels (origin top-left, y down).
// The software renderer and the window backend both consume this list; neither sees the node tree.

#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/math/geometry.h"
#include "engine/render/texture.h"

namespace vx {

// GL blend factors as the asset formats name them: 0 ZERO, 1 ONE, 768 SRC_COLOR, 769 ONE_MINUS_SRC_COLOR,
// 770 SRC_ALPHA, 771 ONE_MINUS_SRC_ALPHA, 772 DST_ALPHA, 773 ONE_MINUS_DST_ALPHA, 774 DST_COLOR,
// 775 ONE_MINUS_DST_COLOR.
struct BlendFunc {
    std::uint32_t src = 770;
    std::uint32_t dst = 771;
    constexpr bool operator==(const BlendFunc&) const = default;
    static constexpr BlendFunc normal() { return {770, 771}; }
    static constexpr BlendFunc additive() { return {770, 1}; }
    static constexpr BlendFunc premultiplied() { return {1, 771}; }
};

// corners: the image's bottom-left, bottom-right, top-right, top-left, already in target pixels.
// The four always form a parallelogram (an affine image of a rectangle).
// uvs: the matching texture coordinates, 0..1, v measured down from the image's top row.
struct DrawQuad {
    const Texture* texture = nullptr;  // kept alive by the node tree for the frame
    std::array<Vec2, 4> corners;
    std::array<Vec2, 4> uvs;
    Color color;  // tint times opacity; multiplies the texel
    BlendFunc blend;
};

// A corner as rasterizers place it: on the grid of 1/256 pixel (rounded to the nearest, ties to even). The
// software renderer and the GPU path both draw from the snapped corners, so that an edge near a pixel
// centre falls on the same side of it in both.
inline Vec2 snapToSubpixel(Vec2 p) {
    return {std::nearbyint(p.x * 256.0f) / 256.0f, std::nearbyint(p.y * 256.0f) / 256.0f};
}

struct DrawList {
    int width = 0;  // target size in pixels
    int height = 0;
    Color clear{0, 0, 0, 1};
    std::vector<DrawQuad> quads;
};

}  // namespace vx
