#pragma once
// The game on the headless backend, for scene tests: a fresh director (window 1136 x 640, seeded random
// numbers), a real settings store in a temporary folder, the generated asset pack, recording audio, a
// scripted link opener, a recording message box and the test host. A test seeds the store, starts the
// game on the screen it wants through the real start-up handler, and then plays it: taps and drags in
// the game layer's design units, the back key, and the virtual clock.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/director.h"
#include "engine/services/files.h"
#include "engine/services/settings_store.h"
#include "game/bridge/settings.h"
#include "game/shell/screen.h"
#include "platform/headless/recording_audio.h"
#include "platform/headless/recording_message_box.h"
#include "platform/headless/scripted_url_opener.h"
#include "tests/support/test_ad_kit.h"
#include "tests/support/test_host.h"

namespace game {
class VexloraApp;
}

namespace game::testing {

class GameFixture : public ::testing::Test {
  protected:
    void SetUp() override;
    // The bridge settings the test runs with (read once per process by the ad mediation).
    virtual BridgeSettings bridgeSettingsForTest() const { return {}; }
    void TearDown() override;

    // Writes what an earlier launch leaves behind (launched before, both switches on), so that start()
    // keeps whatever the test stores next instead of writing the first-launch defaults.
    void launchedBefore();
    // Runs the start-up handler with `screen` (a name of the screen table) as the first scene.
    void start(const std::string& screen = "SplashScreen");
    // The host's surface changes to `width` x `height` pixels (a turned phone, a resized window).
    void resize(float width, float height);

    // --- the player ---
    // Points are in the game layer's design units (the screen layer's for a screen without one).
    void down(float x, float y);
    void move(float x, float y);
    void up(float x, float y);
    // The backend or the system takes the touch away.
    void cancel(float x, float y);
    void tap(float x, float y);
    void tap(vx::Vec2 p) { tap(p.x, p.y); }
    // Presses at `from`, moves to `to` in `steps` equal moves one frame apart, releases there.
    void drag(vx::Vec2 from, vx::Vec2 to, int steps = 10);
    // A tap on the middle of `node`, wherever it sits in the tree.
    void tapNode(const vx::Node& node);
    void backKey();
    // Advances the virtual clock by whole frames (seconds * 60, rounded).
    void wait(double seconds);
    // Plays a script file of the program's script language (docs/running.md) as the player, frame for
    // frame as the program would; screenshots and dumps are skipped. Fails the test on a parse error.
    void play(const std::filesystem::path& script);
    // The script's touches, one event each (a drag is a press, a move each frame and a release), and the
    // end of each command: a test may play them its own way.
    virtual void scriptPress(vx::Vec2 p) { down(p.x, p.y); }
    virtual void scriptMove(vx::Vec2 p) { move(p.x, p.y); }
    virtual void scriptRelease(vx::Vec2 p) { up(p.x, p.y); }
    virtual void scriptTap(vx::Vec2 p) { tap(p); }
    virtual void scriptCommandDone() {}

    // --- what the player and the store see ---
    // The screen the running scene holds, or null.
    Screen* runningScreen() const;
    template <class T>
    T* screen() const {
        return dynamic_cast<T*>(runningScreen());
    }
    // The class name of the running screen ("Level_Screen", "View_1", ...); "" when none runs.
    std::string screenName() const;
    vx::SettingsStore& store() { return *store_; }
    // The screen table's error lines ("unknown screen 'X'") since the last call, taken. Lines still there
    // when a test ends fail it, so a mistyped scene change cannot pass unnoticed.
    static std::vector<std::string> takeScreenErrors();
    // Fails the running test once per screen error line not taken.
    static void failOnScreenErrors();
    // Effects started since the last clearCalls(), by file name.
    std::vector<std::string> effects() const { return audio.effectFiles(); }
    // The game-clock times at which the effect `file` started, in order.
    std::vector<double> startsOf(const std::string& file) const;
    // When each start of `file` was stopped (by its id), in the order of the starts; -1 for one still
    // playing.
    std::vector<double> stopsOf(const std::string& file) const;

    vx::RecordingAudio audio;
    vx::ScriptedUrlOpener urls;
    vx::RecordingMessageBox box;
    TestHost* host = nullptr;  // owned by the host front (hostActivity())
    // The one ad kit of the process: the ad mediation keeps it for good, so its calls pile up across tests.
    static TestAdKit& adKit();

  private:
    vx::Vec2 toView(float x, float y) const;

    VexloraApp* app_ = nullptr;
    std::filesystem::path dataDir_;
    vx::FileSystem files_;
    std::unique_ptr<vx::SettingsStore> store_;
};

}  // namespace game::testing
