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
#include "engine/resources/picture_decoder.h"
#include "engine/scene/node_dump.h"
#include "engine/services/files.h"
#include "engine/services/services.h"
#include "engine/services/settings_store.h"
#include "engine/start_options.h"
#include "game/bridge/CommanBridge.h"
#include "game/bridge/settings.h"
#include "game/shell/globals.h"
#include "platform/host/no_host.h"
#include "platform/sdl/mixer_audio.h"
#include "platform/sdl/window_backend.h"
#include "platform/web/browser_loop.h"
#include "platform/web/browser_pictures.h"
#include "platform/web/browser_storage.h"
#include "platform/web/device_pixels.h"
#include "platform/web/page_host.h"
#include "voices.h"

// clang-format off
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
// clang-format on

namespace {

constexpr const char* kAssets = "/assets";
constexpr const char* kDataFolder = "/data";

class BrowserGame {
  public:
    bool start(const std::string& storageProblem) {
        if (!storageProblem.empty())
            vx::logError("storage", "the browser's storage cannot be opened (" + storageProblem +
                                        "); the progress lasts for this visit only");
        const vx::PagePixels pixels = vx::pagePixels();
        const int width = pixels.width, height = pixels.height;
        std::string problem;
        if (!window_.open(width, height, "vexlora", problem)) {
            vx::logError("web", "no canvas to draw on: " + problem);
            return false;
        }
        vx::director().reset(1);
        // The browser decodes the pictures off the main thread where the page can.
        if (vx::BrowserPictures::available()) vx::pictureDecoder().setOutsideDecoder(&pictures_);
        vx::director().setWindowSize({float(width), float(height)});

        files_.setAssetFolders({kAssets});
        files_.setWritableFolder(kDataFolder);
        vx::assetSource().setSearchPaths({kAssets});
        store_ = std::make_unique<vx::SettingsStore>(files_.writableFolder() / "settings.sqlite");
        store_->setAfterFlush(vx::keepBrowserStorage);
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
        vx_page_started();
        return true;
    }

    // The page changed size or density: the canvas follows at the screen's pixels and the game is fitted
    // anew, as a fresh start at that size would be.
    void followPage() {
        const vx::PagePixels pixels = vx::pagePixels();
        if (!app_ || !window_.sdlWindow()) return;
        const vx::Size now = vx::director().windowSize();
        if (int(now.width) != pixels.width || int(now.height) != pixels.height)
            SDL_SetWindowSize(window_.sdlWindow(), pixels.width, pixels.height);
        vx::director().setWindowSize({float(pixels.width), float(pixels.height)});
        app_->onScreenResized(float(pixels.width), float(pixels.height));
    }

  private:
    vx::WindowBackend window_;
    vx::FileSystem files_;
    std::unique_ptr<vx::SettingsStore> store_;
    std::unique_ptr<vx::MixerAudio> audio_;
    vx::PageUrlOpener url_;
    vx::PageMessageBox box_;
    vx::BrowserPictures pictures_;
    std::unique_ptr<vx::Application> app_;
    std::unique_ptr<vx::BrowserLoop> loop_;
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
    const float ratio = vx::pagePixels().perCssPixel;
    game::setSafeAreaInsets({left * ratio, top * ratio, right * ratio, bottom * ratio});
    theGame().followPage();
}

int main() {
    vx::openBrowserStorage(kDataFolder, [](const std::string& problem) { theGame().start(problem); });
    return 0;
}
