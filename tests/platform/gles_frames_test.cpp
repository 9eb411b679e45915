// The GPU path draws the game's frames as the software renderer does: an experiment played by touch from
// its first frame to its final popup at three screen sizes, every few frames drawn both ways on Mesa's
// off-screen EGL and compared channel by channel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "engine/director.h"
#include "engine/render/software_renderer.h"
#include "platform/gles/egl_surface.h"
#include "platform/gles/gles_renderer.h"
#include "tests/support/game_fixture.h"
#include "tests/support/skip_outside_ci.h"

namespace game::testing {
namespace {

// The GPU's blending rounds a little otherwise than the software renderer's.
constexpr int kClose = 3;

struct Size {
    int width, height;
};

class GpuFrames : public GameFixture, public ::testing::WithParamInterface<Size> {};

TEST_P(GpuFrames, AWholeExperimentDrawsTheSoftwareRenderersPixels) {
    const Size size = GetParam();
    std::string error;
    auto surface = vx::EglSurface::offscreen(size.width, size.height, error);
    if (!surface) VX_SKIP_OUTSIDE_CI("no OpenGL ES 2 through EGL: " << error);
    vx::GlesRenderer gpu;
    ASSERT_TRUE(gpu.create(error)) << error;

    vx::DrawList list;
    vx::Image cpu;
    std::vector<std::uint8_t> drawn;
    int frames = 0, compared = 0, worst = 0;
    std::string worstAt;
    vx::director().addFrameHook([&] {
        // A wrong sliver stays as long as the sprite that makes it, so every fifth frame finds it.
        if (++frames % 5 != 0) return;
        list.quads.clear();
        vx::director().buildDrawList(list);
        vx::renderDrawList(list, cpu);
        gpu.draw(list);
        drawn.resize(cpu.rgba.size());
        gpu.readPixels(cpu.width, cpu.height, drawn.data());
        ++compared;
        for (std::size_t i = 0; i < drawn.size(); ++i) {
            const int difference = std::abs(int(drawn[i]) - int(cpu.rgba[i]));
            if (difference <= worst) continue;
            worst = difference;
            std::ostringstream at;
            at << "frame " << vx::director().frame() << ", pixel (" << i / 4 % std::size_t(cpu.width) << ", "
               << i / 4 / std::size_t(cpu.width) << ") channel " << i % 4 << ": " << int(drawn[i])
               << " on the GPU, " << int(cpu.rgba[i]) << " in software";
            worstAt = at.str();
        }
    });
    vx::director().setWindowSize({float(size.width), float(size.height)});
    launchedBefore();
    start("View_1");
    play(std::filesystem::path(VX_SOURCE_DIR) / "docs/screens/view1.script");
    gpu.destroy();
    EXPECT_GT(compared, 100);
    EXPECT_LE(worst, kClose) << worstAt;
}

INSTANTIATE_TEST_SUITE_P(Sizes, GpuFrames,
                         ::testing::Values(Size{1136, 640}, Size{1920, 1080}, Size{2048, 1536}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

}  // namespace
}  // namespace game::testing
