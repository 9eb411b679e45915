#include "game/shell/vexlora_app.h"

#include <utility>

#include "engine/base/log.h"
#include "engine/director.h"
#include "engine/resources/texture_cache.h"
#include "engine/services/audio.h"
#include "engine/services/files.h"
#include "engine/services/services.h"
#include "engine/start_options.h"
#include "game/shell/globals.h"
#include "game/shell/language.h"
#include "game/shell/narration.h"
#include "game/shell/pictures.h"
#include "game/shell/screen_table.h"
#include "game/shell/store_keys.h"

namespace game {

namespace {

constexpr float kMusicVolumeOn = 0.1f;
constexpr float kEffectsVolumeOn = 0.5f;
constexpr float kEffectsVolumeForeground = 1.0f;
constexpr const char* kLevelInfoFile = "LevelInfo.plist";

std::unique_ptr<VexloraApp>& appSlot() {
    static std::unique_ptr<VexloraApp> slot;
    return slot;
}

// The splash screen, unless the program asked for another screen by name (--start).
std::string startScreen() {
    const std::string& asked = vx::startOptions().startScreen;
    return asked.empty() ? "SplashScreen" : asked;
}

vx::Audio& audio() { return *vx::services().audio; }

// Copies the level information file into the writable folder once; nothing reads the copy.
void copyLevelInfo() {
    vx::FileSystem& files = *vx::services().files;
    if (files.writableExists(kLevelInfoFile)) return;
    if (auto info = files.readAssetPlist(kLevelInfoFile))
        files.writeWritablePlist(kLevelInfoFile, *info.value);
}

}  // namespace

VexloraApp& vexloraInit() {
    vx::logDebug("main", "vexloraInit: creating the application object");
    appSlot() = std::make_unique<VexloraApp>();
    return *appSlot();
}

void VexloraApp::fitDisplay(float W, float H) {
    CurscreenSize = {W, H};
    designResolutionScale = 1136.0f / 640.0f;
    deviceResolutionScale = W / H;
    ViewResolutionSize = {1136, 640};
    GameLayerPositionX = GameLayerPositionY = 0;
    if (designResolutionScale >= deviceResolutionScale)
        ViewResolutionSize.height = 1136.0f / W * H;
    else
        ViewResolutionSize.width = 640.0f / H * W;

    screenSize = {1136, 640};
    vx::Director& d = vx::director();
    d.setWindowSize({W, H});
    if (designResolutionScale > deviceResolutionScale) {
        // Narrower than the design (4:3 tablets): the width fills the screen, the visible height grows.
        GameLayerPositionY = (ViewResolutionSize.height - 640) * 0.5f;
        d.setDesignResolution(screenSize, vx::FitPolicy::FixedWidth);
        ViewResolutionSize.width = 1136;
    } else {
        // As wide as the design or wider: the height fills the screen, the visible width grows.
        GameLayerPositionX = (ViewResolutionSize.width - 1136) * 0.5f;
        d.setDesignResolution(screenSize, vx::FitPolicy::FixedHeight);
        ViewResolutionSize.height = 640;
    }
}

void VexloraApp::onScreenResized(float width, float height) {
    fitDisplay(width, height);
    refitPlacements();
    pictures::refit();
}

bool VexloraApp::onStart() {
    const vx::Size window = vx::director().windowSize();
    fitDisplay(window.width, window.height);
    pictures::start();  // one texel per unit, or two where the fit needs them and the pack has them
    // After each scene change, unused pictures stay only while all pictures held fit in 100 MiB: the
    // screens every visit comes back to stay loaded, and texture memory stays well under 150 MiB.
    vx::director().setPurgeUnusedResources(true);
    vx::textures().setBudget(100u << 20);

    storeFloat(kKeyAdScaleRatio, 1.0f);
    if (!storedBool(kKeyFirstLaunch)) {
        storeBool(kKeyFirstLaunch, true);
        storeBool(kKeyMusicOn, true);
        storeBool(kKeySoundOn, true);
        storeBool(kKeyTapToPlace, false);
        storeInt(kKeyReviewCancel, 0);
        for (int level = 1; level <= kExperimentCount; ++level) storeInt(levelKey(level), 0);
    }
    storeInt(levelKey(1), 1);
    if (storedInt(kKeyReviewCancel) == 2) storeInt(kKeyReviewCancel, 0);

    copyLevelInfo();
    language::start(vx::startOptions().languages);

    isMusicOn = storedBool(kKeyMusicOn);
    storeBool(kKeyMusicOn, isMusicOn);
    audio().setMusicVolume(isMusicOn ? kMusicVolumeOn : 0.0f);

    isSoundOn = storedBool(kKeySoundOn);
    storeBool(kKeySoundOn, isSoundOn);
    audio().setEffectsVolume(isSoundOn ? kEffectsVolumeOn : 0.0f);

    isTapToPlace = storedBool(kKeyTapToPlace);

    auto first = createScreen(startScreen());
    if (!first) {
        vx::logError(
            "main", "unknown start screen " + vx::quotedInput(startScreen()) + ", opening the splash screen");
        first = createScreen("SplashScreen");
    }
    vx::director().runWithScene(first);
    return true;
}

void VexloraApp::onBackground() {
    narration::interrupt();
    vx::director().stopAnimation();
    audio().setMusicVolume(0);
    audio().setEffectsVolume(0);
}

void VexloraApp::onForeground() {
    vx::director().startAnimation();
    if (isMusicOn) audio().setMusicVolume(kMusicVolumeOn);
    if (isSoundOn) audio().setEffectsVolume(kEffectsVolumeForeground);
    narration::resume();  // the page the background cut off, from its start
}

void VexloraApp::setMusicStatus(float on) {
    isMusicOn = on != 0;
    storeBool(kKeyMusicOn, isMusicOn);
    audio().setMusicVolume(isMusicOn ? kMusicVolumeOn : 0.0f);
    // Music switched on in a game that started with it off has no track yet.
    if (isMusicOn && !audio().musicPlaying()) audio().playMusic(kMusicTrack, true);
}

void VexloraApp::setSoundStatus(float on) {
    isSoundOn = on != 0;
    storeBool(kKeySoundOn, isSoundOn);
    if (!isSoundOn) narration::stopAll();
    audio().setEffectsVolume(isSoundOn ? kEffectsVolumeOn : 0.0f);
}

}  // namespace game
