// The monkey: starts the game on the splash and plays it at random for VX_MONKEY_MINUTES minutes of game
// time (default 3): taps, mostly on the buttons, tools and markers of whatever shows; drags, mostly of
// what an experiment lets it pick up, aimed so that the carried thing meets its target (with tap to place
// switched on in the settings overlay, what a tap picked up is put down by a later tap); the back key;
// trips to the background and back; the game killed and launched again on the same store. Half the runs
// send the ad configuration request to a local configuration server (tools/adconfig-server) that answers
// at random with a good reply, an error, a malformed or oversized body, a slow reply or nothing.
//
// All along it checks that no touch gate stays closed longer than 20 s, that the settings store opens and
// passes its integrity check, that an unlocked level stays unlocked, that nothing an experiment carries
// by a drag stays carried after its touch ended, that no sound a step started plays on after its scene left,
// and that the node count and the texture memory stay under fixed caps. At the end it prints what it did on
// each screen. A crash, or a sanitizer report in a sanitizer build, ends the run with the seed printed
// first: VX_MONKEY_SEED=<seed> replays the same run (default: a seed from the clock; ctest runs a fixed
// list of seeds, one per experiment, each with VX_MONKEY_LEVELS=N so that level selection opens on card N).

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/main_thread.h"
#include "engine/director.h"
#include "engine/render/draw_list.h"
#include "engine/render/software_renderer.h"
#include "engine/resources/texture_cache.h"
#include "engine/services/http_client.h"
#include "engine/services/services.h"
#include "engine/start_options.h"
#include "game/frame/Common_Class.h"
#include "game/frame/ExperimentScene.h"
#include "game/screens/Level_Screen.h"
#include "game/screens/Main_Scrren.h"
#include "game/screens/RatePopup.h"
#include "game/shell/globals.h"
#include "game/shell/helper_class.h"
#include "game/shell/store_keys.h"
#include "game/shell/vexlora_app.h"
#include "tests/program/child_process.h"
#include "tests/support/game_fixture.h"

namespace game {
namespace {

// The longest closure a scene means: the candy rainbow stays shut from its clock to its final popup, 15.5 s.
constexpr double kMaxGateClosedSeconds = 20;
// Well above what long runs reach (see docs/performance.md): a leak of nodes crosses it within minutes.
constexpr std::size_t kMaxNodes = 1500;
// The texture cache keeps every image it has loaded, so its bound is every image of the pack once, plus
// room for textures made in memory (embedded particle images, placeholders).
constexpr std::size_t kTextureRoomBytes = 64u << 20;
constexpr int kDrawEveryFrames = 4;      // a draw list every few frames exercises the drawing code
constexpr int kRasterEveryFrames = 300;  // and now and then the software raster too
constexpr double kStoreCheckSeconds = 60;

unsigned long envNumber(const char* name, unsigned long fallback) {
    const char* text = std::getenv(name);
    if (!text || !*text) return fallback;
    char* end = nullptr;
    const unsigned long value = std::strtoul(text, &end, 10);
    return *end ? fallback : value;
}

// Pixel bytes of every PNG in `folder` once decoded to RGBA, read from the image headers.
std::size_t decodedBytesOfPack(const std::filesystem::path& folder) {
    std::size_t total = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".png") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        unsigned char header[24] = {};
        if (!in.read(reinterpret_cast<char*>(header), sizeof header)) continue;
        auto big = [&](int at) {
            return std::size_t(header[at]) << 24 | std::size_t(header[at + 1]) << 16 |
                   std::size_t(header[at + 2]) << 8 | std::size_t(header[at + 3]);
        };
        total += big(16) * big(20) * 4;  // IHDR width and height
    }
    return total;
}

// Reopens the store file read-only, as another process would, and runs SQLite's integrity check.
std::string storeProblem(const std::filesystem::path& file) {
    sqlite3* db = nullptr;
    std::string problem;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        problem = std::string("the store does not open: ") + (db ? sqlite3_errmsg(db) : "no memory");
    } else {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &statement, nullptr) != SQLITE_OK) {
            problem = std::string("the store cannot be read: ") + sqlite3_errmsg(db);
        } else if (sqlite3_step(statement) != SQLITE_ROW) {
            problem = std::string("the integrity check gave no answer: ") + sqlite3_errmsg(db);
        } else {
            const auto* answer = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
            if (!answer || std::string(answer) != "ok")
                problem = std::string("integrity check: ") + (answer ? answer : "(null)");
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return problem;
}

// Shown: the node and all its parents are visible and not shrunk to nothing, and it hangs in the running
// scene.
bool shown(const vx::Node* node) {
    if (!node) return false;
    const vx::Node* n = node;
    for (; n->parent(); n = n->parent())
        if (!n->isVisible() || n->scaleX() == 0 || n->scaleY() == 0) return false;
    return n == vx::director().runningScene();
}

vx::Vec2 viewCentre(const vx::Node& node) {
    const vx::Size size = node.contentSize();
    return vx::director().worldToView(node.convertToWorldSpace({size.width / 2, size.height / 2}));
}

bool inWindow(vx::Vec2 p) {
    const vx::Size w = vx::director().windowSize();
    return p.x >= 0 && p.y >= 0 && p.x < w.width && p.y < w.height;
}

// What one walk of the running scene finds.
struct SceneParts {
    std::vector<Screen*> screens;  // the running screen and every popup built as a screen
    std::vector<RatePopup*> ratePopups;
    std::vector<CloseUp*> closeUps;
    std::vector<helper_class*> hintLayers;
    std::vector<vx::Sprite*> visibleSprites;
};

void collect(vx::Node& node, SceneParts& parts) {
    if (auto* s = dynamic_cast<Screen*>(&node)) parts.screens.push_back(s);
    if (auto* r = dynamic_cast<RatePopup*>(&node)) parts.ratePopups.push_back(r);
    if (auto* c = dynamic_cast<CloseUp*>(&node)) parts.closeUps.push_back(c);
    if (auto* h = dynamic_cast<helper_class*>(&node)) parts.hintLayers.push_back(h);
    if (auto* sprite = dynamic_cast<vx::Sprite*>(&node); sprite && node.isVisible())
        parts.visibleSprites.push_back(sprite);
    if (!node.isVisible()) return;
    for (const auto& child : node.children()) collect(*child, parts);
}

class Monkey : public testing::GameFixture {
  protected:
    struct ClosedGate {
        std::weak_ptr<vx::TouchListener> listener;
        double since = 0;
        std::string owner;
    };

    void SetUp() override {
        seed_ = std::uint32_t(envNumber("VX_MONKEY_SEED", std::uint32_t(std::time(nullptr))));
        rng_.seed(seed_);
        if (chance(0.5)) startConfigServer();
        GameFixture::SetUp();
        if (server_) {
            // Short time-outs, so a server that never answers costs seconds, not minutes; the clock waits
            // for the network (see frames()), so a run replays the same whatever the server's speed.
            http_ = std::make_unique<vx::HttpClient>(vx::HttpClient::Limits{
                std::chrono::milliseconds(2000), std::chrono::milliseconds(3000), 64 * 1024});
            vx::services().http = http_.get();
        }
    }
    void TearDown() override {
        vx::services().http = nullptr;
        http_.reset();
        server_.reset();
        GameFixture::TearDown();
    }
    BridgeSettings bridgeSettingsForTest() const override {
        BridgeSettings settings;
        if (server_) settings.adConfigServer = "http://127.0.0.1:" + std::to_string(serverPort_);
        return settings;
    }

    // The local configuration server, answering at random from the run's seed; it stops by itself after
    // an hour at the latest, and when the run ends.
    void startConfigServer() {
        serverOutput_ = std::filesystem::temp_directory_path() /
                        ("vexlora-monkey-server-" + std::to_string(seed_) + ".txt");
        server_ = std::make_unique<testing_support::ChildProcess>(
            std::vector<std::string>{VX_ADCONFIG_SERVER, VX_ADCONFIG_REPLY, "--port", "0", "--chaos",
                                     std::to_string(rng_()), "--lifetime", "3600"},
            serverOutput_);
        const std::string marker = "http://127.0.0.1:";
        testing_support::eventually(
            [&] { return testing_support::readText(serverOutput_).find(marker) != std::string::npos; },
            std::chrono::seconds(10));
        const std::string out = testing_support::readText(serverOutput_);
        const auto at = out.find(marker);
        if (at == std::string::npos) {
            std::printf("monkey: the configuration server did not start; playing offline\n");
            server_.reset();
            return;
        }
        serverPort_ = std::atoi(out.c_str() + at + marker.size());
        std::printf("monkey: configuration server on 127.0.0.1:%d\n", serverPort_);
    }

    std::uint32_t seed_ = 0;
    std::mt19937 rng_;
    std::unique_ptr<testing_support::ChildProcess> server_;
    std::filesystem::path serverOutput_;
    int serverPort_ = 0;
    std::unique_ptr<vx::HttpClient> http_;

    // What the monkey did, per screen and kind of action.
    std::map<std::string, std::map<std::string, long>> counts_;
    void count(const std::string& what) { ++counts_[screenName().empty() ? "Scene" : screenName()][what]; }

    // The step sounds of the experiment last seen running, to check they stop when it leaves.
    const ExperimentScene* lastExperiment_ = nullptr;
    std::vector<unsigned> lastStepSounds_;
    std::set<unsigned> stoppedEffects_;
    std::size_t audioCallsScanned_ = 0;
    std::string problem_;  // the first broken rule; ends the run
    double nextStoreCheck_ = kStoreCheckSeconds;
    std::map<const vx::TouchListener*, ClosedGate> closedGates_;
    std::map<int, std::int64_t> levelsOpen_;

    // Figures of the run.
    std::set<std::string> visited_;
    std::size_t maxNodes_ = 0;
    std::size_t maxTextureBytes_ = 0;
    std::size_t textureCap_ = decodedBytesOfPack(VX_ASSET_PACK_DIR) + kTextureRoomBytes;
    double maxGateClosed_ = 0;
    std::string longestGateOwner_;
    long actions_ = 0;
    vx::DrawList drawList_;
    vx::Image frameImage_;

    // --- random choices ---
    int between(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
    bool chance(double p) { return std::bernoulli_distribution(p)(rng_); }
    vx::Vec2 randomPoint() {
        const vx::Size w = vx::director().windowSize();
        return {std::uniform_real_distribution<float>(0, w.width)(rng_),
                std::uniform_real_distribution<float>(0, w.height)(rng_)};
    }
    template <class T>
    T pick(const std::vector<T>& from) {
        return from[std::size_t(between(0, int(from.size()) - 1))];
    }

    SceneParts parts() const {
        SceneParts found;
        if (vx::Scene* scene = vx::director().runningScene()) collect(*scene, found);
        return found;
    }

    void fail(const std::string& what) {
        if (problem_.empty()) problem_ = what;
    }

    // --- the clock, with the checks after every frame ---
    void frames(int count) {
        for (int i = 0; i < count && problem_.empty(); ++i) {
            vx::director().step();
            if (http_) {
                http_->deliverCompleted();
                while (!http_->idle()) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                    http_->deliverCompleted();
                }
            }
            checkFrame();
        }
    }

    // Every sound a step started in the experiment that just left has been stopped.
    void checkStepSounds() {
        const auto& calls = audio.calls();
        for (; audioCallsScanned_ < calls.size(); ++audioCallsScanned_)
            if (calls[audioCallsScanned_].kind == vx::AudioCall::Kind::StopEffect)
                stoppedEffects_.insert(calls[audioCallsScanned_].id);
        auto* e = dynamic_cast<const ExperimentScene*>(runningScreen());
        if (e == lastExperiment_) {
            if (e) lastStepSounds_ = e->stepSoundsPlaying();
            return;
        }
        // The scene that left fades out first, frozen; its sounds stop when it has gone.
        if (vx::director().inTransition()) return;
        for (unsigned id : lastStepSounds_)
            if (!stoppedEffects_.count(id))
                fail("step sound " + std::to_string(id) + " plays on after its scene left");
        lastExperiment_ = e;
        lastStepSounds_ = e ? e->stepSoundsPlaying() : std::vector<unsigned>{};
    }

    void checkFrame() {
        checkStepSounds();
        const double now = gameTime();
        const SceneParts found = parts();
        if (vx::director().runningScene()) visited_.insert(screenName().empty() ? "Scene" : screenName());
        for (Screen* s : found.screens) visited_.insert(s->className());
        for (RatePopup* r : found.ratePopups) visited_.insert(r->className());

        // Touch gates: how long each screen's listener has been closed on the game clock.
        std::set<const vx::TouchListener*> seen;
        for (Screen* s : found.screens) {
            if (!s->touchListener) continue;
            const vx::TouchListener* key = s->touchListener.get();
            seen.insert(key);
            auto it = closedGates_.find(key);
            if (it != closedGates_.end() && it->second.listener.lock() != s->touchListener) {
                closedGates_.erase(it);  // a new listener at a freed address
                it = closedGates_.end();
            }
            if (s->touchListener->enabled) {
                if (it != closedGates_.end()) closedGates_.erase(it);
            } else if (it == closedGates_.end()) {
                closedGates_[key] = ClosedGate{s->touchListener, now, s->className()};
            }
        }
        for (auto it = closedGates_.begin(); it != closedGates_.end();) {
            if (!seen.count(it->first)) {
                it = closedGates_.erase(it);
                continue;
            }
            const double closedFor = now - it->second.since;
            if (closedFor > maxGateClosed_) {
                maxGateClosed_ = closedFor;
                longestGateOwner_ = it->second.owner;
            }
            if (closedFor > kMaxGateClosedSeconds) {
                std::ostringstream out;
                out << "the touch gate of " << it->second.owner << " has been closed for " << closedFor
                    << " s";
                fail(out.str());
            }
            ++it;
        }

        const std::size_t nodes = vx::director().nodeCount();
        const std::size_t bytes = vx::textures().bytesHeld();
        maxNodes_ = std::max(maxNodes_, nodes);
        maxTextureBytes_ = std::max(maxTextureBytes_, bytes);
        if (nodes > kMaxNodes) fail("the scene holds " + std::to_string(nodes) + " nodes");
        if (bytes > textureCap_) fail("textures hold " + std::to_string(bytes) + " bytes");

        const auto frame = vx::director().frame();
        if (frame % kDrawEveryFrames == 0) {
            drawList_.quads.clear();
            vx::director().buildDrawList(drawList_);
            if (frame % kRasterEveryFrames == 0) vx::renderDrawList(drawList_, frameImage_);
        }
        if (now >= nextStoreCheck_) {
            nextStoreCheck_ += kStoreCheckSeconds;
            if (std::string p = storeProblem(store().file()); !p.empty()) fail(p);
        }
    }

    void checkLevels() {
        for (int level = 1; level <= kExperimentCount; ++level) {
            const std::int64_t open = store().getInteger(levelKey(level));
            auto [it, added] = levelsOpen_.emplace(level, open);
            if (!added && it->second == 1 && open != 1)
                fail("level " + std::to_string(level) + " was unlocked and is locked again");
            it->second = std::max(it->second, open);
        }
    }

    // --- the player, in window pixels ---
    void press(vx::Vec2 p) { vx::director().touchBegan(0, p); }
    void moveTo(vx::Vec2 p) { vx::director().touchMoved(0, p); }
    void release(vx::Vec2 p) {
        auto* e = dynamic_cast<ExperimentScene*>(runningScreen());
        // A release the touch gate drops never reaches the scene: a step may go on carrying across its
        // gate (the lava glass's loaded spoon), and the next touch that arrives ends it.
        const bool delivered = e && e->touchesEnabled();
        vx::director().touchEnded(0, p);
        if (delivered && e == runningScreen() && e->carriedItem != 0 && !isTapToPlace)
            fail(e->className() + " still carries item " + std::to_string(e->carriedItem) +
                 " after its touch ended");
    }
    void tapAt(vx::Vec2 p) {
        press(p);
        if (chance(0.3)) frames(between(1, 8));  // a slow finger
        release(p);
    }
    void dragBetween(vx::Vec2 from, vx::Vec2 to, int steps) {
        press(from);
        for (int i = 1; i <= steps && problem_.empty(); ++i) {
            frames(1);
            const float t = float(i) / float(steps);
            moveTo({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
        }
        release(to);
    }

    // Buttons, cards and tools of whatever shows on top, in window pixels: a popup's buttons while one is
    // up, else the screen's own.
    std::vector<vx::Vec2> interestingPoints(const SceneParts& found) const {
        std::vector<vx::Vec2> points;
        auto add = [&](const vx::Node* node) {
            if (!shown(node)) return;
            const vx::Vec2 p = viewCentre(*node);
            if (inWindow(p)) points.push_back(p);
        };
        for (RatePopup* r : found.ratePopups) {
            add(r->closeButton);
            add(r->contactButton);
            add(r->rateButton);
            for (const vx::Node* n : r->starButtons) add(n);
        }
        for (Screen* s : found.screens)
            if (auto* g = dynamic_cast<Common_Class*>(s))
                for (const vx::Node* n : {g->closeButton, g->nextButton, g->previousButton, g->menuButton,
                                          g->replayButton, g->skipButton})
                    add(n);
        if (!points.empty()) return points;

        for (Screen* s : found.screens) {
            if (auto* m = dynamic_cast<Main_Scrren*>(s)) {
                for (const vx::Node* n : {m->playButton, m->musicButton, m->soundButton}) add(n);
                add(m->playButton);  // Play twice as often: it leads on
            } else if (auto* l = dynamic_cast<Level_Screen*>(s)) {
                for (const vx::Node* n : {l->homeButton, l->nextButton, l->previousButton}) add(n);
                // The screen opens on the newest card: the arrows often, so the older ones get played too.
                for (int i = 0; i < 3; ++i) add(l->previousButton);
                for (int level = 1; level <= kExperimentCount; ++level) add(l->card(level));
            } else if (auto* e = dynamic_cast<ExperimentScene*>(s)) {
                if (e->childByTag(kTagSettingsOverlay)) {
                    // The overlay sits where the game layer sits: its three switches and its close button.
                    const vx::Node* space = e->gameLayer ? e->gameLayer : static_cast<const vx::Node*>(e);
                    for (vx::Vec2 p :
                         {vx::Vec2{635, 326}, vx::Vec2{635, 408}, vx::Vec2{770, 367}, vx::Vec2{880, 494}})
                        points.push_back(vx::director().worldToView(space->convertToWorldSpace(p)));
                    return points;
                }
                for (const vx::Node* n : e->cornerButtons) add(n);
                for (const vx::Node* n : e->panelItems) add(n);
                // A tap on the marker is a step in a few experiments.
                add(e->hintLayer->blinkMarker);
            }
        }
        for (CloseUp* c : found.closeUps) {
            add(c->tool);
            add(c->hintLayer->blinkMarker);
        }
        return points;
    }

    // Where a drag may start: the active tools first, else anything on screen.
    std::optional<vx::Vec2> dragSource(const SceneParts& found) {
        std::vector<vx::Vec2> tools;
        for (Screen* s : found.screens)
            if (auto* e = dynamic_cast<ExperimentScene*>(s))
                for (const vx::Sprite* n : e->panelItems)
                    if (shown(n) && n->opacity() == kActive) tools.push_back(viewCentre(*n));
        for (CloseUp* c : found.closeUps)
            if (shown(c->tool)) tools.push_back(viewCentre(*c->tool));
        if (!tools.empty() && chance(0.7)) return pick(tools);
        std::vector<vx::Vec2> anything;
        for (const vx::Sprite* sprite : found.visibleSprites)
            if (shown(sprite))
                if (vx::Vec2 p = viewCentre(*sprite); inWindow(p)) anything.push_back(p);
        if (!anything.empty()) return pick(anything);
        return std::nullopt;
    }

    // Where the finger must stop for the carry in progress to meet its target (the marker of its layer, or
    // its slot): the target's centre less the offset of the tested point from the finger, in window pixels.
    std::optional<vx::Vec2> carryTarget() const {
        auto* e = dynamic_cast<ExperimentScene*>(runningScreen());
        if (!e || !e->gameLayer || e->carrying().code == 0) return std::nullopt;
        const Carry& c = e->carrying();
        const vx::Node* goal =
            c.test == HitTest::SlotBox ? c.slot : (c.hints ? c.hints : e->hintLayer)->blinkMarker;
        if (!goal) return std::nullopt;
        const vx::Size size = goal->contentSize();
        vx::Vec2 p =
            e->gameLayer->convertToNodeSpace(goal->convertToWorldSpace({size.width / 2, size.height / 2}));
        p = p - e->fingerToWorkingEnd();
        return vx::director().worldToView(e->gameLayer->convertToWorldSpace(p));
    }

    // A drag of whatever the touch picks up: mostly aimed where the carry meets its target, now and then a
    // miss; with nothing picked up, towards a marker or anywhere.
    void toolDrag() {
        const SceneParts before = parts();
        const auto from = dragSource(before);
        if (!from) return;
        press(*from);
        frames(1);
        vx::Vec2 to = randomPoint();
        const auto aim = carryTarget();
        if (aim) count("carries");
        if (aim && chance(0.85)) {
            to = *aim;
        } else {
            std::vector<vx::Vec2> markers;
            for (helper_class* h : parts().hintLayers)
                if (shown(h->blinkMarker)) markers.push_back(viewCentre(*h->blinkMarker));
            if (!markers.empty() && chance(0.5)) to = markers.back();
        }
        const int steps = between(4, 14);
        bool arrived = false;
        for (int i = 1; i <= steps && problem_.empty(); ++i) {
            const float t = float(i) / float(steps);
            moveTo({from->x + (to.x - from->x) * t, from->y + (to.y - from->y) * t});
            if (aim && !arrived)
                if (auto* e = dynamic_cast<ExperimentScene*>(runningScreen()); e && e->carriedItem == 0)
                    arrived = true;
            frames(1);
        }
        if (arrived) count("steps");
        release(to);
    }

    // An experiment with nothing over it: the monkey mostly plays it, so it gets to the end now and then.
    bool playingAnExperiment(const SceneParts& found) const {
        auto* e = dynamic_cast<ExperimentScene*>(runningScreen());
        if (!e || e->childByTag(kTagSettingsOverlay) || !found.ratePopups.empty()) return false;
        for (Screen* s : found.screens)
            if (dynamic_cast<Common_Class*>(s)) return false;
        return true;
    }

    void act() {
        ++actions_;
        const SceneParts found = parts();
        // Weights per thousand: tap a button, tap anywhere, drag a tool, drag anywhere, back key,
        // background, the process killed and the game launched again; the rest of the time it watches.
        struct Mix {
            int button, anywhere, tool, drag, back, background, relaunch;
        };
        const Mix mix =
            playingAnExperiment(found) ? Mix{150, 60, 600, 60, 10, 10, 2} : Mix{500, 100, 150, 80, 40, 20, 5};
        int roll = between(1, 1000);
        count("actions");
        const bool byTaps = isTapToPlace;
        if ((roll -= mix.button) <= 0) {
            count("taps");
            const auto points = interestingPoints(found);
            tapAt(points.empty() ? randomPoint() : pick(points));
        } else if ((roll -= mix.anywhere) <= 0) {
            count("taps");
            tapAt(randomPoint());
        } else if ((roll -= mix.tool) <= 0) {
            count("drags");
            toolDrag();
        } else if ((roll -= mix.drag) <= 0) {
            count("drags");
            dragBetween(randomPoint(), randomPoint(), between(2, 20));
        } else if ((roll -= mix.back) <= 0) {
            count("back");
            backKey();
        } else if ((roll -= mix.background) <= 0) {
            count("background");
            app_->onBackground();
            frames(between(1, 120));  // the clock stands still meanwhile
            app_->onForeground();
        } else if ((roll -= mix.relaunch) <= 0) {
            count("relaunch");
            relaunch();
        } else {
            frames(between(30, 240));  // the child watches
        }
        if (isTapToPlace != byTaps) count(isTapToPlace ? "switched to tap to place" : "switched to drags");
        frames(chance(0.5) ? between(1, 10) : between(10, 60));
        checkLevels();
    }

    // Half the runs are a first launch; the others a child who has played before and opened some levels,
    // so the later experiments are reached too. Most runs are online, so the rate-us popup can show.
    void startOnTheSplash() {
        // VX_MONKEY_LEVELS=N: a child who has opened levels 1 to N, so level selection opens on card N.
        const int levels = int(envNumber("VX_MONKEY_LEVELS", 0));
        if (levels > 0 || chance(0.5)) {
            launchedBefore();
            const int opened = levels > 0 ? std::min(levels, kExperimentCount) : between(1, kExperimentCount);
            for (int level = 1; level <= opened; ++level) store().setInteger(levelKey(level), 1);
            std::printf("monkey: played before, levels 1 to %d open\n", opened);
        } else {
            std::printf("monkey: first launch\n");
        }
        host->setAnswer("isConnected", chance(0.7));
        vx::startOptions().startScreen = "SplashScreen";
        app_ = &vexloraInit();
        ASSERT_TRUE(app_->onStart());
        vx::startOptions().startScreen.clear();
    }

    // A child kills the game and opens it again: the same store; a fresh director, texture cache and
    // application object (the bridge and the ad mediation live on, as process-wide singletons do here).
    void relaunch() {
        ++relaunches_;
        gameSeconds_ += vx::director().time();
        vx::director().reset(std::uint32_t(rng_()));
        vx::director().setWindowSize({1136, 640});
        vx::mainThreadQueue().drain();
        vx::textures().clear();
        closedGates_.clear();
        // The process's end takes every sound with it.
        lastExperiment_ = nullptr;
        lastStepSounds_.clear();
        vx::startOptions().startScreen = "SplashScreen";
        app_ = &vexloraInit();
        if (!app_->onStart()) fail("the game did not start again");
        vx::startOptions().startScreen.clear();
    }

    // Game time over every launch: each launch starts its clock at 0.
    double gameTime() const { return gameSeconds_ + vx::director().time(); }

    VexloraApp* app_ = nullptr;
    int relaunches_ = 0;
    double gameSeconds_ = 0;
};

TEST_F(Monkey, PlaysEveryScreenAtRandomWithoutBreakingAnything) {
    const double minutes = double(envNumber("VX_MONKEY_MINUTES", 3));
    const std::string replay =
        "VX_MONKEY_SEED=" + std::to_string(seed_) + " VX_MONKEY_MINUTES=" + std::to_string(int(minutes)) +
        (std::getenv("VX_MONKEY_LEVELS") ? std::string(" VX_MONKEY_LEVELS=") + std::getenv("VX_MONKEY_LEVELS")
                                         : "") +
        " build/tests/monkey/test_monkey";
    std::printf("monkey: seed %u, %.0f minutes of game time (replay with %s)\n", seed_, minutes,
                replay.c_str());
    std::fflush(stdout);
    const auto wallStart = std::chrono::steady_clock::now();

    startOnTheSplash();
    checkLevels();
    double lastReport = 0;
    while (problem_.empty() && gameTime() < minutes * 60) {
        act();
        if (gameTime() - lastReport >= 600) {
            lastReport = gameTime();
            std::printf("monkey: %.0f s of game time, %zu screens seen, on %s\n", lastReport, visited_.size(),
                        screenName().c_str());
            std::fflush(stdout);
        }
    }
    if (problem_.empty())
        if (std::string p = storeProblem(store().file()); !p.empty()) fail(p);

    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    std::string screens;
    for (const auto& name : visited_) screens += " " + name;
    int unlocked = 0;
    for (const auto& [level, open] : levelsOpen_) unlocked += open == 1;
    std::printf(
        "monkey: seed %u, game time %.1f s, wall time %.1f s, %ld actions, %d relaunches\n"
        "monkey: screens visited (%zu):%s\n"
        "monkey: levels open %d, max nodes %zu, max texture bytes %zu, longest gate closure %.2f s (%s)\n",
        seed_, gameTime(), wall, actions_, relaunches_, visited_.size(), screens.c_str(), unlocked, maxNodes_,
        maxTextureBytes_, maxGateClosed_, longestGateOwner_.c_str());
    for (const auto& [screen, kinds] : counts_) {
        std::string line;
        for (const auto& [kind, n] : kinds) line += " " + kind + " " + std::to_string(n);
        std::printf("monkey: on %s:%s\n", screen.c_str(), line.c_str());
    }
    if (server_)
        std::printf("monkey: the configuration server answered:\n%s",
                    testing_support::readText(serverOutput_).c_str());
    std::fflush(stdout);
    EXPECT_TRUE(problem_.empty()) << problem_ << " at " << gameTime() << " s of game time on " << screenName()
                                  << " (replay: " << replay << ")";
}

}  // namespace
}  // namespace game
