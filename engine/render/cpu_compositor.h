#pragma once
// A frame composed on the CPU and kept from one draw list to the next (the window without a GPU): each
// list is drawn again only where it differs from the last one, and the quads at the bottom that stay the
// same (backgrounds, lights) are drawn from a picture of them composed once. The pixels are always those
// of drawing the whole list anew.

#include <vector>

#include "engine/render/draw_list.h"
#include "engine/render/frame_damage.h"
#include "engine/render/texture.h"

namespace vx {

class CpuCompositor {
  public:
    // Brings the frame up to `list`, on `threads` threads. Returns where its pixels changed (the whole
    // frame the first time and after forget()); empty when the list draws what the frame shows.
    const std::vector<PixelRect>& compose(const DrawList& list, int threads);
    // The next compose() draws the whole frame.
    void forget() { damage_.forget(); }
    const Image& frame() const { return frame_; }
    // Whether steady bottom quads are drawn from a picture of them (on by default).
    void setStaticLayers(bool on);
    // How many of the last list's first quads came from that picture.
    std::size_t composedQuads() const { return baseQuads_; }

    // A frame that changed on this many tenths of its area or more is drawn whole.
    static constexpr int kWholeFrameTenths = 6;

  private:
    FrameDamage damage_;
    std::vector<PixelRect> whole_;
    StaticLayers layers_;
    bool useLayers_ = true;
    Image frame_, basePicture_;
    DrawList baseList_;
    std::size_t baseQuads_ = 0;
};

}  // namespace vx
