#pragma once
// What changed on the screen from one frame to the next, found by comparing their draw lists: a window
// that is shown a frame equal to the last one need not draw or present it, and a frame that differs only
// in places needs those places drawn again.

#include <array>
#include <cstdint>
#include <vector>

#include "engine/render/draw_list.h"

namespace vx {

// Pixel columns [x0, x1) of rows [y0, y1).
struct PixelRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x0 >= x1 || y0 >= y1; }
    constexpr bool operator==(const PixelRect&) const = default;
};

// What a quad drew. The texture is kept by its id: the texture may be gone by the next frame, and a
// texture's pixels never change once they are there.
struct DrawnQuad {
    std::uint64_t texture;
    std::array<Vec2, 4> corners;
    std::array<Vec2, 4> uvs;
    Color color;
    BlendFunc blend;
    bool operator==(const DrawnQuad&) const = default;
};
void recordQuads(const DrawList& list, std::vector<DrawnQuad>& out);

class FrameDamage {
  public:
    // Compares `list` with the list of the previous call and keeps it for the next one. Returns the parts
    // of the frame whose pixels may differ from the previous frame's, as rectangles that do not overlap,
    // top to bottom; empty when the frame draws exactly what the previous one drew. The first list, a list
    // after forget() and a list of another size or clear colour are changed everywhere.
    const std::vector<PixelRect>& update(const DrawList& list);
    // The next update() reports the whole frame (the picture on the screen was lost).
    void forget() { known_ = false; }
    // The damage is collected on tiles of this many pixels a side.
    static constexpr int kTile = 32;

  private:
    void mark(const DrawnQuad& quad);
    void markAll();

    bool known_ = false;
    int width_ = 0, height_ = 0;
    Color clear_;
    std::vector<DrawnQuad> last_, next_;
    int columns_ = 0, rows_ = 0;
    std::vector<std::uint8_t> tiles_;                // columns_ x rows_, 1 where something changed
    std::vector<PixelRect> rects_, open_, growing_;  // open_, growing_: the rows being joined
};

// Finds the quads at the bottom of a frame that stay the same from frame to frame (a scene's backgrounds
// and lights, the full-screen layers under the sprites), so that they can be composed into one picture and
// the frames drawn from it until one of them changes.
class StaticLayers {
  public:
    struct Use {
        std::size_t quads = 0;  // the list's first quads that the picture stands for (0: no picture)
        bool compose = false;   // the picture must be composed (again) from them first
    };
    // Called with each frame's list before it is drawn.
    Use update(const DrawList& list);
    // The picture was lost: the next update composes it again if it is still worth having.
    void forget();
    // Quads stay the same this many frames in a row (half a second) before they are composed, so that an
    // animation among them costs at most two compositions a picture it shows, and none when it changes
    // its picture more often.
    static constexpr int kSteadyFrames = 30;
    // Fewer quads than this are not worth a picture of their own.
    static constexpr std::size_t kLeastQuads = 2;

  private:
    std::vector<DrawnQuad> composed_, last_, next_;
    int width_ = 0, height_ = 0;
    Color clear_;
    std::vector<int> steadyFor_;  // [k]: frames in a row the first k + 1 quads have been the same
};

}  // namespace vx
