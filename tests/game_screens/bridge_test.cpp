// The host's native callbacks as they arrive from the host (on any thread, acting on the main thread),
// and the exit dialog.

#include <string>

#include "game/bridge/CommanBridge.h"
#include "game/shell/globals.h"
#include "platform/host/host_callbacks.h"
#include "tests/support/game_fixture.h"

namespace game::testing {
namespace {

class BridgeTest : public GameFixture {};

// The two volumes are what a case expects at the end: a switch that is off stays at 0, while one
// that is on returns to 0.1 for music or 1 for effects.
struct VolumeCase {
    const char* name;
    bool music, sound;
    float musicVolume, effectsVolume;  // after volumeOff then volumeOn
};

class BridgeVolumeTest : public BridgeTest, public ::testing::WithParamInterface<VolumeCase> {};

TEST_P(BridgeVolumeTest, VolumeOffSilencesAndVolumeOnRestoresOnlyTheSwitchesThatAreOn) {
    // The switches are stored before the screen starts, so both its start and the later volumeOn
    // work from this case's values.
    launchedBefore();
    store().setBool("isMusicOn", GetParam().music);
    store().setBool("isSoundOn", GetParam().sound);
    start("Level_Screen");

    HostCallbackDispatcher::volumeOff();
    wait(1.0 / 60);
    EXPECT_EQ(audio.musicVolume(), 0);
    EXPECT_EQ(audio.effectsVolume(), 0);

    // The music check straight after this call still sees the 0 left by volumeOff. It proves the
    // delay only where music is on, since MusicOff expects 0 in the end too.
    HostCallbackDispatcher::volumeOn();
    EXPECT_EQ(audio.musicVolume(), 0) << "acts only on the main thread's next frame";
    wait(1.0 / 60);
    EXPECT_FLOAT_EQ(audio.musicVolume(), GetParam().musicVolume);
    EXPECT_FLOAT_EQ(audio.effectsVolume(), GetParam().effectsVolume);
}

// The last argument turns each case's name into the test's suffix, so names must be unique and
// hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Switches, BridgeVolumeTest,
                         ::testing::Values(VolumeCase{"BothOn", true, true, 0.1f, 1.0f},
                                           VolumeCase{"MusicOff", false, true, 0.0f, 1.0f},
                                           VolumeCase{"SoundOff", true, false, 0.1f, 0.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BridgeTest, ShareCallbackClearsTheFlagAndTheGettersAnswerFromTheSettings) {
    BridgeSettings settings;
    settings.appLovinSdkKey = std::string(86, 'k');
    settings.startAppAppId = "123456789";
    setBridgeSettings(settings);
    start("Level_Screen");

    // Raised by hand, so that finding it false a frame later shows the callback lowered it.
    isShareRunning = true;
    HostCallbackDispatcher::saveShareCallback();
    wait(1.0 / 60);
    EXPECT_FALSE(isShareRunning);
    EXPECT_EQ(HostCallbackDispatcher::initScaleVal(), settings.appLovinSdkKey);
    EXPECT_EQ(HostCallbackDispatcher::initStartApp(), "123456789");
}

TEST_F(BridgeTest, WithoutAHostCallsAreSkippedAndAnswerFalse) {
    // The host is detached before the fixture's own pointer is cleared, so the calls below run
    // with none connected.
    setHostActivity(nullptr);
    host = nullptr;
    EXPECT_FALSE(hostActivity().isConnected());
    hostActivity().showExitPop();  // skipped, no crash
    CommanBridge::getInstance()->showReviewPopUp();
    EXPECT_FALSE(isReviewRunning);
}

}  // namespace
}  // namespace game::testing
