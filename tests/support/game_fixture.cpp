/*
 * Runs the game on the headless backend for one test at a time. SetUp builds the world in
 * dependency order: log sink, director, temporary folder, file and store services, host, ad
 * mediation, and then the game's own flags. start() hands control to the real start-up handler,
 * after which touches, keys and clock steps go through the shared director, just as play() sends
 * them from a script. Because the director, services, host and log sink are process-wide, TearDown
 * has to detach them from this fixture before its members die.
 */
#include "tests/support/game_fixture.h"

#include <cstdlib>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "engine/base/log.h"
#include "engine/base/main_thread.h"
#include "engine/resources/asset_source.h"
#include "engine/services/services.h"
#include "engine/start_options.h"
#include "game/bridge/CommanBridge.h"
#include "game/screens/GrownUpGate.h"
#include "game/shell/globals.h"
#include "game/shell/store_keys.h"
#include "game/shell/vexlora_app.h"
#include "platform/headless/script_runner.h"

namespace game::testing {

namespace {

// The ad mediation is a process-wide singleton that keeps its kit and host for good, so one kit serves
// every test and the host goes through the host front, which each test points at its own test host.
std::filesystem::path makeTempFolder() {
    // mkdtemp replaces the six X characters in place, so after the call `pattern` holds the name
    // of the folder that was created.
    std::string pattern = (std::filesystem::temp_directory_path() / "vexlora-game-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary folder");
    return pattern;
}

// Lives outside the fixture because the log sink is a plain function with no fixture to reach. The
// list is therefore shared by all tests of the process, and SetUp empties it.
std::vector<std::string>& screenErrors() {
    static std::vector<std::string> lines;
    return lines;
}

// Writes every line as usual and keeps the screen table's errors.
void keepScreenErrors(vx::LogLevel level, std::string_view tag, std::string_view message) {
    vx::logToStderr(level, tag, message);
    if (level == vx::LogLevel::Error && tag == "screens") screenErrors().emplace_back(message);
}

}  // namespace

// The exchange leaves an empty list behind, so a line taken by a test is not reported again by
// failOnScreenErrors() in TearDown.
std::vector<std::string> GameFixture::takeScreenErrors() { return std::exchange(screenErrors(), {}); }

void GameFixture::failOnScreenErrors() {
    for (const std::string& line : takeScreenErrors()) ADD_FAILURE() << "screen table: " << line;
}

TestAdKit& GameFixture::adKit() {
    static TestAdKit kit;
    return kit;
}

void GameFixture::SetUp() {
    screenErrors().clear();
    vx::setLogSink(keepScreenErrors);
    // The director outlives each test, so it is reset and the main-thread queue drained here as
    // well as in TearDown; work queued between tests then cannot run inside this one.
    vx::director().reset(1);
    vx::director().setWindowSize({1136, 640});
    vx::mainThreadQueue().drain();

    dataDir_ = makeTempFolder();
    files_.setAssetFolders({VX_ASSET_PACK_DIR});
    files_.setWritableFolder(dataDir_);
    vx::assetSource().setSearchPaths({VX_ASSET_PACK_DIR});
    store_ = std::make_unique<vx::SettingsStore>(dataDir_ / "settings.sqlite");

    vx::Services installed;
    installed.store = store_.get();
    installed.files = &files_;
    installed.audio = &audio;
    installed.url = &urls;
    installed.box = &box;
    // The services hold plain pointers to members of this fixture, so they are valid only until
    // TearDown puts an empty set in their place.
    vx::services() = installed;

    auto testHost = std::make_unique<TestHost>();
    // The raw pointer is taken before the move, since the host front owns the object from the next
    // line on.
    host = testHost.get();
    setHostActivity(std::move(testHost));
    setBridgeSettings(bridgeSettingsForTest());
    // A function-local static is initialised once per process, so only the first test to get here
    // installs the mediation, with the host and bridge settings already in place. The comma
    // operator gives the void call a value to store.
    static const bool mediationInstalled = (CommanBridge::installAdMediation(adKit()), true);
    (void)mediationInstalled;
    CommanBridge::getInstance()->forgetReviewOffer();  // also registers the host callbacks

    // These flags are globals of the game, so without this a test would start with whatever the
    // previous one left in them.
    isReviewRunning = false;
    isShareRunning = false;
    which_phase = 0;
    isTapToPlace = false;
    // The gate's minute runs on the virtual clock, from a wall-clock moment of the test's own.
    GrownUpGate::setClock([] { return 1.8e9 + vx::director().time(); });
}

void GameFixture::TearDown() {
    // The scene goes first, while the services, host and log sink it may use still exist. Draining
    // next runs what is still queued, so screen errors logged by either step are counted below.
    vx::director().reset(1);
    vx::mainThreadQueue().drain();
    failOnScreenErrors();
    vx::setLogSink(nullptr);
    GrownUpGate::setClock({});
    setHostActivity(nullptr);
    host = nullptr;
    vx::services() = vx::Services{};
    // The store lets go of its file before the folder holding it is removed.
    store_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(dataDir_, ignored);
}

void GameFixture::launchedBefore() {
    storeBool(kKeyFirstLaunch, true);
    storeBool(kKeyMusicOn, true);
    storeBool(kKeySoundOn, true);
    storeInt(kKeyReviewCancel, 0);
}

void GameFixture::start(const std::string& screen) {
    vx::startOptions().startScreen = screen;
    app_ = &vexloraInit();
    app_->onStart();
    // The start options are process-wide too, so the name is cleared once the handler has used it.
    vx::startOptions().startScreen.clear();
}

void GameFixture::resize(float width, float height) {
    ASSERT_NE(app_, nullptr) << "start() first";
    app_->onScreenResized(width, height);
}

Screen* GameFixture::runningScreen() const {
    vx::Scene* scene = vx::director().runningScene();
    if (!scene) return nullptr;
    // Only direct children of the scene are looked at, and the first that is a Screen wins.
    for (const auto& child : scene->children())
        if (auto* s = dynamic_cast<Screen*>(child.get())) return s;
    return nullptr;
}

std::string GameFixture::screenName() const {
    const Screen* s = runningScreen();
    return s ? s->className() : "";
}

vx::Vec2 GameFixture::toView(float x, float y) const {
    const Screen* s = runningScreen();
    // Falls back from the game layer to the screen itself; with no screen running, the point is
    // taken as world coordinates.
    const vx::Node* space = s ? (s->gameLayer ? s->gameLayer : static_cast<const vx::Node*>(s)) : nullptr;
    const vx::Vec2 world = space ? space->convertToWorldSpace({x, y}) : vx::Vec2{x, y};
    return vx::director().worldToView(world);
}

void GameFixture::down(float x, float y) { vx::director().touchBegan(0, toView(x, y)); }
void GameFixture::move(float x, float y) { vx::director().touchMoved(0, toView(x, y)); }
void GameFixture::up(float x, float y) { vx::director().touchEnded(0, toView(x, y)); }

void GameFixture::cancel(float x, float y) { vx::director().touchCancelled(0, toView(x, y)); }

void GameFixture::tap(float x, float y) {
    down(x, y);
    up(x, y);
}

void GameFixture::drag(vx::Vec2 from, vx::Vec2 to, int steps) {
    down(from.x, from.y);
    for (int i = 1; i <= steps; ++i) {
        vx::director().step();
        // With 10 steps from x = 100 to x = 200, the first move lands on 110 and the last, at t =
        // 1, on 200. With 0 steps the loop is skipped, leaving a press and a release.
        const float t = float(i) / float(steps);
        move(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t);
    }
    up(to.x, to.y);
}

void GameFixture::tapNode(const vx::Node& node) {
    const vx::Size size = node.contentSize();
    const vx::Vec2 world = node.convertToWorldSpace({size.width / 2, size.height / 2});
    const vx::Vec2 view = vx::director().worldToView(world);
    vx::director().touchBegan(0, view);
    vx::director().touchEnded(0, view);
}

void GameFixture::backKey() { vx::director().keyReleased(vx::kKeyBack); }

void GameFixture::wait(double seconds) { vx::director().advance(seconds); }

void GameFixture::play(const std::filesystem::path& file) {
    const vx::ScriptParseResult parsed = vx::loadScript(file);
    // A failed fatal assertion returns from play() only; the calling test carries on with its next
    // statement.
    ASSERT_TRUE(parsed) << parsed.error;
    using Kind = vx::ScriptCommand::Kind;
    for (const vx::ScriptCommand& c : parsed.script->commands) {
        switch (c.kind) {
            case Kind::Wait:
                for (std::int64_t i = 0; i < c.frames; ++i) vx::director().step();
                break;
            case Kind::Tap:
                scriptTap(c.from);
                break;
            case Kind::Down:
                scriptPress(c.from);
                break;
            case Kind::Move:
                scriptMove(c.from);
                break;
            case Kind::Up:
                scriptRelease(c.from);
                break;
            case Kind::Drag:
                scriptPress(c.from);
                for (std::int64_t i = 1; i <= c.frames; ++i) {
                    vx::director().step();
                    const float t = float(i) / float(c.frames);
                    scriptMove({c.from.x + (c.to.x - c.from.x) * t, c.from.y + (c.to.y - c.from.y) * t});
                }
                scriptRelease(c.to);
                break;
            case Kind::Key:
                vx::director().keyReleased(c.key);
                break;
            case Kind::Background:
                vexloraInit().onBackground();
                break;
            case Kind::Foreground:
                vexloraInit().onForeground();
                break;
            case Kind::Shot:
            case Kind::Dump:
                break;
        }
        scriptCommandDone();
    }
}

std::vector<double> GameFixture::startsOf(const std::string& file) const {
    std::vector<double> times;
    for (const vx::AudioCall& c : audio.calls())
        if (c.kind == vx::AudioCall::Kind::PlayEffect && c.file == file) times.push_back(c.at);
    return times;
}

std::vector<double> GameFixture::stopsOf(const std::string& file) const {
    std::vector<double> stops;
    for (const vx::AudioCall& start : audio.calls()) {
        if (start.kind != vx::AudioCall::Kind::PlayEffect || start.file != file) continue;
        double at = -1;
        for (const vx::AudioCall& c : audio.calls())
            if (c.kind == vx::AudioCall::Kind::StopEffect && c.id == start.id && c.at >= start.at) {
                at = c.at;
                break;
            }
        stops.push_back(at);
    }
    return stops;
}

}  // namespace game::testing
