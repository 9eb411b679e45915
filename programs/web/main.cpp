// vexlora in the browser: the game on a canvas of the page, its settings store in the browser's storage, its
// asset pack preloaded by the page under /assets. The page (index.html, page.js) provides the JavaScript host
// and starts this program once the pack is there; main() opens the storage and returns, and the game starts
// when the storage has loaded.

#include <SDL.h>
#include <emscripten.h>

#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>

#include "engine/app_registry.h"
#include "engine/base/log.h"
#include "engine/director.h"
#include "engine/resources/asset_source.h"
#include "engine/scene/node_dump.h"
#include "engine/services/files.h"
#include "engine/services/services.h"
#include "engine/services/settings_store.h"
#include "engine/start_options.h"
#include "game/bridge/CommanBridge.h"
#include "game/bridge/settings.h"
#include "game/shell/experiment_table.h"
#include "game/shell/globals.h"
#include "game/shell/store_keys.h"
#include "platform/host/no_host.h"
#include "platform/sdl/mixer_audio.h"
#include "platform/sdl/window_backend.h"
#include "platform/web/browser_loop.h"
#include "platform/web/browser_storage.h"
#include "platform/web/page_host.h"
#include "voices.h"

// clang-format off
// The game's window: the page's size turned to landscape (a phone held upright still starts the game in
// landscape; the page asks for the device to be turned), in the screen's own pixels (page.js).
EM_JS(int, vx_page_width, (), { return Module.vexloraCanvasSize().width; });
EM_JS(int, vx_page_height, (), { return Module.vexloraCanvasSize().height; });
// Canvas pixels per CSS pixel (the safe-area insets come in CSS pixels).
EM_JS(double, vx_page_pixel_ratio, (), {
    return Module.vexloraCanvasSize().width / Math.max(window.innerWidth, window.innerHeight, 1);
});
// The screen to start on (the page's "?start=NAME"), empty for the splash.
EM_JS(char*, vx_page_start_screen, (), {
    var start = (Module.vexloraStart || "").replace(/[^A-Za-z0-9_]/g, "").slice(0, 40);
    var bytes = lengthBytesUTF8(start) + 1, text = _malloc(bytes);
    stringToUTF8(start, text, bytes);
    return text;
});
// The browser's preferred languages (the page's "vexloraLanguages"), joined by commas, tags only.
EM_JS(char*, vx_page_languages, (), {
    var tags = (Module.vexloraLanguages || []).map(function(t) { return String(t).replace(/[^A-Za-z0-9-]/g, "").slice(0, 20); });
    var text = tags.slice(0, 10).join(","), bytes = lengthBytesUTF8(text) + 1, out = _malloc(bytes);
    stringToUTF8(text, out, bytes);
    return out;
});
EM_JS(void, vx_page_started, (), { if (Module.vexloraStarted) Module.vexloraStarted(); });
// Asks the browser to keep the site's storage when it runs short of space (the page says what it answered).
EM_JS(void, vx_page_persist, (), { if (Module.vexloraPersist) Module.vexloraPersist(); });
// clang-format on

namespace {

constexpr const char* kAssets = "/assets";
constexpr const char* kDataFolder = "/data";
constexpr const char* kStoreFile = "settings.sqlite";

int openedLevels(const vx::SettingsStore& store) {
    int opened = 0;
    for (int level = 1; level <= game::kExperimentCount; ++level)
        opened += store.getInteger(game::levelKey(level)) == 1 ? 1 : 0;
    return opened;
}

// What another copy of the store holds that this one must keep whatever it wrote since: a level opened
// stays open (another tab, or a copy written while this page ran, may have opened more).
void adoptOpenedLevels(vx::SettingsStore& ours, const std::filesystem::path& theirsFile) {
    std::error_code ec;
    if (!std::filesystem::exists(theirsFile, ec)) return;
    const vx::SettingsStore theirs(theirsFile);
    bool adopted = false;
    for (int level = 1; level <= game::kExperimentCount; ++level) {
        const std::string key = game::levelKey(level);
        if (theirs.getInteger(key) == 1 && ours.getInteger(key) != 1) {
            ours.setInteger(key, 1);
            adopted = true;
        }
    }
    if (adopted) ours.flush();
}

class BrowserGame {
  public:
    bool start(const std::string& storageProblem) {
        if (!storageProblem.empty())
            vx::logError("storage", "the browser's storage cannot be opened (" + storageProblem +
                                        "); the progress lasts for this visit only");
        const int width = vx_page_width(), height = vx_page_height();
        std::string problem;
        if (!window_.open(width, height, "vexlora", problem)) {
            vx::logError("web", "no canvas to draw on: " + problem);
            return false;
        }
        vx::director().reset(1);
        vx::director().setWindowSize({float(width), float(height)});
        vx::sendPicturesAhead(window_);

        files_.setAssetFolders({kAssets});
        files_.setWritableFolder(kDataFolder);
        vx::assetSource().setSearchPaths({kAssets});
        store_ = std::make_unique<vx::SettingsStore>(files_.writableFolder() / kStoreFile);
        store_->setAfterFlush([this] { afterFlush(); });
        // The celebration of an unlock waits for its write (game/frame).
        store_->setKeeping(vx::browserStorageBusy);
        audio_ = std::make_unique<vx::MixerAudio>(files_);
        // No HTTP client: the browser build has no ad networks, so nothing asks the ad configuration server.
        vx::services() = vx::Services{store_.get(), &files_, audio_.get(), nullptr, &url_, &box_};

        game::setBridgeSettings(game::BridgeSettings::load(std::string(kAssets) + "/vexlora.ini"));
        game::setHostActivity(std::make_unique<vx::PageHost>());
        // The mediation runs with the kit that has no ads: the page shows none.
        static game::NoAdKit noAds;
        game::CommanBridge::installAdMediation(noAds);
        game::CommanBridge::getInstance();

        char* start = vx_page_start_screen();
        vx::startOptions().startScreen = start;
        std::free(start);
        char* languages = vx_page_languages();
        std::stringstream tags(languages);
        std::free(languages);
        for (std::string tag; std::getline(tags, tag, ',');) vx::startOptions().languages.push_back(tag);
        app_ = vx::createRegisteredApplication();
        if (!app_ || !app_->onStart()) {
            vx::logError("web", "the game could not start");
            return false;
        }
        web::fetchVoicesWhenNeeded();
        loop_ = std::make_unique<vx::BrowserLoop>(window_, *app_);
        loop_->start();
        levelsSeen_ = openedLevels(*store_);
        vx_page_started();
        return true;
    }

    // The page changed size or density: the canvas follows at the screen's pixels and the game is fitted
    // anew, as a fresh start at that size would be.
    void followPage() {
        if (!app_ || !window_.sdlWindow()) return;
        const int width = vx_page_width(), height = vx_page_height();
        const vx::Size now = vx::director().windowSize();
        if (int(now.width) != width || int(now.height) != height)
            SDL_SetWindowSize(window_.sdlWindow(), width, height);
        vx::director().setWindowSize({float(width), float(height)});
        app_->onScreenResized(float(width), float(height));
    }

    // The store's part in the page's writes.
    vx::BrowserStorageHooks storageHooks() {
        // The store's file alone holds every flushed write (a rollback journal, no log to fold in), so the
        // page copies it as it is; another copy's levels are taken in.
        return {[this](const std::string& folder) {
            if (!store_) return;
            adoptOpenedLevels(*store_, std::filesystem::path(folder) / kStoreFile);
            levelsSeen_ = openedLevels(*store_);
        }};
    }

  private:
    void afterFlush() {
        // The first unlock of a visit asks the browser not to drop the child's progress when space runs
        // short.
        if (levelsSeen_ >= 0 && !askedToPersist_ && openedLevels(*store_) > levelsSeen_) {
            askedToPersist_ = true;
            vx_page_persist();
        }
        vx::keepBrowserStorage();
    }

    vx::WindowBackend window_;
    vx::FileSystem files_;
    std::unique_ptr<vx::SettingsStore> store_;
    std::unique_ptr<vx::MixerAudio> audio_;
    vx::PageUrlOpener url_;
    vx::PageMessageBox box_;
    std::unique_ptr<vx::Application> app_;
    std::unique_ptr<vx::BrowserLoop> loop_;
    int levelsSeen_ = -1;  // levels open at start (or after taking another copy's); -1 before the game starts
    bool askedToPersist_ = false;
};

// The game lives as long as the page; the browser ends it by closing the page.
BrowserGame& theGame() {
    static BrowserGame* game = new BrowserGame;
    return *game;
}

}  // namespace

// The page's view of the running scene, as a script's dump writes it (vexlora.dump in page.js).
extern "C" EMSCRIPTEN_KEEPALIVE int vx_page_dump(const char* file) {
    return vx::writeSceneDump(file) ? 1 : 0;
}

// The page's size or its device pixel ratio changed (a resize, a rotation, a zoom).
extern "C" EMSCRIPTEN_KEEPALIVE void vx_page_resize() { theGame().followPage(); }

// What the screen keeps for itself at each edge (the page's env(safe-area-inset-*)), in CSS pixels; the
// game's window counts canvas pixels. Buttons of a running scene move clear of them at once.
extern "C" EMSCRIPTEN_KEEPALIVE void vx_page_safe_area(float left, float top, float right, float bottom) {
    const float ratio = float(vx_page_pixel_ratio());
    game::setSafeAreaInsets({left * ratio, top * ratio, right * ratio, bottom * ratio});
    theGame().followPage();
}

int main() {
    BrowserGame& game = theGame();
    vx::openBrowserStorage(kDataFolder, game.storageHooks(),
                           [](const std::string& problem) { theGame().start(problem); });
    return 0;
}
