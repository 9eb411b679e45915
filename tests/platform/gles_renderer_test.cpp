// The OpenGL ES 2 renderer draws what the software renderer draws: the same quads, filtering, edges and
// blends, compared on Mesa's off-screen EGL within the rounding of the GPU's blending.
#include "platform/gles/gles_renderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>

#include "engine/render/software_renderer.h"
#include "platform/gles/egl_surface.h"
#include "tests/support/skip_outside_ci.h"

namespace vx {
namespace {

constexpr int kWidth = 160, kHeight = 120;

// Colour and alpha both vary across the picture, with a transparent border ring.
Image gradient(int width, int height) {
    Image image{width, height, std::vector<std::uint8_t>(std::size_t(width) * height * 4)};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = &image.rgba[(std::size_t(y) * width + x) * 4];
            const bool border = x == 0 || y == 0 || x == width - 1 || y == height - 1;
            p[0] = std::uint8_t(x * 255 / (width - 1));
            p[1] = std::uint8_t(y * 255 / (height - 1));
            p[2] = std::uint8_t((x + y) % 2 ? 220 : 40);
            p[3] = border ? 0 : std::uint8_t(120 + (x * 135) / (width - 1));
        }
    return image;
}

DrawQuad quad(const Texture& texture, Vec2 at, float scale, float degrees, Color color, BlendFunc blend) {
    const float w = float(texture.width()) * scale, h = float(texture.height()) * scale;
    const float c = std::cos(degrees * 3.14159265f / 180), s = std::sin(degrees * 3.14159265f / 180);
    auto place = [&](float x, float y) { return Vec2{at.x + x * c - y * s, at.y + x * s + y * c}; };
    DrawQuad q;
    q.texture = &texture;
    q.corners = {place(0, h), place(w, h), place(w, 0), place(0, 0)};
    q.uvs = {Vec2{0, 1}, Vec2{1, 1}, Vec2{1, 0}, Vec2{0, 0}};
    q.color = color;
    q.blend = blend;
    return q;
}

TEST(GlesRenderer, DrawsTheSoftwareRenderersPixels) {
    std::string error;
    auto surface = EglSurface::offscreen(kWidth, kHeight, error);
    if (!surface) VX_SKIP_OUTSIDE_CI("no OpenGL ES 2 through EGL: " << error);
    GlesRenderer gpu;
    ASSERT_TRUE(gpu.create(error)) << error;

    const Texture small("small", gradient(16, 12));
    const Texture wide("wide", gradient(90, 30));
    DrawList list;
    list.width = kWidth;
    list.height = kHeight;
    list.clear = {0.2f, 0.3f, 0.4f, 1};
    list.quads = {
        quad(wide, {3, 5}, 1, 0, {1, 1, 1, 1}, BlendFunc::normal()),
        quad(wide, {40.5f, 50.25f}, 1, 0, {1, 0.8f, 0.6f, 0.9f}, BlendFunc::normal()),
        quad(small, {10, 60}, 3.5f, 0, {1, 1, 1, 1}, BlendFunc::normal()),
        quad(small, {100, 10}, 2.2f, 30, {0.5f, 1, 1, 0.7f}, BlendFunc::additive()),
        quad(small, {70, 70}, 2, -15, {1, 1, 1, 1}, BlendFunc::premultiplied()),
        quad(wide, {20, 90}, 1.3f, 5, {1, 1, 1, 1}, BlendFunc{774, 0}),  // multiply
        quad(small, {120, 80}, 0.6f, 0, {1, 1, 1, 1}, BlendFunc{772, 773}),
    };
    const Image cpu = renderDrawList(list);
    gpu.draw(list);
    std::vector<std::uint8_t> drawn(std::size_t(kWidth) * kHeight * 4);
    gpu.readPixels(kWidth, kHeight, drawn.data());

    int largest = 0;
    for (std::size_t i = 0; i < drawn.size(); ++i)
        largest = std::max(largest, std::abs(int(drawn[i]) - int(cpu.rgba[i])));
    // The shader filters as the software renderer does and both cover the same pixels: what is left is
    // the rounding of the GPU's blending.
    EXPECT_LE(largest, 3);
    for (std::size_t i = 3; i < drawn.size(); i += 4) ASSERT_EQ(drawn[i], 255) << "the frame is opaque";
    gpu.destroy();
}

}  // namespace
}  // namespace vx
