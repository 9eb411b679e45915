// Particle descriptions from outside: parse, then run the emitter for a few frames and draw it.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/particles/particle_system.h"
#include "engine/render/draw_list.h"
#include "engine/render/png.h"
#include "engine/render/software_renderer.h"
#include "quiet_log.h"

// Feeds one fuzzer input through the whole particle path, from text to rendered pixels; input the
// parser refuses ends the run early, and both ways return 0, so a finding shows only as a crash,
// hang or sanitizer report.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto r = vx::parseParticleDescription(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!r) return 0;
    if (!r.description->embeddedTexture.empty()) (void)vx::decodePng(r.description->embeddedTexture);
    r.description->maxParticles = std::min(r.description->maxParticles, 200);  // keep runs short
    vx::Image dot;
    dot.width = dot.height = 2;
    // Four bytes per pixel: 2 x 2 x 4 = 16.
    dot.rgba.assign(16, 200);
    auto system = vx::make<vx::ParticleSystem>(*r.description, std::make_shared<vx::Texture>("dot", dot));
    for (int i = 0; i < 20; ++i) system->update(1.0 / 60);
    vx::DrawList list;
    list.width = 32;
    list.height = 32;
    // Flips y for the 32-pixel-high target: y becomes 32 - y.
    vx::DrawContext ctx{list, vx::Affine{1, 0, 0, -1, 0, 32}};
    system->draw(ctx, system->nodeToParentTransform());
    vx::Image target;
    vx::renderDrawList(list, target);
    return 0;
}
