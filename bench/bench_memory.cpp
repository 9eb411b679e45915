// Memory and hand-overs over full playthroughs, as a player goes: the game starts on the splash, reaches
// the main menu, goes through the loading screen to level selection, and then opens every experiment the
// screen table has from its card, plays it to its end with its screenshot script (docs/screens) and leaves
// through the Menu button of its final popup (the loading screen, then level selection again). An
// experiment without a script is opened, its guide skipped, and left with the back key. The whole playthrough
// runs three times in one process. Each frame builds its draw list, as the window does, so a picture still
// being decoded when its scene is first drawn is waited for inside a frame.
//
// While pictures are being decoded, frames are paced at 60 a second, as the window paces them, so that
// the decoding threads get the time they have in the game; otherwise frames run as fast as they go.
//
// Printed: every hand-over (scene change) of the first and the last playthrough with the longest frame
// from the frame that asked for it until two seconds after (wall time from one frame's start to the next
// less any pacing sleep, with the scene's building, waiting for pictures and drawing) and the texture
// memory at most until the next hand-over, with the fade from the scene before (both scenes held) and
// after it (the scene alone, once the one before and what only it used are gone); per playthrough the
// peak resident memory (VmHWM), the texture memory at most and at its lowest (the steady state between
// scenes), the resident memory at its lowest, and the longest frame of all; at the end, per scene, the
// texture memory at most while it ran, both ways, heaviest alone first.
//
//   ./build/bench/bench_memory
//   ./build/bench/bench_memory --purge    # what-if: no budget, every unused texture dropped at each change
//   ./build/bench/bench_memory --keep     # what-if: the director's purge after scene changes turned off
//   ./build/bench/bench_memory --budget 80   # what-if: another texture budget (MiB)
//   VX_DECODE_THREADS=0 ./build/bench/bench_memory   # what-if: pictures decoded where first drawn
//   ./build/bench/bench_memory --size 2732x2048 --composed   # a tablet's screen, every frame composed on
//                                                             # the CPU as the window without a GPU does
//
// Goals: texture memory under 150 MiB at every frame; no frame over 50 ms at any hand-over; the lows do
// not grow from one playthrough to the next.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "bench/game_session.h"
#include "engine/render/cpu_compositor.h"
#include "engine/render/draw_list.h"
#include "engine/resources/picture_decoder.h"
#include "engine/resources/texture_cache.h"
#include "game/frame/Common_Class.h"
#include "game/frame/ExperimentScene.h"
#include "game/screens/Level_Screen.h"
#include "game/screens/Main_Scrren.h"
#include "game/shell/screen_table.h"

namespace {

constexpr double kMiB = 1024.0 * 1024.0;
constexpr std::size_t kTextureGoalBytes = 150u << 20;
constexpr double kFrameGoalMs = 50;
constexpr int kHandOverWindowFrames = 120;

// A field of /proc/self/status in bytes ("VmHWM", "VmRSS").
double statusBytes(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field + ":", 0) == 0) return std::stod(line.substr(field.size() + 1)) * 1024.0;
    return 0;
}

// The screen inside a scene, by class name ("" for none).
std::string screenOf(const vx::Scene& scene) {
    for (const auto& child : scene.children())
        if (auto* s = dynamic_cast<const game::Screen*>(child.get())) return s->className();
    return "";
}

struct HandOver {
    std::string from, to;
    double longestMs = 0;
    // Texture memory at most from this hand-over to the next: all along, and after the fade.
    std::size_t maxTextureBytes = 0, maxAloneBytes = 0;
    int framesLeft = kHandOverWindowFrames;
};

// Watches every frame: its wall time, the texture and resident memory, and the hand-overs.
class FrameWatch {
  public:
    struct Round {
        std::size_t maxTextureBytes = 0;
        std::size_t minTextureBytes = SIZE_MAX;
        double minRss = 1e300;
        double longestFrameMs = 0;
        std::vector<HandOver> handOvers;
    };
    Round round;
    // Per scene (screen name), the texture memory at most while it was the running one, over the whole run.
    struct SceneMax {
        std::size_t bytes = 0, aloneBytes = 0;
    };
    std::map<std::string, SceneMax> maxTextureBytesByScene;

    // From now on until the director is reset.
    void start() {
        if (const vx::Scene* running = vx::director().runningScene()) shown_ = screenOf(*running);
        vx::director().addFrameHook([this] { frame(); });
        vx::director().onSceneHandedOver = [this](vx::Scene& next) {
            round.handOvers.push_back({shown_, screenOf(next)});
            shown_ = round.handOvers.back().to;
            // The frame that asked for the change is the one under way: it counts too.
            round.handOvers.back().longestMs = sinceFrameStart() - sleptMs_;
        };
    }
    void newRound() { round = Round{}; }
    // Whether each frame is composed on the CPU, as the window without a GPU does.
    bool composed = false;

  private:
    double sinceFrameStart() const {
        if (!lastFrame_) return 0;
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - *lastFrame_)
            .count();
    }
    void frame() {
        // The frame's own work: the time since the previous frame began, less its pacing sleep.
        const double ms = sinceFrameStart() - sleptMs_;
        lastFrame_ = std::chrono::steady_clock::now();
        if (ms > 0) round.longestFrameMs = std::max(round.longestFrameMs, ms);
        for (HandOver& h : round.handOvers)
            if (h.framesLeft > 0) {
                h.longestMs = std::max(h.longestMs, ms);
                --h.framesLeft;
            }
        const std::size_t held = vx::textures().bytesHeld();
        round.maxTextureBytes = std::max(round.maxTextureBytes, held);
        round.minTextureBytes = std::min(round.minTextureBytes, held);
        const bool alone = !vx::director().inTransition();
        auto note = [held, alone](std::size_t& all, std::size_t& aloneMax) {
            all = std::max(all, held);
            if (alone) aloneMax = std::max(aloneMax, held);
        };
        if (!round.handOvers.empty())
            note(round.handOvers.back().maxTextureBytes, round.handOvers.back().maxAloneBytes);
        SceneMax& scene = maxTextureBytesByScene[shown_];
        note(scene.bytes, scene.aloneBytes);
        if (vx::director().frame() % 10 == 0) round.minRss = std::min(round.minRss, statusBytes("VmRSS"));
        // Drawn as the window draws each frame: pictures still being decoded are waited for here.
        list_.quads.clear();
        vx::director().buildDrawList(list_);
        if (composed) compositor_.compose(list_, 4);
        // While pictures are being decoded, frames come at 60 a second as in the window, so the workers
        // get the time they would have there; otherwise as fast as they go.
        sleptMs_ = 0;
        if (vx::pictureDecoder().pending() > 0) {
            const auto before = std::chrono::steady_clock::now();
            std::this_thread::sleep_until(*lastFrame_ + std::chrono::microseconds(16667));
            sleptMs_ =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - before).count();
        }
    }

    std::optional<std::chrono::steady_clock::time_point> lastFrame_;
    double sleptMs_ = 0;
    std::string shown_;
    vx::DrawList list_;
    vx::CpuCompositor compositor_;
};

class Playthrough {
  public:
    explicit Playthrough(bench::GameSession& game) : g_(game) {}

    std::vector<std::string> completed, visited;

    // From level selection, every experiment in turn, back to level selection after each.
    void play() {
        completed.clear();
        visited.clear();
        for (int number = 1; number <= game::kExperimentCount; ++number) {
            if (!openFromItsCard(number)) return;
            g_.skipGuide();
            const std::string name = "View_" + std::to_string(number);
            if (playExperiment(number)) {
                completed.push_back(name);
                leaveThroughTheMenu();
            } else {
                visited.push_back(name);
                g_.wait(2.0);
                vx::director().keyReleased(vx::kKeyBack);
                g_.wait(0.5 + 3.1);
            }
            if (g_.screenName() != "Level_Screen") {
                std::fprintf(stderr, "after %s the game shows %s, not the level selection\n", name.c_str(),
                             g_.screenName().c_str());
                return;
            }
        }
    }

    // The main menu's Play, through the loading screen, to level selection.
    void reachLevelSelection() {
        g_.wait(3.6);  // the menu takes taps after three and a half seconds
        auto* menu = dynamic_cast<game::Main_Scrren*>(g_.runningScreen());
        if (menu && menu->playButton) tapNode(*menu->playButton);
        g_.wait(0.5 + 3.1 + 0.2);
        if (g_.screenName() != "Level_Screen")
            std::fprintf(stderr, "Play on the main menu led to %s\n", g_.screenName().c_str());
    }

  private:
    game::ExperimentScene* scene() const { return dynamic_cast<game::ExperimentScene*>(g_.runningScreen()); }
    // Plays the experiment's screenshot script on the scene its card opened, to the final popup; false
    // for an experiment without a script or one the script does not finish.
    bool playExperiment(int number) {
        const std::filesystem::path script = std::filesystem::path(VX_SOURCE_DIR) / "docs" / "screens" /
                                             ("view" + std::to_string(number) + ".script");
        if (!std::filesystem::exists(script)) return false;
        return g_.play(script) && opened(std::min(number + 1, game::kExperimentCount));
    }

    bool opened(int level) const { return g_.store().getInteger(game::levelKey(level)) == 1; }

    void tapNode(const vx::Node& node) {
        const vx::Size size = node.contentSize();
        const vx::Vec2 view =
            vx::director().worldToView(node.convertToWorldSpace({size.width / 2, size.height / 2}));
        vx::director().touchBegan(0, view);
        vx::director().touchEnded(0, view);
    }

    // Pages level selection to the card of `number` and taps it; true once the experiment runs.
    bool openFromItsCard(int number) {
        auto* levels = dynamic_cast<game::Level_Screen*>(g_.runningScreen());
        if (!levels) {
            std::fprintf(stderr, "not on level selection before View_%d\n", number);
            return false;
        }
        g_.wait(1.1);  // the screen takes taps after its first second
        while (levels->currentPage != number) {
            const int before = levels->currentPage;
            tapNode(levels->currentPage < number ? *levels->nextButton : *levels->previousButton);
            g_.wait(0.6);
            if (levels->currentPage == before) break;
        }
        tapNode(*levels->card(number));
        g_.wait(0.5 + 0.5 + 0.1);  // the card's pulse, then the fade
        if (!scene()) {
            std::fprintf(stderr, "the card of View_%d opened %s\n", number, g_.screenName().c_str());
            return false;
        }
        return true;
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
};

void printHandOvers(const FrameWatch::Round& round) {
    for (const HandOver& h : round.handOvers)
        std::printf(
            "  %-15s -> %-15s longest frame %6.1f ms, textures at most %6.1f MiB (fade), %6.1f MiB after%s\n",
            h.from.empty() ? "(start)" : h.from.c_str(), h.to.c_str(), h.longestMs,
            double(h.maxTextureBytes) / kMiB, double(h.maxAloneBytes) / kMiB,
            h.longestMs > kFrameGoalMs ? "  OVER 50 ms" : "");
}

double longestHandOver(const FrameWatch::Round& round) {
    double longest = 0;
    for (const HandOver& h : round.handOvers) longest = std::max(longest, h.longestMs);
    return longest;
}

}  // namespace

int main(int argc, char** argv) {
    std::string option;
    vx::Size window{1136, 640};
    bool composed = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        int w = 0, h = 0;
        if (arg == "--size" && i + 1 < argc && std::sscanf(argv[i + 1], "%dx%d", &w, &h) == 2 && w > 0 &&
            h > 0) {
            window = {float(w), float(h)};
            ++i;
        } else if (arg == "--composed") {
            composed = true;
        } else if (option.empty()) {
            option = arg;
        }
    }
    bench::GameSession game;
    game.start("SplashScreen", false, window);
    // Every level opens from its card; playing one also opens the next.
    for (int number = 1; number <= game::kExperimentCount; ++number)
        game::storeInt(game::levelKey(number), 1);
    FrameWatch watch;
    watch.composed = composed;
    watch.start();
    if (option == "--keep") vx::director().setPurgeUnusedResources(false);
    if (option == "--purge") vx::textures().setBudget(0);
    if (option == "--budget" && argc > 2) vx::textures().setBudget(std::size_t(std::atof(argv[2]) * kMiB));
    std::printf("texture budget %.0f MiB, %d decoding threads, %dx%d%s\n",
                double(vx::textures().budget()) / kMiB, vx::pictureDecoder().threads(), int(window.width),
                int(window.height), composed ? ", every frame composed on the CPU" : "");
    Playthrough playthrough(game);
    game.wait(3.1 + 1.0);  // the splash's preload, then the main menu
    playthrough.reachLevelSelection();
    std::printf(
        "start-up to level selection: VmHWM %.1f MiB, VmRSS %.1f MiB, textures %.1f MiB in %zu, at most "
        "%.1f MiB; longest frame %.1f ms\n",
        statusBytes("VmHWM") / kMiB, statusBytes("VmRSS") / kMiB, double(vx::textures().bytesHeld()) / kMiB,
        vx::textures().size(), double(watch.round.maxTextureBytes) / kMiB, watch.round.longestFrameMs);
    printHandOvers(watch.round);
    std::size_t maxTextures = watch.round.maxTextureBytes;
    double longestHand = longestHandOver(watch.round);

    constexpr int kRounds = 3;
    std::vector<double> lowRss, lowTextures;
    bool completedAll = true;
    for (int round = 1; round <= kRounds; ++round) {
        watch.newRound();
        playthrough.play();
        std::string done, seen;
        for (const auto& name : playthrough.completed) done += " " + name;
        for (const auto& name : playthrough.visited) seen += " " + name;
        completedAll = completedAll && !playthrough.completed.empty();
        const FrameWatch::Round& r = watch.round;
        lowRss.push_back(r.minRss);
        lowTextures.push_back(double(r.minTextureBytes));
        maxTextures = std::max(maxTextures, r.maxTextureBytes);
        longestHand = std::max(longestHand, longestHandOver(r));
        if (r.handOvers.empty()) {
            completedAll = false;
            break;
        }
        std::printf(
            "playthrough %d (played:%s; only visited:%s): VmHWM %.1f MiB, VmRSS lowest %.1f MiB, textures "
            "lowest %.1f MiB, at most %.1f MiB, %zu cached now; longest frame %.1f ms, at a hand-over "
            "%.1f ms\n",
            round, done.c_str(), seen.empty() ? " none" : seen.c_str(), statusBytes("VmHWM") / kMiB,
            r.minRss / kMiB, r.minTextureBytes / kMiB, double(r.maxTextureBytes) / kMiB,
            vx::textures().size(), r.longestFrameMs, longestHandOver(r));
        if (round == 1 || round == kRounds) printHandOvers(r);
        std::fflush(stdout);
    }
    std::vector<std::pair<FrameWatch::SceneMax, std::string>> heaviest;
    for (const auto& [scene, max] : watch.maxTextureBytesByScene) heaviest.emplace_back(max, scene);
    std::sort(heaviest.begin(), heaviest.end(),
              [](const auto& a, const auto& b) { return a.first.aloneBytes > b.first.aloneBytes; });
    std::printf("texture memory at most per scene, all playthroughs (alone, and with the fade into it):\n");
    for (const auto& [max, scene] : heaviest)
        std::printf("  %-15s %6.1f MiB, %6.1f MiB%s\n", scene.empty() ? "(none)" : scene.c_str(),
                    double(max.aloneBytes) / kMiB, double(max.bytes) / kMiB,
                    max.aloneBytes >= kTextureGoalBytes ? "  over 150 MiB alone" : "");
    std::printf("texture memory at most %.1f MiB: goal (< 150 MiB) %s\n", double(maxTextures) / kMiB,
                maxTextures < kTextureGoalBytes ? "met" : "MISSED");
    std::printf("longest frame at a hand-over %.1f ms: goal (<= 50 ms) %s\n", longestHand,
                longestHand <= kFrameGoalMs ? "met" : "MISSED");
    std::printf(
        "lowest points from playthrough 2 to %d: VmRSS %+.1f MiB, textures %+.1f MiB (1 to 2: %+.1f, "
        "%+.1f MiB)\n",
        kRounds, (lowRss[kRounds - 1] - lowRss[1]) / kMiB, (lowTextures[kRounds - 1] - lowTextures[1]) / kMiB,
        (lowRss[1] - lowRss[0]) / kMiB, (lowTextures[1] - lowTextures[0]) / kMiB);
    return completedAll ? 0 : 1;
}
