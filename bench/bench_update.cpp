// The engine's per-frame update: N sprites on one layer, each running a repeating sequence of moves and
// scales. Prints the median cost per node per frame over several runs. Run from a Release or
// RelWithDebInfo build; see docs/performance.md.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "engine/actions/action.h"
#include "engine/director.h"
#include "engine/scene/sprite.h"

namespace {

constexpr int kWarmUpFrames = 60;
constexpr int kFramesPerRun = 600;
constexpr int kRuns = 7;

void buildScene(int count) {
    vx::director().reset(12345);
    auto scene = vx::make<vx::Scene>();
    auto layer = vx::make<vx::Layer>();
    scene->addChild(layer);
    for (int i = 0; i < count; ++i) {
        auto sprite = vx::make<vx::Sprite>();
        sprite->setContentSize({64, 64});
        sprite->setPosition(float(vx::director().random().next() % 1136),
                            float(vx::director().random().next() % 640));
        sprite->runAction(
            vx::repeatForever(vx::sequence(vx::moveBy(0.5, {40, 0}), vx::scaleTo(0.25, 1.2f),
                                           vx::moveBy(0.5, {-40, 0}), vx::scaleTo(0.25, 1.0f))));
        layer->addChild(sprite);
    }
    vx::director().runWithScene(scene);
}

// Nanoseconds per node per frame for one run of kFramesPerRun frames.
double timeRun(int count) {
    const auto start = std::chrono::steady_clock::now();
    for (int f = 0; f < kFramesPerRun; ++f) vx::director().step();
    const auto elapsed = std::chrono::steady_clock::now() - start;
    return double(std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count()) /
           (double(kFramesPerRun) * count);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<int> counts = {100, 1000, 10000, 100000};
    if (argc > 1) {
        counts.clear();
        for (int i = 1; i < argc; ++i) counts.push_back(std::atoi(argv[i]));
    }
    std::printf("engine update: %d runs of %d frames per N, ns per node per frame\n", kRuns, kFramesPerRun);
    for (int count : counts) {
        if (count <= 0) continue;
        buildScene(count);
        for (int f = 0; f < kWarmUpFrames; ++f) vx::director().step();
        std::vector<double> runs;
        for (int r = 0; r < kRuns; ++r) runs.push_back(timeRun(count));
        std::sort(runs.begin(), runs.end());
        std::printf("N = %6d  median %7.1f  (fastest %7.1f, slowest %7.1f)\n", count, runs[runs.size() / 2],
                    runs.front(), runs.back());
    }
    vx::director().reset();
    return 0;
}
