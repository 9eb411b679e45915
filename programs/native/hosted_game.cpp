#include "programs/native/hosted_game.h"

#include <cstring>
#include <utility>

#include "game/bridge/CommanBridge.h"
#include "game/bridge/settings.h"
#include "engine/app_registry.h"
#include "engine/base/log.h"
#include "engine/director.h"
#include "engine/events/events.h"
#include "engine/render/draw_list.h"
#include "engine/render/software_renderer.h"
#include "engine/resources/asset_source.h"
#include "engine/services/files.h"
#include "engine/services/http_client.h"
#include "engine/services/services.h"
#include "engine/services/settings_store.h"
#include "platform/desktop/desktop_ad_kit.h"
#include "platform/headless/recording_audio.h"
#include "platform/headless/recording_message_box.h"
#include "platform/headless/scripted_url_opener.h"

namespace vx {
namespace {

constexpr const char* kTag = "native";
constexpr const char* kSettingsFile = "vexlora.ini";
constexpr const char* kStoreFile = "settings.sqlite";

bool gameRunning = false;

// The ad mediation keeps its kit for the life of the process, so the kit does too. No ad plug-in kit is
// part of this build: the stand-in has no placements, every AdMob and Unity Ads request fails to load and
// the mediation moves on to the host's networks.
game::AdKit& adKit() {
    static game::DesktopAdKit kit;
    return kit;
}

}  // namespace

// What the game uses while it runs, in the order it is made; destroyed in reverse.
struct HostedGame::Parts {
    FileSystem files;
    std::unique_ptr<SettingsStore> store;
    // No sound or link backend is part of this build yet: sounds are kept silent, links do not open
    // (the review flow then leaves the popup up), message boxes answer no.
    RecordingAudio audio;
    ScriptedUrlOpener links;
    RecordingMessageBox box;
    HttpClient http;
    std::unique_ptr<Application> app;
    Image frame;
};

std::unique_ptr<HostedGame> HostedGame::create(const HostedGameSetup& setup,
                                               std::unique_ptr<game::HostActivity> host) {
    if (gameRunning) {
        logError(kTag, "create: a game is already running; destroy it first");
        return nullptr;
    }
    if (setup.widthPx < 1 || setup.heightPx < 1 || setup.widthPx > 16384 || setup.heightPx > 16384) {
        logError(kTag, "create: the screen size " + std::to_string(setup.widthPx) + "x" +
                           std::to_string(setup.heightPx) + " is not a size in pixels");
        return nullptr;
    }
    std::error_code ec;
    if (!std::filesystem::is_directory(setup.assetFolder, ec)) {
        logError(kTag, "create: no asset folder at '" + setup.assetFolder.string() + "'");
        return nullptr;
    }
    std::filesystem::create_directories(setup.writableFolder, ec);
    if (setup.writableFolder.empty() || !std::filesystem::is_directory(setup.writableFolder, ec)) {
        logError(kTag, "create: cannot use the writable folder '" + setup.writableFolder.string() + "'");
        return nullptr;
    }

    auto parts = std::make_unique<Parts>();
    director().reset(setup.seed);
    director().setWindowSize({float(setup.widthPx), float(setup.heightPx)});
    parts->files.setAssetFolders({setup.assetFolder});
    parts->files.setWritableFolder(setup.writableFolder);
    assetSource().setSearchPaths({setup.assetFolder});
    parts->store = std::make_unique<SettingsStore>(setup.writableFolder / kStoreFile);
    parts->links.setDefaultAnswer(false);
    director().addFrameHook([http = &parts->http] { http->deliverCompleted(); });
    services() =
        Services{parts->store.get(), &parts->files, &parts->audio, &parts->http, &parts->links, &parts->box};

    // The bridge's settings before the callbacks are registered: from then on the host may ask for the SDK
    // key from its own threads at any time, so a later game of the process keeps the settings read first.
    static const bool settingsRead = [&] {
        game::setBridgeSettings(game::BridgeSettings::load(setup.assetFolder / kSettingsFile));
        return true;
    }();
    (void)settingsRead;
    game::setHostActivity(std::move(host));
    static const bool mediationInstalled = (game::CommanBridge::installAdMediation(adKit()), true);
    (void)mediationInstalled;
    game::CommanBridge::getInstance();  // registers the host's callbacks

    parts->app = createRegisteredApplication();
    if (!parts->app || !parts->app->onStart()) {
        logError(kTag, "create: the game could not start");
        services() = Services{};
        game::setHostActivity(nullptr);
        director().reset(setup.seed);
        return nullptr;
    }
    gameRunning = true;
    return std::unique_ptr<HostedGame>(new HostedGame(std::move(parts), setup.widthPx, setup.heightPx));
}

HostedGame::HostedGame(std::unique_ptr<Parts> parts, int width, int height)
    : parts_(std::move(parts)), width_(width), height_(height) {}

HostedGame::~HostedGame() {
    // The game goes first, then what it used.
    parts_->app.reset();
    director().reset(1);
    services() = Services{};
    game::setHostActivity(nullptr);
    parts_.reset();
    gameRunning = false;
}

void HostedGame::step() { director().step(); }

void HostedGame::touch(TouchPhase phase, int id, float x, float y) {
    const Vec2 at{x, y};
    switch (phase) {
        case TouchPhase::Down: director().touchBegan(id, at); break;
        case TouchPhase::Move: director().touchMoved(id, at); break;
        case TouchPhase::Up: director().touchEnded(id, at); break;
        case TouchPhase::Cancel: director().touchCancelled(id, at); break;
    }
}

void HostedGame::backKey() { director().keyReleased(kKeyBack); }

void HostedGame::pause() {
    if (paused_) return;
    paused_ = true;
    parts_->app->onBackground();
}

void HostedGame::resume() {
    if (!paused_) return;
    paused_ = false;
    parts_->app->onForeground();
}

bool HostedGame::readPixels(std::uint8_t* rgba, std::size_t bytes) {
    const std::size_t needed = std::size_t(width_) * std::size_t(height_) * 4;
    if (!rgba || bytes < needed) {
        logError(kTag, "readPixels: the buffer holds " + std::to_string(bytes) + " bytes, the frame needs " +
                           std::to_string(needed));
        return false;
    }
    DrawList list;
    director().buildDrawList(list);
    renderDrawList(list, parts_->frame);
    if (parts_->frame.width != width_ || parts_->frame.height != height_) {
        logError(kTag, "readPixels: the frame is not the screen's size");
        return false;
    }
    std::memcpy(rgba, parts_->frame.rgba.data(), needed);
    return true;
}

}  // namespace vx
