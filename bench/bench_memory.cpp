// Memory over full playthroughs: the game starts on the splash, reaches the main menu, and then every
// experiment that exists is played to its end as the scene tests play it, leaving each through the Menu
// button of its final popup (the loading screen, then level selection). The whole playthrough runs once
// and then twice more in the same process. After each one it prints the peak resident memory (VmHWM),
// the resident memory now (VmRSS), the texture memory now and its highest value at any frame, and the
// number of cached textures, and the longest frame (wall time, a scene change with its loading).
//
//   ./build/bench/bench_memory
//   ./build/bench/bench_memory --purge    # what-if: unused textures dropped at every scene change
//   ./build/bench/bench_memory --keep     # what-if: the director's purge after scene changes turned off
//
// Goals: texture memory under 150 MB at every frame; nothing grows from the first playthrough to the next.

#include <chrono>
#include <cstdio>
#include <optional>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/screen_table.h"
#include "bench/game_session.h"
#include "engine/resources/texture_cache.h"
#include "experiment/Common_Class.h"
#include "experiment/ExperimentScene.h"
#include "experiments/View_1.h"
#include "experiments/View_2.h"
#include "experiments/View_3.h"
#include "experiments/View_4.h"
#include "experiments/View_7.h"
#include "experiments/View_9.h"
#include "experiments/View_5.h"
#include "experiments/View_6.h"

namespace {

constexpr double kMiB = 1024.0 * 1024.0;
constexpr std::size_t kTextureGoalBytes = 150u << 20;

// A field of /proc/self/status in bytes ("VmHWM", "VmRSS").
double statusBytes(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field + ":", 0) == 0) return std::stod(line.substr(field.size() + 1)) * 1024.0;
    return 0;
}

class Playthrough {
  public:
    explicit Playthrough(bench::GameSession& game) : g_(game) {}

    std::size_t maxTextureBytes = 0;
    // The longest wall time from one frame's start to the next: a scene change with its loading shows here.
    double longestFrameMs = 0;
    std::vector<std::string> completed;

    // Samples the texture memory and the frame time at every frame from now on (until the director is
    // reset).
    void watchFrames() {
        vx::director().addFrameHook([this] {
            maxTextureBytes = std::max(maxTextureBytes, vx::textures().bytesHeld());
            const auto now = std::chrono::steady_clock::now();
            if (lastFrame_)
                longestFrameMs = std::max(
                    longestFrameMs, std::chrono::duration<double, std::milli>(now - *lastFrame_).count());
            lastFrame_ = now;
        });
    }

    void play() {
        completed.clear();
        for (int number = 1; number <= game::kExperimentCount; ++number) {
            if (!game::createExperiment(number)) continue;  // not built yet
            vx::director().replaceScene(game::createExperiment(number));
            g_.wait(0.1);
            g_.skipGuide();
            if (!playExperiment(number)) continue;
            completed.push_back("View_" + std::to_string(number));
            leaveThroughTheMenu();
        }
    }

  private:
    game::ExperimentScene* scene() const { return dynamic_cast<game::ExperimentScene*>(g_.runningScreen()); }
    template <class T>
    T* view() const {
        return dynamic_cast<T*>(g_.runningScreen());
    }

    bool playExperiment(int number) {
        switch (number) {
            case 1:
                return potatoBattery();
            case 2:
                return vinegarBalloon();
            case 3:
                return lemonBattery();
            case 4:
                return smokeRings();
            case 7:
                return dancingRaisins();
            case 9:
                return lavaGlass();
            case 5:
                return candyRainbow();
            case 6:
                return floatingGrape();
        }
        // The others play their screenshot script, which ends on the final popup.
        const std::filesystem::path script = std::filesystem::path(VX_SOURCE_DIR) / "docs" / "screens" /
                                             ("view" + std::to_string(number) + ".script");
        if (!std::filesystem::exists(script)) {
            std::fprintf(stderr, "no playthrough for View_%d yet\n", number);
            return false;
        }
        vx::director().replaceScene(game::createExperiment(number));
        return g_.play(script) && opened(std::min(number + 1, game::kExperimentCount));
    }

    bool opened(int level) const { return g_.store().getInteger(game::levelKey(level)) == 1; }

    bool potatoBattery() {
        auto* v = view<game::View_1>();
        if (!v) return false;
        g_.dropOn({178, 85}, {567, 239});
        g_.dropOn({364, 82}, {542, 382});
        g_.wait(1.1);
        g_.dropOn(v->potatoCutSprite->position(), {939, 237}, 80);
        const vx::Vec2 tools[] = {{530, 97}, {632, 96}, {733, 89}, {835, 86}};
        vx::Sprite* placed[] = {v->magnetLeftSprite, v->magnetRightSprite, v->wireLeftSprite,
                                v->wireRightSprite};
        for (int i = 0; i < 4; ++i) {
            g_.dropOn(tools[i], placed[i]->position());
            g_.wait(0.1);
        }
        g_.dropOn({953, 95}, {563, 427});
        g_.wait(5.6 + 1.1);
        return opened(2);
    }

    bool vinegarBalloon() {
        auto* v = view<game::View_2>();
        if (!v) return false;
        g_.dropOn({205, 183}, {563, 276});
        g_.dropOn(v->containerLidSprite->position(), {762, 174});
        g_.dropOn(v->vinegarPiece->position(), {202, 79});
        g_.dropOn({377, 172}, {458, 398});
        g_.wait(2.4);
        g_.dropOn({569, 122}, {305, 376});
        g_.dropOn({776, 93}, {306, 276});
        g_.dropOn({950, 97}, {206, 442});
        g_.wait(1.8);
        g_.dropOn(v->filledBalloon->position(), {600, 448});
        g_.wait(3.2 + 4.5);
        return opened(3);
    }

    bool lemonBattery() {
        auto* v = view<game::View_3>();
        if (!v) return false;
        for (std::size_t k = 1; k <= 4; ++k) {
            g_.dropOn({206, 111}, v->lemonSlots[k]->position());
            g_.tap({447, 90});
            g_.dropOn({544, 66}, {707, 568});
            g_.wait(3.1);
            g_.tap({705, 90});
            g_.dropOn({550, 75}, {700, 483});
            g_.wait(1.1);
            g_.tap({892, 82});
            g_.dropOn({550, 75}, {377, 495});
            g_.wait(1.1);
        }
        const vx::Vec2 tools[] = {{292, 96}, {341, 68}, {634, 106}, {683, 70}, {857, 86}};
        const vx::Vec2 fingers[] = {{339, 267}, {351, 379}, {570, 385}, {782, 379}, {782, 275}};
        for (int c = 0; c < 5; ++c) g_.drag(tools[c], fingers[c]);
        g_.dropOn({571, 93}, {554, 270});
        g_.wait(5.1);
        return opened(4);
    }

    bool smokeRings() {
        if (!view<game::View_4>()) return false;
        const vx::Vec2 bin{953, 274};
        g_.dropOn({183, 203}, {543, 271});
        g_.tap({430, 95});
        g_.dropOn({544, 66}, {494, 422});
        g_.wait(3.5);
        g_.dropOn({225, 353}, bin);
        g_.wait(0.6);
        g_.dropOn({697, 348}, bin);
        g_.wait(1.3);
        g_.dropOn({717, 90}, {741, 258});
        g_.tap({936, 113});
        g_.tap({888, 380});
        g_.dropOn({568, 120}, {435, 396});
        g_.wait(1.1);
        g_.dropOn({383, 395}, bin);
        g_.wait(1.3);
        g_.dropOn({741, 258}, {541, 268});
        g_.dropOn({375, 122}, {505, 268});
        g_.dropOn({543, 271}, {900, 274});
        g_.drag({727, 102}, {629, 197});
        g_.tap({904, 267});
        g_.wait(1.9);
        g_.dropOn({479, 247}, bin);
        g_.wait(1.1);
        g_.dropOn({339, 88}, {327, 338});
        g_.dropOn({790, 113}, {486, 277});
        g_.wait(1.4);
        g_.drag({327, 338}, {570, 232});
        g_.wait(2.3);
        g_.tap({904, 267});
        g_.wait(5.1);
        return opened(5);
    }

    bool dancingRaisins() {
        if (!view<game::View_7>()) return false;
        g_.dropOn({404, 136}, {546, 287});
        g_.dropOn({199, 212}, {707, 314});
        g_.dropOn({708, 466}, {856, 305});
        g_.tap({707, 314});
        g_.wait(2.75);
        g_.tap({897, 164});
        for (int raisin = 1; raisin <= 6; ++raisin) {
            g_.dropOn({897, 164}, {554, 447});
            g_.wait(0.85);
        }
        g_.wait(6.1);
        return opened(8);
    }

    bool lavaGlass() {
        if (!view<game::View_9>()) return false;
        g_.dropOn({290, 85}, {569, 239});
        g_.dropOn({585, 125}, {565, 325});
        for (int cup = 1; cup <= 7; ++cup) {
            g_.tap({906, 319});
            g_.wait(1.05);
            g_.dropOn({906, 319}, {569, 424});
        }
        const vx::Vec2 pours[][2] = {{{198, 155}, {664, 474}}, {{389, 147}, {663, 453}}};
        for (const auto& pour : pours) {
            g_.dropOn(pour[0], pour[1]);
            g_.wait(1.85);
        }
        g_.dropOn({552, 130}, {686, 349});
        g_.wait(1.55);
        g_.dropOn({720, 300}, {702, 550});
        g_.wait(1.55);
        g_.dropOn({814, 135}, {648, 443});
        g_.wait(1.85);
        g_.dropOn({960, 162}, {466, 433});
        g_.wait(3.0 + 7.1);
        return opened(10);
    }

    bool candyRainbow() {
        auto* v = view<game::View_5>();
        if (!v) return false;
        g_.dropOn({292, 70}, {574, 257});
        for (std::size_t n = game::View_5::kCandies; n >= 1; --n) g_.dropOn({599, 100}, v->ringSlots[n]->position());
        g_.dropOn({871, 156}, {467, 421});
        g_.wait(3.8 + 4.5 + 8.1);
        return opened(6);
    }

    bool floatingGrape() {
        if (!view<game::View_6>()) return false;
        g_.dropOn({339, 130}, {711, 306});
        g_.dropOn({466, 130}, {489, 306});
        g_.dropOn({197, 154}, {879, 439});
        g_.wait(2.6);
        g_.dropOn({575, 101}, {714, 442});
        g_.wait(0.8);
        g_.dropOn({197, 154}, {636, 439});
        g_.wait(2.6);
        // The spoon scoops at the bowl and stays in the hand; a second drag carries it to the glass.
        g_.dropOn({880, 116}, {1086, 267});
        g_.wait(1.6);
        g_.drag({1000, 330}, {626, 455});
        g_.wait(1.6);
        g_.dropOn({673, 100}, {487, 442});
        g_.wait(8.1);
        return opened(7);
    }

    // The Menu button of the final popup, then the loading screen on to level selection.
    void leaveThroughTheMenu() {
        g_.wait(1.5);  // the popup takes touches once it has settled
        game::ExperimentScene* e = scene();
        auto* guide = e ? dynamic_cast<game::Common_Class*>(e->childByTag(game::kTagGuidePopup)) : nullptr;
        if (guide && guide->menuButton) {
            const vx::Size size = guide->menuButton->contentSize();
            const vx::Vec2 view = vx::director().worldToView(
                guide->menuButton->convertToWorldSpace({size.width / 2, size.height / 2}));
            vx::director().touchBegan(0, view);
            vx::director().touchEnded(0, view);
        }
        g_.wait(0.7 + 3.1);
        if (g_.screenName() != "Level_Screen")
            std::fprintf(stderr, "after the Menu button the game shows %s, not the level selection\n",
                         g_.screenName().c_str());
    }

    bench::GameSession& g_;
    std::optional<std::chrono::steady_clock::time_point> lastFrame_;
};

}  // namespace

int main(int argc, char** argv) {
    const std::string option = argc > 1 ? argv[1] : "";
    const bool purge = option == "--purge";
    bench::GameSession game;
    game.start("SplashScreen");
    Playthrough playthrough(game);
    playthrough.watchFrames();
    if (option == "--keep") vx::director().setPurgeUnusedResources(false);
    if (purge) vx::director().onSceneHandedOver = [](vx::Scene&) { vx::textures().purgeUnused(); };
    game.wait(3.1 + 1.0);  // the splash's preload, then the main menu
    std::printf("after start-up (%s): VmHWM %.1f MiB, VmRSS %.1f MiB, textures %.1f MiB in %zu\n",
                game.screenName().c_str(), statusBytes("VmHWM") / kMiB, statusBytes("VmRSS") / kMiB,
                double(vx::textures().bytesHeld()) / kMiB, vx::textures().size());

    std::vector<double> rss, textures;
    bool completedAll = true;
    for (int round = 1; round <= 3; ++round) {
        playthrough.longestFrameMs = 0;
        playthrough.play();
        std::string done;
        for (const auto& name : playthrough.completed) done += " " + name;
        completedAll = completedAll && !playthrough.completed.empty();
        rss.push_back(statusBytes("VmRSS"));
        textures.push_back(double(vx::textures().bytesHeld()));
        std::printf(
            "playthrough %d (completed:%s): VmHWM %.1f MiB, VmRSS %.1f MiB, textures now %.1f MiB in "
            "%zu, at most %.1f MiB; longest frame %.0f ms\n",
            round, done.c_str(), statusBytes("VmHWM") / kMiB, rss.back() / kMiB, textures.back() / kMiB,
            vx::textures().size(), double(playthrough.maxTextureBytes) / kMiB, playthrough.longestFrameMs);
        std::fflush(stdout);
    }
    const bool underGoal = playthrough.maxTextureBytes < kTextureGoalBytes;
    const double rssGrowth = (rss[2] - rss[1]) / kMiB;
    const double textureGrowth = (textures[2] - textures[0]) / kMiB;
    std::printf("texture memory at most %.1f MiB: goal (< 150 MiB) %s\n",
                double(playthrough.maxTextureBytes) / kMiB, underGoal ? "met" : "MISSED");
    std::printf("growth from playthrough 2 to 3: VmRSS %+.1f MiB; textures from 1 to 3: %+.1f MiB\n",
                rssGrowth, textureGrowth);
    return completedAll ? 0 : 1;
}
