#include "engine/render/cpu_compositor.h"

#include <cstdint>

#include "engine/render/software_renderer.h"

namespace vx {

void CpuCompositor::setStaticLayers(bool on) {
    useLayers_ = on;
    layers_.forget();
}

const std::vector<PixelRect>& CpuCompositor::compose(const DrawList& list, int threads) {
    const std::vector<PixelRect>& changed = damage_.update(list);
    if (changed.empty()) return changed;
    // Most of the frame changed (particles all over it): one pass over the whole frame costs less than
    // going through the list once for every rectangle.
    std::int64_t area = 0;
    for (const PixelRect& r : changed) area += std::int64_t(r.x1 - r.x0) * (r.y1 - r.y0);
    const bool whole = area * 10 >= std::int64_t(list.width) * list.height * kWholeFrameTenths;
    ComposedBase base;
    baseQuads_ = 0;
    if (useLayers_) {
        const StaticLayers::Use use = layers_.update(list);
        if (use.compose) {
            baseList_.width = list.width, baseList_.height = list.height, baseList_.clear = list.clear;
            baseList_.quads.assign(list.quads.begin(), list.quads.begin() + std::ptrdiff_t(use.quads));
            renderDrawList(baseList_, basePicture_, threads);
        }
        if (use.quads > 0) base = {&basePicture_, use.quads};
        baseQuads_ = use.quads;
    }
    if (whole) {
        renderDrawList(list, frame_, threads, base);
        whole_ = {PixelRect{0, 0, frame_.width, frame_.height}};
        return whole_;
    }
    renderDrawListIn(list, frame_, changed, threads, base);  // a frame of another size is drawn whole
    return changed;
}

}  // namespace vx
