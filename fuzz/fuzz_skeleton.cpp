// Skeleton JSON from outside: parse, then play every animation for a few frames and draw the pose.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/render/draw_list.h"
#include "engine/resources/texture_cache.h"
#include "engine/skeleton/skeleton_node.h"
#include "quiet_log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto r = vx::parseSkeletonJson(std::string_view(reinterpret_cast<const char*>(data), size), 1.5f);
    if (!r) return 0;
    auto asset = std::make_shared<vx::SkeletonAsset>();
    asset->data = std::move(*r.data);
    // A fixed atlas with one 4 by 4 page and no regions, so only the skeleton data varies between
    // inputs.
    vx::AtlasResult atlas = vx::parseAtlas("page.png\nsize: 4, 4\n");
    asset->atlas = std::move(*atlas.atlas);
    vx::Image page;
    page.width = page.height = 4;
    // 4 by 4 pixels at 4 bytes each make 64, all opaque white.
    page.rgba.assign(64, 255);
    vx::textures().add("fuzz/page.png", page);
    asset->pageFiles.push_back({"fuzz/page.png", 1});
    vx::SkeletonNode node(asset);
    int track = 0;
    for (const auto& animation : asset->data.animations) {
        // Animations take tracks 0, 1 and 2 in turn and every second one loops: the fourth, with
        // track at 3, goes to track 0 without looping. The four updates then advance the node by
        // 1.2 in total.
        node.setAnimation(track % 3, animation.name, track % 2 == 0);
        ++track;
        for (int i = 0; i < 4; ++i) node.update(0.3);
    }
    vx::DrawList list;
    vx::DrawContext ctx{list, vx::Affine{}};
    node.draw(ctx, vx::Affine{});
    return 0;
}
