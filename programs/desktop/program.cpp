#include "programs/desktop/program.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <system_error>
#include <thread>

#include "engine/app_registry.h"
#include "engine/base/log.h"
#include "engine/director.h"
#include "engine/resources/asset_source.h"
#include "engine/scene/node_dump.h"
#include "engine/services/audio.h"
#include "engine/services/files.h"
#include "engine/services/http_client.h"
#include "engine/services/message_box.h"
#include "engine/services/services.h"
#include "engine/services/settings_store.h"
#include "engine/services/url_opener.h"
#include "engine/start_options.h"
#include "game/bridge/CommanBridge.h"
#include "game/bridge/settings.h"
#include "game/shell/language.h"
#include "platform/desktop/desktop_ad_kit.h"
#include "platform/desktop/desktop_host.h"
#include "platform/headless/headless_backend.h"
#include "platform/headless/recording_audio.h"
#include "platform/headless/recording_message_box.h"
#include "platform/headless/scripted_url_opener.h"
#include "platform/sdl/mixer_audio.h"
#include "platform/sdl/sdl_message_box.h"
#include "platform/sdl/sdl_url_opener.h"
#include "platform/sdl/window_backend.h"

namespace vx {
namespace {

constexpr const char* kSettingsFile = "settings.sqlite";
// The bridge's settings ship with the assets.
constexpr const char* kBridgeSettingsFile = "vexlora.ini";

void printError(const std::string& message) { std::fprintf(stderr, "vexlora: %s\n", message.c_str()); }

// The script's view of the window: input and lifecycle go to the running game, pictures come from the
// window's own renderer.
class WindowScriptTarget final : public ScriptTarget {
  public:
    WindowScriptTarget(WindowBackend& window, Application& app) : window_(window), app_(app) {}
    InputSink& input() override { return director(); }
    void background() override { window_.setBackground(app_, true); }
    void foreground() override { window_.setBackground(app_, false); }
    bool screenshot(const std::filesystem::path& file) override { return window_.screenshot(file); }
    bool dump(const std::filesystem::path& file) override { return writeSceneDump(file); }

  private:
    WindowBackend& window_;
    Application& app_;
};

}  // namespace

std::filesystem::path chooseAssetFolder(const std::filesystem::path& given) {
    if (!given.empty()) return given;
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return "assets";
    const auto folder = exe.parent_path();
    for (const char* relative : {VX_INSTALLED_ASSET_DIR, VX_BUILD_ASSET_DIR}) {
        const auto candidate = (folder / relative).lexically_normal();
        if (std::filesystem::is_directory(candidate, ec)) return candidate;
    }
    return folder / "assets";
}

std::filesystem::path chooseSettingsFile(const std::filesystem::path& assetFolder) {
    const char* chosen = std::getenv("VEXLORA_CONFIG");
    return chosen && *chosen ? std::filesystem::path(chosen) : assetFolder / kBridgeSettingsFile;
}

Program::Program(ProgramOptions options) : options_(std::move(options)) {}

Program::~Program() { shutDown(); }

int Program::run() {
    if (!readScript() || !findAssets()) return 1;
    if (!options_.headless && !openWindow()) return 1;
    if (!options_.trace.empty() && !trace_.open(options_.trace)) {
        printError("cannot create the trace file " + quotedInput(options_.trace.string(), 200));
        return 1;
    }
    // The trace is in place before anything of the game runs, so it holds the start-up's own events.
    director().reset(options_.seed);
    traceSceneHandOvers();
    director().setWindowSize({float(options_.width), float(options_.height)});
    installServices();
    if (!startApplication()) return 1;
    return options_.headless ? runHeadless() : runWindow();
}

bool Program::readScript() {
    if (options_.script.empty()) return true;
    auto parsed = loadScript(options_.script);
    if (!parsed) {
        printError(parsed.error);
        return false;
    }
    script_ = std::move(*parsed.script);
    return true;
}

// A folder that is missing or holds nothing is no pack at all: one line instead of a line for every
// picture. A pack that lacks a few files still runs, each missing one named once.
bool Program::findAssets() {
    assets_ = chooseAssetFolder(options_.assets);
    const std::string named = "the asset folder " + quotedInput(assets_.string(), 200);
    std::error_code ec;
    if (!std::filesystem::is_directory(assets_, ec)) {
        printError(named + (std::filesystem::exists(assets_, ec) ? " is not a folder" : " does not exist"));
        return false;
    }
    const bool empty = std::filesystem::is_empty(assets_, ec);
    if (empty || ec) {
        printError(named + (ec ? " cannot be read" : " is empty"));
        return false;
    }
    return true;
}

bool Program::openWindow() {
    window_ = std::make_unique<WindowBackend>();
    std::string problem;
    if (window_->open(options_.width, options_.height, "vexlora", problem)) return true;
    printError("no display available (" + problem +
               "); run with --headless to play a script without a window");
    window_.reset();
    return false;
}

void Program::installServices() {
    const std::filesystem::path& assets = assets_;
    files_ = std::make_unique<FileSystem>();
    files_->setAssetFolders({assets});
    if (!options_.dataDir.empty()) files_->setWritableFolder(options_.dataDir);
    assetSource().setSearchPaths({assets});

    store_ = std::make_unique<SettingsStore>(files_->writableFolder() / kSettingsFile);
    http_ = std::make_unique<HttpClient>();
    if (options_.headless) {
        // No devices and no desktop: sounds are recorded, links "open", boxes answer no.
        audio_ = std::make_unique<RecordingAudio>();
        url_ = std::make_unique<ScriptedUrlOpener>();
        box_ = std::make_unique<RecordingMessageBox>();
        // On the virtual clock a reply lands in the frame after its request, however long the network
        // takes (at most the client's time-outs), so a headless run and its trace are reproducible.
        director().addFrameHook([http = http_.get()] {
            http->deliverCompleted();
            while (!http->idle()) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                http->deliverCompleted();
            }
        });
    } else {
        audio_ = std::make_unique<MixerAudio>(*files_);
        url_ = std::make_unique<SdlUrlOpener>();
        auto box = std::make_unique<SdlMessageBox>();
        box->setParent(window_->sdlWindow());
        box_ = std::move(box);
        director().addFrameHook([http = http_.get()] { http->deliverCompleted(); });
    }
    services() = Services{store_.get(), files_.get(), audio_.get(), http_.get(), url_.get(), box_.get()};
    connectBridge(chooseSettingsFile(assets));
}

// The game's bridge: its settings, the desktop host (exit question, network state) and the desktop ad kit,
// all in place before the splash screen asks for them.
void Program::connectBridge(const std::filesystem::path& config) {
    game::setBridgeSettings(game::BridgeSettings::load(config));
    game::setHostActivity(std::make_unique<DesktopHost>(*box_, [] { requestQuit(); }));
    adKit_ = std::make_unique<game::DesktopAdKit>(game::DesktopAdKitConfig::load(config));
    game::CommanBridge::installAdMediation(*adKit_);
    game::CommanBridge::getInstance();
}

bool Program::startApplication() {
    startOptions().startScreen = options_.startScreen;
    startOptions().headless = options_.headless;
    startOptions().pictureDensity = options_.pictureDensity;
    startOptions().languages = game::language::fromEnvironment(std::getenv);
    app_ = createRegisteredApplication();
    if (!app_) {
        printError("no application is registered to run");
        return false;
    }
    if (!app_->onStart()) {
        printError("the application could not start");
        return false;
    }
    return true;
}

int Program::runHeadless() {
    HeadlessBackend backend(*app_);
    ScriptRunner runner(std::move(*script_), backend);
    if (backend.run(runner)) return 0;
    printError(runner.error());
    return 1;
}

int Program::runWindow() {
    if (!script_) {
        window_->run(*app_);
        return 0;
    }
    WindowScriptTarget target(*window_, *app_);
    ScriptRunner runner(std::move(*script_), target);
    window_->run(*app_, [&runner] { return runner.beforeFrame(); });
    if (!runner.error().empty()) {
        printError(runner.error());
        return 1;
    }
    return 0;
}

void Program::shutDown() {
    // The game goes first, then what it used; the trace closes last.
    app_.reset();
    director().reset(options_.seed);
    services() = Services{};
    game::setHostActivity(nullptr);  // the desktop host asks its questions through box_
    box_.reset();
    url_.reset();
    http_.reset();
    audio_.reset();
    store_.reset();
    files_.reset();
    window_.reset();
}

}  // namespace vx
