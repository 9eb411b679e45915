// Frame sheets from outside: parse, then turn every frame into a drawn quad.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/render/draw_list.h"
#include "engine/resources/frame_sheet.h"
#include "engine/scene/sprite.h"
#include "quiet_log.h"

// Accepted sheets go on to appendFrameQuad, so odd rectangles, offsets and sizes reach the drawing
// arithmetic too. Nothing is compared; a run fails only by crashing or by a sanitizer's report.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto r =
        vx::parseFrameSheet(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz/sheet.plist");
    if (!r) return 0;
    vx::Image page;
    page.width = page.height = 4;
    // 4 by 4 pixels of 4 bytes make 64. The page stays this small whatever the sheet says, so
    // frames may reach beyond it.
    page.rgba.assign(64, 255);
    auto tex = std::make_shared<vx::Texture>("page.png", page);
    vx::DrawList list;
    for (const vx::SheetFrame& f : r.sheet->frames) {
        vx::SpriteFrame frame;
        frame.texture = tex;
        frame.rect = f.rect;
        frame.rotated = f.rotated;
        frame.offset = f.offset;
        frame.originalSize = f.originalSize;
        vx::appendFrameQuad(list, frame, vx::Affine{}, vx::Color{}, vx::BlendFunc{}, false, false);
    }
    return 0;
}
