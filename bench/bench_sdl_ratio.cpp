// Our engine against direct SDL drawing, on the shared sprite workload (docs/performance.md): a 64 x 64
// disc sprite with a soft edge and an off-centre stripe, an opaque background and an alpha-128 overlay,
// N sprites moving, spinning and bouncing at a fixed 1/60 s step, numbers from the minimal standard
// generator seeded with 12345. For each N both ways draw the same frames in one window, one after the
// other: through the engine (nodes updated by director().step(), the draw list, and the SDL window
// backend drawing that list) and directly (the same motion in plain arrays, SDL_RenderCopyEx per sprite).
// Each frame is timed from the start of the update to after SDL_RenderPresent; 120 warm-up frames, then
// 600 measured. Vertical sync is off.
//
//   Xvfb :77 -screen 0 1280x720x24 & DISPLAY=:77 SDL_RENDER_DRIVER=software ./build/bench/bench_sdl_ratio
//   ... SDL_RENDER_DRIVER=opengl ...      (Mesa's llvmpipe under Xvfb: the backend's batched geometry path)
//   ./build/bench/bench_sdl_ratio 100 1000   # other N
//
// Goal: the engine at most 0.8x of the direct drawing's time at N = 100 and at most 1.0x from N = 1000 on
// (the window draws the two full-screen layers once, as static layers; VX_NO_STATIC_LAYERS=1 draws them
// every frame).

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_workload.h"
#include "engine/director.h"
#include "engine/render/draw_list.h"
#include "engine/scene/sprite.h"
#include "platform/sdl/window_backend.h"

namespace {

using bench::disc;
using bench::filled;
using bench::MinStd;

constexpr int kWidth = 1136, kHeight = 640, kSide = 64;
constexpr int kWarmUpFrames = 120, kMeasuredFrames = 600;
constexpr float kStep = 1.0f / 60.0f;
using Clock = std::chrono::steady_clock;

struct Motion {
    float x, y, vx, vy, angle, spin, scale;
    std::uint8_t alpha;
};

std::vector<Motion> makeSprites(int n) {
    MinStd r;
    std::vector<Motion> all(static_cast<std::size_t>(n));
    for (Motion& m : all) {
        m.x = float(r.next() * kWidth);
        m.y = float(r.next() * kHeight);
        m.vx = float((2 * r.next() - 1) * 240);
        m.vy = float((2 * r.next() - 1) * 240);
        m.angle = float(r.next() * 360);
        m.spin = float((2 * r.next() - 1) * 180);
        m.scale = float(0.5 + r.next());
        m.alpha = std::uint8_t(std::min(255.0, 128 + std::floor(r.next() * 128)));
    }
    return all;
}

void reflect(float& p, float& v, float limit) {
    if (p < 0) p = -p, v = -v;
    if (p > limit) p = 2 * limit - p, v = -v;
}

void move(Motion& m) {
    m.x += m.vx * kStep;
    m.y += m.vy * kStep;
    reflect(m.x, m.vx, kWidth);
    reflect(m.y, m.vy, kHeight);
    m.angle = std::fmod(m.angle + m.spin * kStep, 360.0f);
    if (m.angle < 0) m.angle += 360;
}

struct Images {
    vx::TexturePtr background = std::make_shared<vx::Texture>("background", filled(kWidth, kHeight, 255));
    vx::TexturePtr overlay = std::make_shared<vx::Texture>("overlay", filled(kWidth, kHeight, 128));
    vx::TexturePtr ball = std::make_shared<vx::Texture>("ball", disc(kSide));
};

struct Figures {
    double median = 0, p99 = 0;
};

Figures summarise(std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms[std::min(ms.size() - 1, std::size_t(double(ms.size()) * 0.99))]};
}

// The sprites as nodes; the layer moves them in its per-frame update.
class MovingSprites : public vx::Layer {
  public:
    MovingSprites(const Images& images, int n) : motion_(makeSprites(n)) {
        for (const auto& texture : {images.background, images.overlay}) {
            auto s = vx::make<vx::Sprite>(vx::SpriteFrame::wholeTexture(texture, texture->name()));
            s->setPosition(kWidth / 2.0f, kHeight / 2.0f);
            addChild(s);
        }
        for (const Motion& m : motion_) {
            auto s = vx::make<vx::Sprite>(vx::SpriteFrame::wholeTexture(images.ball, "ball"));
            s->setOpacity(m.alpha);
            s->setScale(m.scale);
            sprites_.push_back(s.get());
            addChild(s);
        }
        place();
    }
    void update(double) override {
        for (Motion& m : motion_) move(m);
        place();
    }

  private:
    void place() {
        for (std::size_t i = 0; i < motion_.size(); ++i) {
            sprites_[i]->setPosition(motion_[i].x, motion_[i].y);
            sprites_[i]->setRotation(motion_[i].angle);
        }
    }
    std::vector<Motion> motion_;
    std::vector<vx::Sprite*> sprites_;
};

Figures throughEngine(vx::WindowBackend& window, SDL_Renderer* renderer, const Images& images, int n) {
    vx::director().reset(1);
    vx::director().setWindowSize({kWidth, kHeight});
    auto scene = vx::make<vx::Scene>();
    scene->addChild(vx::make<MovingSprites>(images, n));
    vx::director().runWithScene(scene);
    vx::director().step();  // hands the scene over

    std::vector<double> ms;
    vx::DrawList list;
    for (int frame = 0; frame < kWarmUpFrames + kMeasuredFrames; ++frame) {
        SDL_PumpEvents();
        const auto start = Clock::now();
        vx::director().step();
        list.quads.clear();
        vx::director().buildDrawList(list);
        window.drawList(list);
        SDL_RenderPresent(renderer);
        if (frame >= kWarmUpFrames)
            ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    vx::director().reset(1);
    return summarise(ms);
}

SDL_Texture* upload(SDL_Renderer* renderer, const vx::Texture& texture) {
    const vx::Image& image = texture.image();
    SDL_Texture* t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                       image.width, image.height);
    SDL_UpdateTexture(t, nullptr, image.rgba.data(), image.width * 4);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    return t;
}

Figures directly(SDL_Renderer* renderer, const Images& images, int n) {
    SDL_Texture* background = upload(renderer, *images.background);
    SDL_Texture* overlay = upload(renderer, *images.overlay);
    SDL_Texture* ball = upload(renderer, *images.ball);
    std::vector<Motion> motion = makeSprites(n);

    std::vector<double> ms;
    for (int frame = 0; frame < kWarmUpFrames + kMeasuredFrames; ++frame) {
        SDL_PumpEvents();
        const auto start = Clock::now();
        for (Motion& m : motion) move(m);
        SDL_RenderCopy(renderer, background, nullptr, nullptr);
        SDL_RenderCopy(renderer, overlay, nullptr, nullptr);
        for (const Motion& m : motion) {
            const float side = kSide * m.scale;
            // SDL's y runs down: the sprites sit where the engine's sit.
            const SDL_FRect to{m.x - side / 2, kHeight - m.y - side / 2, side, side};
            SDL_SetTextureAlphaMod(ball, m.alpha);
            SDL_RenderCopyExF(renderer, ball, nullptr, &to, m.angle, nullptr, SDL_FLIP_NONE);
        }
        SDL_RenderPresent(renderer);
        if (frame >= kWarmUpFrames)
            ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    SDL_DestroyTexture(background);
    SDL_DestroyTexture(overlay);
    SDL_DestroyTexture(ball);
    return summarise(ms);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<int> counts;
    for (int i = 1; i < argc; ++i) counts.push_back(std::max(1, std::atoi(argv[i])));
    if (counts.empty()) counts = {100, 1000, 5000, 20000};

    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
    vx::WindowBackend window;
    std::string error;
    if (!window.open(kWidth, kHeight, "bench_sdl_ratio", error)) {
        std::fprintf(stderr, "bench_sdl_ratio: no window: %s\n", error.c_str());
        return 1;
    }
    SDL_Renderer* renderer = SDL_GetRenderer(window.sdlWindow());
    std::printf("renderer %s%s, vsync off, %d warm-up + %d measured frames\n", window.rendererName().c_str(),
                window.composesOnCpu() ? " (the engine composes frames on the CPU)" : "", kWarmUpFrames,
                kMeasuredFrames);
    std::printf("%6s | %-33s | %-33s | %s\n", "N", "engine: median / p99 ms, sprites/s",
                "direct SDL: median / p99, sprites/s", "ratio (median, p99)");
    const Images images;
    bool met = true;
    for (int n : counts) {
        const Figures engine = throughEngine(window, renderer, images, n);
        const Figures direct = directly(renderer, images, n);
        const double ratio = engine.median / direct.median;
        met = met && ratio <= (n < 1000 ? 0.8 : 1.0);
        std::printf("%6d | %8.3f / %8.3f  %10.0f/s | %8.3f / %8.3f  %10.0f/s | %5.2fx %5.2fx\n", n,
                    engine.median, engine.p99, n / (engine.median / 1000), direct.median, direct.p99,
                    n / (direct.median / 1000), ratio, engine.p99 / direct.p99);
        std::fflush(stdout);
    }
    std::printf("goal: the engine at most 0.8x of direct SDL's median at N < 1000, 1.0x from 1000 on: %s\n",
                met ? "met" : "MISSED");
    return 0;
}
