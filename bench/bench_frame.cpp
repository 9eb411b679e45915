// Frame cost of every screen the game has, in a busy state, split into the engine update
// (director().step()), the draw-list build (buildDrawList) and the software raster (renderDrawList).
// Each screen is started through the screen table on the headless backend and brought to its busy state:
// entry animations over, and for an experiment its guide skipped and its first tool dropped on its
// target, so the burst of particles runs. An experiment with a screenshot script has a second row,
// "View_N_end": the script played to the final popup, over the experiment's last state. Each measured
// round is up to 120 frames; a screen that moves on by itself (the splash, the loading screen) or whose
// burst ends is started again for the next round, until 600 frames are measured. Prints median and 99th
// percentile in ms. The last column draws the same lists as the window without a GPU does (CpuCompositor:
// only where a frame changed, from a picture of its steady bottom layers), one compositor per round.
//
//   taskset -c 0 ./build/bench/bench_frame            # every screen
//   taskset -c 0 ./build/bench/bench_frame View_2     # the screens named

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "bench/game_session.h"
#include "engine/particles/particle_system.h"
#include "engine/render/cpu_compositor.h"
#include "engine/render/draw_list.h"
#include "engine/render/software_renderer.h"
#include "engine/resources/picture_decoder.h"
#include "game/frame/ExperimentScene.h"
#include "game/shell/screen_table.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kMeasuredFrames = 600;
constexpr int kRoundFrames = 120;

double msSince(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

vx::Vec2 viewCentre(const vx::Node& node) {
    const vx::Size size = node.contentSize();
    return vx::director().worldToView(node.convertToWorldSpace({size.width / 2, size.height / 2}));
}

// Drags the experiment's first panel tool onto the marker its pick-up shows: the first step, with its burst.
void dropFirstTool(game::ExperimentScene& scene) {
    if (scene.panelItems.size() < 2 || !scene.panelItems[1]) return;
    const vx::Vec2 from = viewCentre(*scene.panelItems[1]);
    vx::director().touchBegan(0, from);
    vx::director().step();
    vx::Vec2 to = from;
    // The finger on the marker puts it down.
    if (scene.hintLayer && scene.hintLayer->blinkMarker && scene.hintLayer->blinkMarker->isVisible())
        to = viewCentre(*scene.hintLayer->blinkMarker);
    for (int i = 1; i <= 10; ++i) {
        const float t = float(i) / 10.0f;
        vx::director().touchMoved(0, {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
        vx::director().step();
    }
    vx::director().touchEnded(0, to);
}

struct Scenario {
    std::string screen;
    std::function<void(bench::GameSession&)> bringToBusy;
    std::string label = screen;  // the row's name, when one screen has several states
};

std::vector<Scenario> scenarios() {
    std::vector<Scenario> all = {
        {"SplashScreen", [](bench::GameSession& g) { g.wait(0.6); }},  // after the preload at 0.5 s
        {"Loading_Screen", [](bench::GameSession& g) { g.wait(0.2); }},
        {"Main_Scrren", [](bench::GameSession& g) { g.wait(3.5); }},  // every button landed and pulsing
        {"Level_Screen", [](bench::GameSession& g) { g.wait(1.1); }},
    };
    for (const game::ExperimentRow& row : game::kExperimentTable) {
        const std::string name(row.screen);
        all.push_back({name, [](bench::GameSession& g) {
                           g.skipGuide();
                           if (auto* e = dynamic_cast<game::ExperimentScene*>(g.runningScreen()))
                               dropFirstTool(*e);
                           g.wait(0.1);
                       }});
        // Its end, played from its screenshot script: the final state under the final popup (for
        // experiment 8 the character's looping animation).
        const std::filesystem::path script = std::filesystem::path(VX_SOURCE_DIR) / "docs" / "screens" /
                                             ("view" + std::to_string(row.number) + ".script");
        if (std::filesystem::exists(script))
            all.push_back({name, [script](bench::GameSession& g) { g.play(script); }, name + "_end"});
    }
    return all;
}

std::size_t particlesIn(const vx::Node& node) {
    std::size_t n = 0;
    if (auto* system = dynamic_cast<const vx::ParticleSystem*>(&node)) n += system->particleCount();
    for (const auto& child : node.children()) n += particlesIn(*child);
    return n;
}

struct Samples {
    std::vector<double> update, drawList, raster, updateAndList, total;
    std::vector<double> windowRaster;  // the same lists as the window without a GPU draws them
    std::size_t maxNodes = 0, maxQuads = 0, maxParticles = 0;
};

Samples measure(bench::GameSession& game, const Scenario& scenario) {
    Samples s;
    vx::DrawList list;
    vx::Image target;
    while (int(s.total.size()) < kMeasuredFrames) {
        game.start(scenario.screen, true);
        scenario.bringToBusy(game);
        // Pictures still being decoded in the background would share the pinned core with the frames.
        while (vx::pictureDecoder().pending() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        vx::CpuCompositor window;
        for (int i = 0; i < kRoundFrames && int(s.total.size()) < kMeasuredFrames; ++i) {
            if (game.screenName() != scenario.screen) break;  // it moved on by itself: start again
            const auto t0 = Clock::now();
            vx::director().step();
            const auto t1 = Clock::now();
            list.quads.clear();
            vx::director().buildDrawList(list);
            const auto t2 = Clock::now();
            vx::renderDrawList(list, target);
            const auto t3 = Clock::now();
            window.compose(list, 1);
            s.windowRaster.push_back(msSince(t3, Clock::now()));
            s.update.push_back(msSince(t0, t1));
            s.drawList.push_back(msSince(t1, t2));
            s.raster.push_back(msSince(t2, t3));
            s.updateAndList.push_back(msSince(t0, t2));
            s.total.push_back(msSince(t0, t3));
            s.maxNodes = std::max(s.maxNodes, vx::director().nodeCount());
            s.maxQuads = std::max(s.maxQuads, list.quads.size());
            if (vx::Scene* scene = vx::director().runningScene())
                s.maxParticles = std::max(s.maxParticles, particlesIn(*scene));
        }
    }
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> wanted(argv + 1, argv + argc);
    bench::GameSession game;
    std::printf("frame cost in ms over %d frames per screen: median / 99th percentile\n", kMeasuredFrames);
    std::printf("%-15s %6s %6s %9s | %13s %13s %13s | %13s %13s | %13s\n", "screen", "nodes", "quads",
                "particles", "update", "draw list", "update+list", "raster", "all three", "window raster");
    bool allMet = true;
    for (const Scenario& scenario : scenarios()) {
        if (!wanted.empty() && std::find(wanted.begin(), wanted.end(), scenario.screen) == wanted.end() &&
            std::find(wanted.begin(), wanted.end(), scenario.label) == wanted.end())
            continue;
        const Samples s = measure(game, scenario);
        auto cell = [](const std::vector<double>& v) {
            char text[32];
            std::snprintf(text, sizeof text, "%6.3f/%6.3f", bench::quantile(v, 0.5),
                          bench::quantile(v, 0.99));
            return std::string(text);
        };
        const bool met = bench::quantile(s.updateAndList, 0.99) < 1.0 && bench::quantile(s.total, 0.99) < 4.0;
        allMet = allMet && met;
        std::printf("%-15s %6zu %6zu %9zu | %s %s %s | %s %s | %s%s\n", scenario.label.c_str(), s.maxNodes,
                    s.maxQuads, s.maxParticles, cell(s.update).c_str(), cell(s.drawList).c_str(),
                    cell(s.updateAndList).c_str(), cell(s.raster).c_str(), cell(s.total).c_str(),
                    cell(s.windowRaster).c_str(), met ? "" : " (goal missed)");
        std::fflush(stdout);
    }
    std::printf("goals (99th percentile): update + draw list < 1 ms, with the raster < 4 ms: %s\n",
                allMet ? "met on every screen" : "missed on some screens");
    return 0;
}
