// The software renderer on one full 1136 x 640 frame: an opaque background, a half-transparent overlay
// and 60 turned, scaled, half-transparent sprites, in nanoseconds per blended pixel, beside a plain memory
// copy of the same number of bytes measured in the same run.
//
//   build-*/bench/bench_raster [frames] [sprites]
//
// Then the sprites unturned at their own size on fractional offsets, filtered sample by sample and from
// whole texel rows, and the same frame drawn in bands on 2 and 4 threads (pin it to 4 cores: taskset -c 0-3).
// With "sprites" it only draws the sprites, frames times, and prints nothing: a steady load to profile.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "bench/bench_workload.h"
#include "engine/render/software_renderer.h"
#include "engine/scene/sprite.h"

using namespace vx;

namespace {

using bench::disc;
using bench::filled;
using bench::MinStd;

constexpr int kWidth = 1136, kHeight = 640, kSprites = 60;

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
    auto background = std::make_shared<Texture>("background", filled(kWidth, kHeight, 255));
    auto overlay = std::make_shared<Texture>("overlay", filled(kWidth, kHeight, 128));
    auto ball = std::make_shared<Texture>("ball", disc(64));

    std::vector<std::shared_ptr<Sprite>> sprites;
    auto addSprite = [&](const TexturePtr& tex) {
        auto s = make<Sprite>(SpriteFrame::wholeTexture(tex, tex->name()));
        sprites.push_back(s);
        return s;
    };
    addSprite(background)->setPosition(kWidth / 2.0f, kHeight / 2.0f);
    addSprite(overlay)->setPosition(kWidth / 2.0f, kHeight / 2.0f);
    MinStd rng;
    for (int i = 0; i < kSprites; ++i) {
        auto s = addSprite(ball);
        const float x = float(rng.next() * kWidth), y = float(rng.next() * kHeight);
        rng.next(), rng.next();  // velocities: the frame is drawn still
        s->setPosition(x, y);
        s->setRotation(float(rng.next() * 360));
        rng.next();  // spin
        s->setScale(float(0.5 + rng.next()));
        s->setOpacity(std::uint8_t(std::min(255.0, 128 + std::floor(rng.next() * 128))));
    }

    DrawList list;
    list.width = kWidth;
    list.height = kHeight;
    const Affine worldToTarget{1, 0, 0, -1, 0, float(kHeight)};
    DrawContext ctx{list, worldToTarget};
    for (auto& s : sprites) s->draw(ctx, s->nodeToParentTransform());

    // Pixels the quads cover (their parallelogram areas, clipped to the frame for the backgrounds).
    double pixels = 0;
    for (const DrawQuad& q : list.quads) {
        const Vec2 e1 = q.corners[1] - q.corners[0], e2 = q.corners[3] - q.corners[0];
        pixels += std::min(double(std::fabs(e1.x * e2.y - e1.y * e2.x)), double(kWidth) * kHeight);
    }

    Image target;
    if (argc > 2 && std::strcmp(argv[2], "sprites") == 0) {  // the sprites alone, for a profiler
        DrawList part = list;
        part.quads.erase(part.quads.begin(), part.quads.begin() + 2);
        for (int f = 0; f < frames; ++f) renderDrawList(part, target);
        return 0;
    }
    renderDrawList(list, target);  // warm-up, allocates the target
    std::vector<double> renderTimes, copyTimes;
    const std::size_t copyBytes = std::size_t(pixels) * 4;
    std::vector<std::uint8_t> from(copyBytes, 1), to(copyBytes, 0);
    using Clock = std::chrono::steady_clock;
    for (int f = 0; f < frames; ++f) {
        auto t0 = Clock::now();
        renderDrawList(list, target);
        auto t1 = Clock::now();
        std::memcpy(to.data(), from.data(), copyBytes);
        auto t2 = Clock::now();
        from[std::size_t(f) % copyBytes] ^= to[(std::size_t(f) * 7) % copyBytes];  // keep the copy observable
        renderTimes.push_back(std::chrono::duration<double, std::nano>(t1 - t0).count());
        copyTimes.push_back(std::chrono::duration<double, std::nano>(t2 - t1).count());
    }
    const double render = median(renderTimes), copy = median(copyTimes);

    // Where the time goes: the clear alone, then each layer added on top of what lies under it.
    auto timeOf = [&](std::size_t first, std::size_t last) {
        DrawList part = list;
        part.quads.assign(list.quads.begin() + long(first), list.quads.begin() + long(last));
        std::vector<double> times;
        for (int f = 0; f < frames; ++f) {
            auto t0 = Clock::now();
            renderDrawList(part, target);
            times.push_back(std::chrono::duration<double, std::nano>(Clock::now() - t0).count());
        }
        return median(times);
    };
    const double clearOnly = timeOf(0, 0), withBackground = timeOf(0, 1), backgrounds = timeOf(0, 2);
    const double withSprites = timeOf(2, list.quads.size());  // over the clear alone
    double spritePixels = 0;
    for (std::size_t i = 2; i < list.quads.size(); ++i) {
        const DrawQuad& q = list.quads[i];
        const Vec2 e1 = q.corners[1] - q.corners[0], e2 = q.corners[3] - q.corners[0];
        spritePixels += std::fabs(e1.x * e2.y - e1.y * e2.x);
    }
    std::printf("frame %dx%d, %zu quads, %.0f pixels blended, %d frames, %s\n", kWidth, kHeight,
                list.quads.size(), pixels, frames, rasterHasAvx2() ? "AVX2" : "SSE2");
    std::printf("render  %.3f ms/frame  %.3f ns/pixel\n", render / 1e6, render / pixels);
    std::printf("memcpy  %.3f ms/frame  %.3f ns/pixel (%zu bytes)\n", copy / 1e6, copy / pixels, copyBytes);
    std::printf("ratio   %.2fx the copy (checksum %u)\n", render / copy,
                unsigned(target.rgba[12345] + to[777]));
    const double layerPixels = double(kWidth) * kHeight;
    std::printf(
        "parts   clear %.3f ms, opaque background %.3f ns/pixel, overlay %.3f ns/pixel, "
        "%d sprites %.3f ns/pixel (%.0f pixels)\n",
        clearOnly / 1e6, (withBackground - clearOnly) / layerPixels,
        (backgrounds - withBackground) / layerPixels, kSprites, (withSprites - clearOnly) / spritePixels,
        spritePixels);

    // The frame in horizontal bands on several threads, against the one-thread frame above.
    renderDrawList(list, target);
    const Image oneThread = target;
    if (rasterHasAvx2()) {  // the four-wide path for processors without AVX2, on the same frame
        setRasterAvx2(false);
        Image sse2;
        std::vector<double> times;
        for (int f = 0; f < frames; ++f) {
            auto t0 = Clock::now();
            renderDrawList(list, sse2);
            times.push_back(std::chrono::duration<double, std::nano>(Clock::now() - t0).count());
        }
        setRasterAvx2(true);
        std::printf("sse2    %.3f ms/frame, %.2fx the copy, pixels %s\n", median(times) / 1e6,
                    median(times) / copy, sse2.rgba == oneThread.rgba ? "the same" : "DIFFERENT");
    }
    {  // the sprites unturned at their own size on fractional offsets: rows filtered from whole texel rows
        DrawList unturned;
        unturned.width = kWidth;
        unturned.height = kHeight;
        DrawContext unturnedCtx{unturned, worldToTarget};
        for (std::size_t i = 2; i < sprites.size(); ++i) {
            auto& s = sprites[i];
            const float rotation = s->rotation(), scale = s->scaleX();
            const Vec2 at = s->position();
            s->setRotation(0);
            s->setScale(1);
            s->setPosition(std::floor(at.x) + 0.37f, std::floor(at.y) + 0.61f);
            s->draw(unturnedCtx, s->nodeToParentTransform());
            s->setRotation(rotation);
            s->setScale(scale);
            s->setPosition(at.x, at.y);
        }
        auto timed = [&](bool stepRows, Image& out) {
            setRasterStepRows(stepRows);
            renderDrawList(unturned, out);
            std::vector<double> times;
            for (int f = 0; f < frames; ++f) {
                auto t0 = Clock::now();
                renderDrawList(unturned, out);
                times.push_back(std::chrono::duration<double, std::nano>(Clock::now() - t0).count());
            }
            return median(times);
        };
        Image sampled, stepped;
        const double bySample = timed(false, sampled) - clearOnly, byRow = timed(true, stepped) - clearOnly;
        const double unturnedPixels = double(kSprites) * ball->width() * ball->height();
        std::printf("unturned %d sprites %.3f ns/pixel sample by sample, %.3f from texel rows, pixels %s\n",
                    kSprites, bySample / unturnedPixels, byRow / unturnedPixels,
                    sampled.rgba == stepped.rgba ? "the same" : "DIFFERENT");
    }
    for (int threads : {2, 4}) {
        Image banded;
        renderDrawList(list, banded, threads);
        std::vector<double> times;
        for (int f = 0; f < frames; ++f) {
            auto t0 = Clock::now();
            renderDrawList(list, banded, threads);
            times.push_back(std::chrono::duration<double, std::nano>(Clock::now() - t0).count());
        }
        std::printf("bands   %d threads %.3f ms/frame, %.2f of one thread, pixels %s\n", threads,
                    median(times) / 1e6, median(times) / render,
                    banded.rgba == oneThread.rgba ? "the same" : "DIFFERENT");
    }
    return 0;
}
