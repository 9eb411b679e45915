// vexlora in the browser: the game on a canvas of the page, its settings store in the browser's storage, its
// asset pack preloaded by the page under /assets. The page (index.html, page.js) provides the JavaScript host
// and starts this program once the pack is there; main() opens the storage and returns, and the game starts
// when the storage has loaded.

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
#include "platform/host/no_host.h"
#include "platform/sdl/mixer_audio.h"
#include "platform/sdl/window_backend.h"
#include "platform/web/browser_loop.h"
#include "platform/web/browser_storage.h"
#include "platform/web/page_host.h"

// clang-format off
// The game's window: the page's size turned to landscape (a phone held upright still starts the game in
// landscape; the page asks for the device to be turned).
EM_JS(int, vx_page_width, (), { return Math.max(window.innerWidth, window.innerHeight, 1); });
EM_JS(int, vx_page_height, (), { return Math.max(Math.min(window.innerWidth, window.innerHeight), 1); });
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
        const int width = vx_page_width(), height = vx_page_height();
        std::string problem;
        if (!window_.open(width, height, "vexlora", problem)) {
            vx::logError("web", "no canvas to draw on: " + problem);
            return false;
        }
        vx::director().reset(1);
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
        loop_ = std::make_unique<vx::BrowserLoop>(window_, *app_);
        loop_->start();
        vx_page_started();
        return true;
    }

  private:
    vx::WindowBackend window_;
    vx::FileSystem files_;
    std::unique_ptr<vx::SettingsStore> store_;
    std::unique_ptr<vx::MixerAudio> audio_;
    vx::PageUrlOpener url_;
    vx::PageMessageBox box_;
    std::unique_ptr<vx::Application> app_;
    std::unique_ptr<vx::BrowserLoop> loop_;
};

}  // namespace

// The page's view of the running scene, as a script's dump writes it (vexlora.dump in page.js).
extern "C" EMSCRIPTEN_KEEPALIVE int vx_page_dump(const char* file) {
    return vx::writeSceneDump(file) ? 1 : 0;
}

int main() {
    // The game lives as long as the page; the browser ends it by closing the page.
    static BrowserGame* game = new BrowserGame;
    vx::openBrowserStorage(kDataFolder, [](const std::string& problem) { game->start(problem); });
    return 0;
}
