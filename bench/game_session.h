#pragma once
// The game on the headless backend for the benchmarks, set up as the scene tests set it up: a fresh
// director (window 1136 x 640), a settings store in a temporary folder, the generated asset pack,
// recording audio and message boxes, a scripted link opener, a host and an ad kit that only record.
// One session per process; start() may be called again to begin afresh on another screen.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/base/main_thread.h"
#include "engine/director.h"
#include "engine/resources/asset_source.h"
#include "engine/services/files.h"
#include "engine/services/services.h"
#include "engine/services/settings_store.h"
#include "engine/start_options.h"
#include "game/bridge/CommanBridge.h"
#include "game/shell/globals.h"
#include "game/shell/helper_class.h"
#include "game/shell/screen.h"
#include "game/shell/store_keys.h"
#include "game/shell/vexlora_app.h"
#include "platform/headless/recording_audio.h"
#include "platform/headless/recording_message_box.h"
#include "platform/headless/script_runner.h"
#include "platform/headless/scripted_url_opener.h"
#include "tests/support/test_ad_kit.h"
#include "tests/support/test_host.h"

namespace bench {

class GameSession {
  public:
    GameSession() {
        std::string pattern = (std::filesystem::temp_directory_path() / "vexlora-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            std::perror("mkdtemp");
            std::exit(1);
        }
        dataDir_ = pattern;
        // Only warnings and errors reach stderr, so the figures stay readable.
        vx::setLogSink([](vx::LogLevel level, std::string_view tag, std::string_view message) {
            if (level >= vx::LogLevel::Warning)
                std::fprintf(stderr, "[%.*s] %.*s\n", int(tag.size()), tag.data(), int(message.size()),
                             message.data());
        });
        files_.setAssetFolders({VX_ASSET_PACK_DIR});
        files_.setWritableFolder(dataDir_);
        vx::assetSource().setSearchPaths({VX_ASSET_PACK_DIR});
        game::CommanBridge::installAdMediation(adKit_);
    }
    ~GameSession() {
        vx::director().reset(1);
        vx::mainThreadQueue().drain();
        game::setHostActivity(nullptr);
        vx::services() = vx::Services{};
        store_.reset();
        std::error_code ignored;
        std::filesystem::remove_all(dataDir_, ignored);
    }
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    // A fresh director and store, then the start-up handler with `screen` (a screen table name) first.
    // With `allLevelsOpen`, the store already says every level is open. `window`: the screen in pixels.
    void start(const std::string& screen, bool allLevelsOpen = false, vx::Size window = {1136, 640}) {
        vx::director().reset(1);
        vx::director().setWindowSize(window);
        vx::mainThreadQueue().drain();
        audio_.clearCalls();
        store_.reset();
        std::error_code ignored;
        std::filesystem::remove(dataDir_ / "settings.sqlite", ignored);
        store_ = std::make_unique<vx::SettingsStore>(dataDir_ / "settings.sqlite");
        vx::Services installed;
        installed.store = store_.get();
        installed.files = &files_;
        installed.audio = &audio_;
        installed.url = &urls_;
        installed.box = &box_;
        vx::services() = installed;
        game::setHostActivity(std::make_unique<game::TestHost>());
        game::setBridgeSettings(game::BridgeSettings{});
        game::CommanBridge::getInstance();
        game::isReviewRunning = false;
        game::isShareRunning = false;
        game::which_phase = 0;
        if (allLevelsOpen) {
            game::storeBool(game::kKeyFirstLaunch, true);
            game::storeBool(game::kKeyMusicOn, true);
            game::storeBool(game::kKeySoundOn, true);
            for (int level = 1; level <= game::kExperimentCount; ++level)
                game::storeInt(game::levelKey(level), 1);
        }
        vx::startOptions().startScreen = screen;
        app_ = &game::vexloraInit();
        app_->onStart();
        vx::startOptions().startScreen.clear();
    }

    game::Screen* runningScreen() const {
        vx::Scene* scene = vx::director().runningScene();
        if (!scene) return nullptr;
        for (const auto& child : scene->children())
            if (auto* s = dynamic_cast<game::Screen*>(child.get())) return s;
        return nullptr;
    }
    std::string screenName() const {
        const game::Screen* s = runningScreen();
        return s ? s->className() : "";
    }

    // --- the player: points in the game layer's design units ---
    vx::Vec2 toView(vx::Vec2 p) const {
        const game::Screen* s = runningScreen();
        const vx::Node* space = s ? (s->gameLayer ? s->gameLayer : static_cast<const vx::Node*>(s)) : nullptr;
        return vx::director().worldToView(space ? space->convertToWorldSpace(p) : p);
    }
    void tap(vx::Vec2 p) {
        vx::director().touchBegan(0, toView(p));
        vx::director().touchEnded(0, toView(p));
    }
    void drag(vx::Vec2 from, vx::Vec2 to, int steps = 10) {
        vx::director().touchBegan(0, toView(from));
        for (int i = 1; i <= steps; ++i) {
            vx::director().step();
            const float t = float(i) / float(steps);
            vx::director().touchMoved(0,
                                      toView({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t}));
        }
        vx::director().touchEnded(0, toView(to));
    }
    // Drags from `from` so that the finger stops `lift` units below the target (the carried picture rides
    // above the finger).
    void dropOn(vx::Vec2 from, vx::Vec2 target, float lift = 50) { drag(from, {target.x, target.y - lift}); }
    void wait(double seconds) { vx::director().advance(seconds); }
    // Plays a script of the program's script language frame for frame, as the program does; shots,
    // dumps and trips to the background do nothing. False (with a line on stderr) when it fails.
    bool play(const std::filesystem::path& file) {
        vx::ScriptParseResult parsed = vx::loadScript(file);
        if (!parsed) {
            std::fprintf(stderr, "%s\n", parsed.error.c_str());
            return false;
        }
        struct Player : vx::ScriptTarget {
            vx::InputSink& input() override { return vx::director(); }
            void background() override {}
            void foreground() override {}
            bool screenshot(const std::filesystem::path&) override { return true; }
            bool dump(const std::filesystem::path&) override { return true; }
        } player;
        vx::ScriptRunner runner(std::move(*parsed.script), player);
        while (runner.beforeFrame()) vx::director().step();
        if (!runner.error().empty()) std::fprintf(stderr, "%s\n", runner.error().c_str());
        return runner.error().empty();
    }
    // Past the first second of an experiment, Skip on its opening guide, and the popup's removal.
    void skipGuide() {
        wait(1.05);
        tap({568, 55});
        wait(0.5);
    }

    vx::SettingsStore& store() { return *store_; }
    game::VexloraApp& app() { return *app_; }
    vx::RecordingAudio& audio() { return audio_; }

  private:
    std::filesystem::path dataDir_;
    vx::FileSystem files_;
    std::unique_ptr<vx::SettingsStore> store_;
    vx::RecordingAudio audio_;
    vx::ScriptedUrlOpener urls_;
    vx::RecordingMessageBox box_;
    game::TestAdKit adKit_;
    game::VexloraApp* app_ = nullptr;
};

// Sorted copy's q-quantile (0..1) of `values`, nearest rank.
inline double quantile(std::vector<double> values, double q) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const auto rank = std::size_t(q * double(values.size() - 1) + 0.5);
    return values[std::min(rank, values.size() - 1)];
}

}  // namespace bench
