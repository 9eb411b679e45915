#include "programs/native/hosted_game.h"

#include <cstring>
#include <utility>

#include "engine/app_registry.h"
#include "engine/base/log.h"
#include "engine/director.h"
#include "engine/render/cpu_compositor.h"
#include "engine/render/draw_list.h"
#include "engine/resources/asset_source.h"
#include "engine/services/files.h"
#include "engine/services/services.h"
#include "engine/services/settings_store.h"
#include "engine/start_options.h"
#include "game/bridge/CommanBridge.h"
#include "game/bridge/settings.h"
#include "platform/desktop/desktop_ad_kit.h"
#include "platform/gles/gles_renderer.h"
#include "platform/headless/recording_message_box.h"
#include "platform/host/host_input.h"
#include "platform/zip/zip_assets.h"

namespace vx {
namespace {

constexpr const char* kTag = "native";
constexpr const char* kSettingsFile = "vexlora.ini";
constexpr const char* kStoreFile = "settings.sqlite";
// Where an app package keeps its assets.
constexpr const char* kPackageAssetFolder = "assets/";
constexpr int kLargestSide = 16384;

bool isScreenSize(int width, int height) {
    return width >= 1 && height >= 1 && width <= kLargestSide && height <= kLargestSide;
}

bool gameRunning = false;

// The ad mediation keeps its kit for the life of the process, so the kit does too. No ad plug-in kit is
// part of this build: the stand-in has no placements, every AdMob and Unity Ads request fails to load and
// the mediation moves on to the host's networks.
game::AdKit& adKit() {
    static game::DesktopAdKit kit;
    return kit;
}

// The settings file from the pack; empty settings (each at its default, after one line) without one.
game::BridgeSettings readSettings(const FileSystem& files) {
    const std::optional<std::string> text = files.readAsset(kSettingsFile);
    return game::BridgeSettings::parse(text.value_or(""), kSettingsFile);
}

}  // namespace

// What the game uses while it runs, in the order it is made; destroyed in reverse.
struct HostedGame::Parts {
    std::unique_ptr<ZipAssets> package;  // when the pack is a zip
    FileSystem files;
    std::unique_ptr<SettingsStore> store;
    std::shared_ptr<PcmMixer> audio = std::make_shared<PcmMixer>();
    std::unique_ptr<UrlOpener> links;
    // Message boxes are recorded, not shown; questions are answered no.
    RecordingMessageBox box;
    std::unique_ptr<HttpService> http;
    std::unique_ptr<Application> app;
    // The software frame: drawn again only where it changed, as the window without a GPU draws it.
    CpuCompositor frame;
    // The GPU path, while the host has a surface attached.
    std::unique_ptr<EglSurface> surface;
    std::unique_ptr<GlesRenderer> gpu;

    ~Parts() {
        // GL objects go while their context is current.
        if (gpu && surface && surface->makeCurrent()) gpu->destroy();
    }
};

std::unique_ptr<HostedGame> HostedGame::create(const HostedGameSetup& setup,
                                               std::unique_ptr<game::HostActivity> host,
                                               std::unique_ptr<UrlOpener> links,
                                               std::unique_ptr<HttpService> http) {
    if (gameRunning) {
        logError(kTag, "create: a game is already running; destroy it first");
        return nullptr;
    }
    if (!isScreenSize(setup.widthPx, setup.heightPx)) {
        logError(kTag, "create: the screen size " + std::to_string(setup.widthPx) + "x" +
                           std::to_string(setup.heightPx) + " is not a size in pixels");
        return nullptr;
    }
    auto parts = std::make_unique<Parts>();
    std::error_code ec;
    if (ZipAssets::looksLikeZip(setup.assetPack)) {
        std::string error;
        parts->package = ZipAssets::open(setup.assetPack, kPackageAssetFolder, error);
        if (!parts->package) {
            logError(kTag, "create: cannot read the package '" + setup.assetPack.string() + "': " + error);
            return nullptr;
        }
    } else if (!std::filesystem::is_directory(setup.assetPack, ec)) {
        logError(kTag, "create: no asset folder or package at '" + setup.assetPack.string() + "'");
        return nullptr;
    } else if (std::filesystem::is_empty(setup.assetPack, ec) || ec) {
        logError(kTag, "create: the asset folder '" + setup.assetPack.string() + "' is empty");
        return nullptr;
    }
    std::filesystem::create_directories(setup.writableFolder, ec);
    if (setup.writableFolder.empty() || !std::filesystem::is_directory(setup.writableFolder, ec)) {
        logError(kTag, "create: cannot use the writable folder '" + setup.writableFolder.string() + "'");
        return nullptr;
    }

    director().reset(setup.seed);
    director().setWindowSize({float(setup.widthPx), float(setup.heightPx)});
    if (parts->package) {
        parts->files.setAssetArchive(parts->package.get());
        assetSource().setArchive(parts->package.get());
    } else {
        parts->files.setAssetFolders({setup.assetPack});
        assetSource().setSearchPaths({setup.assetPack});
    }
    parts->files.setWritableFolder(setup.writableFolder);
    parts->store = std::make_unique<SettingsStore>(setup.writableFolder / kStoreFile);
    parts->links = std::move(links);
    parts->http = std::move(http);
    if (parts->http) director().addFrameHook([http = parts->http.get()] { http->deliverCompleted(); });
    services() = Services{parts->store.get(), &parts->files,      parts->audio.get(),
                          parts->http.get(),  parts->links.get(), &parts->box};

    // The bridge's settings before the callbacks are registered: from then on the host may ask for the SDK
    // key from its own threads at any time, so a later game of the process keeps the settings read first.
    static const bool settingsRead = [&] {
        game::setBridgeSettings(readSettings(parts->files));
        return true;
    }();
    (void)settingsRead;
    game::setHostActivity(std::move(host));
    static const bool mediationInstalled = (game::CommanBridge::installAdMediation(adKit()), true);
    (void)mediationInstalled;
    game::CommanBridge::getInstance();  // registers the host's callbacks

    startOptions().languages = setup.languages;
    parts->app = createRegisteredApplication();
    if (!parts->app || !parts->app->onStart()) {
        logError(kTag, "create: the game could not start");
        services() = Services{};
        game::setHostActivity(nullptr);
        director().reset(setup.seed);
        assetSource().setSearchPaths({});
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
    assetSource().setSearchPaths({});
    parts_.reset();
    gameRunning = false;
}

void HostedGame::step() {
    // Touches from the host's other threads act as if they had come between the frames, as on its own
    // thread; paused, they wait like the callbacks.
    if (!paused_) game::HostInput::deliverWaiting();
    director().step();
}

bool HostedGame::resize(int width, int height) {
    if (!isScreenSize(width, height)) {
        logError(kTag, "resize: the screen size " + std::to_string(width) + "x" + std::to_string(height) +
                           " is not a size in pixels; the game keeps " + std::to_string(width_) + "x" +
                           std::to_string(height_));
        return false;
    }
    if (width == width_ && height == height_) return true;
    width_ = width;
    height_ = height;
    director().setWindowSize({float(width), float(height)});
    parts_->app->onScreenResized(float(width), float(height));
    return true;
}

void HostedGame::pause() {
    if (paused_) return;
    paused_ = true;
    parts_->app->onBackground();
    parts_->audio->setPaused(true);
}

void HostedGame::resume() {
    if (!paused_) return;
    paused_ = false;
    parts_->audio->setPaused(false);
    parts_->app->onForeground();
}

std::shared_ptr<PcmMixer> HostedGame::mixer() const { return parts_->audio; }

bool HostedGame::readPixels(std::uint8_t* rgba, std::size_t bytes) {
    const std::size_t needed = std::size_t(width_) * std::size_t(height_) * 4;
    if (!rgba || bytes < needed) {
        logError(kTag, "readPixels: the buffer holds " + std::to_string(bytes) + " bytes, the frame needs " +
                           std::to_string(needed));
        return false;
    }
    DrawList list;
    director().buildDrawList(list);
    parts_->frame.compose(list, 1);
    const Image& frame = parts_->frame.frame();
    if (frame.width != width_ || frame.height != height_) {
        logError(kTag, "readPixels: the frame is not the screen's size");
        return false;
    }
    std::memcpy(rgba, frame.rgba.data(), needed);
    return true;
}

bool HostedGame::attachSurface(std::unique_ptr<EglSurface> surface) {
    detachSurface();
    auto gpu = std::make_unique<GlesRenderer>();
    std::string error;
    if (!surface || !surface->makeCurrent() || !gpu->create(error)) {
        logError(kTag, "attachSurface: OpenGL ES cannot draw on the surface" +
                           (error.empty() ? std::string() : ": " + error) + "; frames stay in software");
        return false;
    }
    parts_->surface = std::move(surface);
    parts_->gpu = std::move(gpu);
    return true;
}

bool HostedGame::hasSurface() const { return parts_->surface != nullptr; }

void HostedGame::detachSurface() {
    if (!parts_->surface) return;
    if (parts_->surface->makeCurrent()) parts_->gpu->destroy();
    parts_->gpu.reset();
    parts_->surface.reset();
}

bool HostedGame::drawOnSurface(std::uint8_t* rgba, std::size_t bytes) {
    const std::size_t needed = std::size_t(width_) * std::size_t(height_) * 4;
    if (!parts_->surface || !parts_->surface->makeCurrent()) {
        logError(kTag, "drawOnSurface: no surface is attached; attach one first");
        return false;
    }
    if (rgba && bytes < needed) {
        logError(kTag, "drawOnSurface: the buffer holds " + std::to_string(bytes) +
                           " bytes, the frame needs " + std::to_string(needed));
        return false;
    }
    DrawList list;
    director().buildDrawList(list);
    parts_->gpu->draw(list);
    if (rgba) {
        parts_->gpu->readPixels(width_, height_, rgba);
    } else {
        parts_->surface->present();
    }
    return true;
}

}  // namespace vx
