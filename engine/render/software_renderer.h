#pragma once
// Draws a DrawList into an RGBA image on the CPU: the headless backend's screenshots and the tests' eyes.
// Each quad is sampled bilinearly with clamped edges and blended with its GL blend factors on 8-bit
// channels; textures hold straight alpha. The target is an opaque frame like a window's back buffer: its
// alpha is 255 everywhere (the clear colour's alpha is not used), so DST_ALPHA reads as 1.

#include <cstdint>
#include <vector>

#include "engine/render/draw_list.h"
#include "engine/render/frame_damage.h"
#include "engine/render/texture.h"

namespace vx {

// Resizes `target` to the list's size, clears it to the list's clear colour (opaque) and draws every quad in
// order. `target` may be reused from frame to frame to avoid reallocation.
void renderDrawList(const DrawList& list, Image& target);
Image renderDrawList(const DrawList& list);
// A picture of the first `quads` quads of a list composed beforehand (StaticLayers tells when): a frame is
// then drawn from it and the quads after them, with the pixels of drawing every quad.
struct ComposedBase {
    const Image* picture = nullptr;
    std::size_t quads = 0;
};
// The same with the frame cut into `threads` horizontal bands drawn at once on as many threads (the
// caller's among them), for hosts that show the software frames. The pixels are the same as with one.
// One frame at a time: the band threads are shared.
void renderDrawList(const DrawList& list, Image& target, int threads, ComposedBase base = {});
// Draws `list` again only inside the `changed` rectangles of `target`, which holds the frame of an earlier
// list: where the two lists differ, as FrameDamage tells (rectangles that do not overlap). The pixels are
// those a whole redraw gives. A target of another size is drawn whole.
void renderDrawListIn(const DrawList& list, Image& target, const std::vector<PixelRect>& changed, int threads,
                      ComposedBase base = {});

// Wide steps: eight pixels at a time with AVX2 where the processor has it (chosen at start-up), four with
// SSE2 otherwise. The pixels are the same either way; setRasterAvx2(false) keeps to SSE2 (for comparing),
// and returns whether AVX2 is in use.
bool rasterHasAvx2();
bool setRasterAvx2(bool on);
// Rows whose samples step about one texel across and none down (sprites unturned near their own width, at
// any offset) are filtered from whole texel rows rather than sample by sample, with the same pixels under
// the blends that leave the target alone at alpha 0 (normal, additive). setRasterStepRows(false) filters
// them sample by sample (for comparing); returns whether the shortcut is on.
bool setRasterStepRows(bool on);

// A picture whose texels are all the same (a dimming veil, the fade's curtain) is drawn as a fill of that
// colour where it is scaled or turned, with the pixels filtering gives; setRasterFlatFills(false) filters
// it (for comparing); returns whether fills are on.
bool setRasterFlatFills(bool on);

// Where a quad reads its texture: texel coordinates (texel centres at whole numbers) as linear functions of
// the target point, the same for the software renderer and the GPU path. False, leaving `map` alone, for a
// degenerate quad or one whose corners are not finite, which draws nothing.
struct TexelMap {
    struct Linear {
        double dx = 0, dy = 0, c = 0;
        double at(double x, double y) const { return dx * x + dy * y + c; }
    };
    Linear u, v;
};
bool texelMapOf(const DrawQuad& quad, int textureWidth, int textureHeight, TexelMap& map);

}  // namespace vx
