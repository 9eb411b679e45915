// The host library's two ways to draw a frame, at three screen sizes: the software renderer into a pixel
// buffer (nativeReadPixels, which draws only where the frame changed; the whole redraw beside it) and OpenGL
// ES 2 through EGL on an off-screen surface (nativeDrawFrame; here Mesa's, so llvmpipe on a machine without a
// GPU). Each size plays experiment 1 from its screenshot script to its final state and then measures the
// frames of the main menu and of that final state; the GPU time is measured to glFinish. Prints median and
// 99th percentile in ms.
//
//   ./build/bench/bench_gpu_path

#include <GLES2/gl2.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "bench/game_session.h"
#include "engine/render/cpu_compositor.h"
#include "engine/render/draw_list.h"
#include "engine/render/software_renderer.h"
#include "engine/resources/picture_decoder.h"
#include "platform/gles/egl_surface.h"
#include "platform/gles/gles_renderer.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kFrames = 300;

double msSince(Clock::time_point from) {
    return std::chrono::duration<double, std::milli>(Clock::now() - from).count();
}

struct Times {
    std::vector<double> software, composed, gpu;
};

void measure(vx::GlesRenderer& gpu, Times& times) {
    while (vx::pictureDecoder().pending() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    vx::DrawList list;
    vx::Image frame;
    vx::CpuCompositor compositor;  // what nativeReadPixels draws with: only where the frame changed
    for (int i = 0; i < kFrames; ++i) {
        vx::director().step();
        list.quads.clear();
        vx::director().buildDrawList(list);
        auto start = Clock::now();
        vx::renderDrawList(list, frame);
        times.software.push_back(msSince(start));
        start = Clock::now();
        compositor.compose(list, 1);
        times.composed.push_back(msSince(start));
        start = Clock::now();
        gpu.draw(list);
        glFinish();
        times.gpu.push_back(msSince(start));
    }
}

}  // namespace

int main() {
    bench::GameSession game;
    const std::filesystem::path script = std::filesystem::path(VX_SOURCE_DIR) / "docs/screens/view1.script";
    std::printf("frame draw in ms over %d frames per screen: median / 99th percentile\n", kFrames);
    std::printf("%-10s %-12s | %15s | %15s | %15s\n", "size", "screen", "software whole", "software changed",
                "OpenGL ES 2");
    for (const vx::Size size : {vx::Size{1136, 640}, vx::Size{1920, 1080}, vx::Size{2048, 1536}}) {
        std::string error;
        auto surface = vx::EglSurface::offscreen(int(size.width), int(size.height), error);
        vx::GlesRenderer gpu;
        if (!surface || !gpu.create(error)) {
            std::fprintf(stderr, "no OpenGL ES 2 through EGL: %s\n", error.c_str());
            return 1;
        }
        if (size.width == 1136)
            std::printf("(GL renderer: %s)\n", reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
        for (const char* screen : {"Main_Scrren", "View_1"}) {
            game.start(screen, true, size);
            if (std::string(screen) == "View_1") {
                game.play(script);
            } else {
                game.wait(3.5);
            }
            Times times;
            measure(gpu, times);
            auto cell = [](const std::vector<double>& v) {
                char text[32];
                std::snprintf(text, sizeof text, "%6.2f / %6.2f", bench::quantile(v, 0.5),
                              bench::quantile(v, 0.99));
                return std::string(text);
            };
            char label[32];
            std::snprintf(label, sizeof label, "%dx%d", int(size.width), int(size.height));
            std::printf("%-10s %-12s | %s | %s | %s\n", label, screen, cell(times.software).c_str(),
                        cell(times.composed).c_str(), cell(times.gpu).c_str());
            std::fflush(stdout);
        }
        gpu.destroy();
    }
    return 0;
}
