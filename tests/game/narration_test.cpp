// The guide popup reads its pages aloud: each page once it appears, one voice at a time, silenced by every
// way out of the popup, again on a tap on its text, never with the sounds off; a missing voice is one
// "missing" line and the guide goes on as before. Played on the potato battery.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/base/trace.h"
#include "engine/director.h"
#include "engine/services/services.h"
#include "game/bridge/CommanBridge.h"
#include "game/experiments/View_1.h"
#include "game/shell/globals.h"
#include "game/shell/screen_table.h"
#include "game/shell/store_keys.h"
#include "game/shell/vexlora_app.h"
#include "tests/game/experiment_test_support.h"
#include "tests/support/skip_outside_ci.h"

namespace game {
namespace {

namespace fs = std::filesystem;

constexpr float kMusic = 0.1f;
constexpr vx::Vec2 kNext{1076, 66}, kPrevious{53, 66}, kSkip{568, 55}, kClose{994, 506}, kReplay{639, 66};
constexpr vx::Vec2 kText{568, 320};

class Narration : public testing::ExperimentFixture {
  protected:
    void SetUp() override {
        ExperimentFixture::SetUp();
        if (!fs::exists(fs::path(VX_ASSET_PACK_DIR) / "narration_start_1.mp3"))
            VX_SKIP_OUTSIDE_CI("this asset pack was built without a speech synthesiser");
    }

    // What the player heard of the guide's voice, in order: "play start_1", "stop start_1", ...
    std::vector<std::string> voice() const {
        std::vector<std::string> heard;
        // Links the id of each started narration to its page. A stop is recognised by id, so stops
        // of other sounds are left out, and a reading that ends by itself adds no line.
        std::map<unsigned, std::string> narrations;
        for (const vx::AudioCall& call : audio.calls()) {
            const std::string prefix = "narration_";
            if (call.kind == vx::AudioCall::Kind::PlayEffect && call.file.rfind(prefix, 0) == 0) {
                // Cuts off the prefix and the four characters of ".mp3": "narration_start_1.mp3"
                // has 21 characters, 21 - 10 - 4 = 7, which leaves "start_1".
                std::string key = call.file.substr(prefix.size(), call.file.size() - prefix.size() - 4);
                narrations[call.id] = key;
                heard.push_back("play " + key);
            } else if (call.kind == vx::AudioCall::Kind::StopEffect && narrations.count(call.id)) {
                heard.push_back("stop " + narrations[call.id]);
            }
        }
        return heard;
    }
    using Voice = std::vector<std::string>;

    // The potato battery with its opening guide, the start page being read.
    void openAndHearTheStartPage() {
        // Empties the log before the scene opens, so that the exact comparison below holds in
        // every round of a loop. A failed ASSERT here leaves only this helper, not the test that
        // called it.
        audio.clearCalls();
        open<View_1>("View_1");
        wait(0.65);
        ASSERT_EQ(voice(), (Voice{"play start_1"}));
    }
    // Puts up the closing popup without playing the experiment. The opening guide must be gone
    // first, because this one takes the same tag.
    void openFinalPopup() {
        auto popup = vx::make<Common_Class>();
        popup->init();
        scene()->addChild(popup, kZGuidePopup, kTagGuidePopup);
        popup->Create_Last_Popup();
    }
};

// The waits bracket each delay from both sides. The opening guide speaks between 0.55 s and 0.65 s
// after the scene opens, and a turned page between 0.15 s and 0.25 s after the tap.
TEST_F(Narration, EachPageIsReadAfterItsOwnSoundAndTheOldPageStops) {
    open<View_1>("View_1");
    wait(0.55);
    EXPECT_EQ(voice(), Voice{}) << "the scene comes in first";
    wait(0.1);
    EXPECT_EQ(voice(), (Voice{"play start_1"}));
    EXPECT_FLOAT_EQ(audio.musicVolume(), kMusic * 0.35f) << "the music steps back while the voice speaks";

    // Brings the popup to 1.1 s, past the second in which it ignores taps.
    wait(0.45);
    tap(kNext);
    // Checked with no wait after the tap: the old page falls silent at once and the music returns
    // for the gap before the next page speaks.
    EXPECT_EQ(voice(), (Voice{"play start_1", "stop start_1"}));
    EXPECT_FLOAT_EQ(audio.musicVolume(), kMusic);
    wait(0.15);
    EXPECT_EQ(voice().size(), 2u) << "the tap sound plays first";
    wait(0.1);
    EXPECT_EQ(voice(), (Voice{"play start_1", "stop start_1", "play materials_1"}));

    wait(0.45);
    tap(kNext);
    wait(0.3);
    EXPECT_EQ(voice(), (Voice{"play start_1", "stop start_1", "play materials_1", "stop materials_1",
                              "play step_1_1"}));

    // Left alone, the step is read to its end once: no stop, and the music comes back up.
    audio.clearCalls();
    // Long enough for the reading to end. A second reading of the page would show up as a new
    // "play" line.
    wait(35);
    EXPECT_EQ(voice(), Voice{});
    EXPECT_FLOAT_EQ(audio.musicVolume(), kMusic);
}

TEST_F(Narration, TheCornerButtonsPopupsReadTheirPages) {
    open<View_1>("View_1");
    skipGuide();
    audio.clearCalls();
    tap(1110, 80);  // materials
    // Shorter than for the opening guide, because the scene is already in place and the page can
    // speak 0.25 s after the tap.
    wait(0.25);
    EXPECT_EQ(voice(), (Voice{"play materials_1"}));
    wait(1.0);
    tap(kClose);
    wait(0.5);

    audio.clearCalls();
    tap(18, 80);  // steps
    wait(0.25);
    EXPECT_EQ(voice(), (Voice{"play step_1_1"}));
    wait(1.0);
    tap(kNext);
    // Leaves step 2 time to start speaking before Previous is tapped. Otherwise its play and stop
    // lines would be missing from the list below.
    wait(0.45);
    tap(kPrevious);
    wait(0.25);
    EXPECT_EQ(voice(),
              (Voice{"play step_1_1", "stop step_1_1", "play step_1_2", "stop step_1_2", "play step_1_1"}));
}

TEST_F(Narration, TheClosingTextIsReadOnceTheFinalPopupHasSprungOpen) {
    open<View_1>("View_1");
    skipGuide();
    audio.clearCalls();
    openFinalPopup();
    wait(0.85);
    EXPECT_EQ(voice(), Voice{});
    wait(0.1);
    EXPECT_EQ(voice(), (Voice{"play end_1"}));

    // Replay: the closing text stops, and the new scene's guide reads its start page, one voice at a time.
    wait(0.2);
    tap(kReplay);
    // Covers the change of scene and the 0.65 s the new guide takes to speak. The log was not
    // cleared, so it shows the closing text stopping before the start page begins.
    wait(1.5);
    EXPECT_EQ(voice(), (Voice{"play end_1", "stop end_1", "play start_1"}));
}

TEST_F(Narration, EveryWayOutOfThePopupStopsTheVoice) {
    struct Case {
        const char* name;
        std::function<void()> act;
        bool musicBack;  // background silences the music itself
    };
    // Each row is one way to end the reading. They run on the same fixture object, so the captured
    // helpers stay valid when the loop resets it.
    const Case cases[] = {
        {"skip", [&] { tap(kSkip); }, true},
        {"back key", [&] { backKey(); }, true},
        {"background", [] { VexloraApp().onBackground(); }, false},
        {"sounds switched off", [] { VexloraApp::setSoundStatus(0); }, true},
        {"scene left", [] { vx::director().replaceScene(createScreen("Level_Screen")); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openAndHearTheStartPage();
        wait(0.45);  // past the popup's first second
        c.act();
        wait(0.05);
        EXPECT_EQ(voice(), (Voice{"play start_1", "stop start_1"}));
        if (c.musicBack) {
            EXPECT_FLOAT_EQ(audio.musicVolume(), kMusic);
        }
        // Going to the background stops the director's animation. It must run again for the wait
        // below to give a late voice the chance to speak.
        vx::director().startAnimation();
        wait(3);
        EXPECT_EQ(voice().size(), 2u) << "nothing speaks afterwards";
        // The ways out leave the app in different states, such as silenced or on another screen,
        // so every row begins on a fresh fixture.
        TearDown();
        SetUp();
    }
}

// A phone call in the middle of a page: coming back, the child hears the page again from its start, and
// its end brings the music back up as before. A page already read, or a popup gone meanwhile, reads
// nothing.
TEST_F(Narration, APageTheBackgroundCutOffIsReadAgainOnComingBack) {
    openAndHearTheStartPage();
    wait(1.0);
    VexloraApp().onBackground();
    wait(5);  // the call
    EXPECT_EQ(voice(), (Voice{"play start_1", "stop start_1"}));
    VexloraApp().onForeground();
    EXPECT_EQ(voice(), (Voice{"play start_1", "stop start_1", "play start_1"}));
    EXPECT_FLOAT_EQ(audio.musicVolume(), kMusic * 0.35f);
    wait(35);
    EXPECT_EQ(voice().size(), 3u) << "read to its end once";
    EXPECT_FLOAT_EQ(audio.musicVolume(), kMusic);

    VexloraApp().onBackground();
    VexloraApp().onForeground();
    wait(1);
    EXPECT_EQ(voice().size(), 3u) << "nothing was cut off";

    tap(kText);
    wait(0.5);
    VexloraApp().onBackground();
    vx::director().startAnimation();
    vx::director().replaceScene(createScreen("Level_Screen"));
    wait(1);
    VexloraApp().onForeground();
    wait(1);
    EXPECT_EQ(voice(),
              (Voice{"play start_1", "stop start_1", "play start_1", "play start_1", "stop start_1"}));
}

TEST_F(Narration, CloseOnTheLastStepStopsTheVoice) {
    open<View_1>("View_1");
    wait(1.05);
    // Five taps from the start page: materials, then steps 1 to 4.
    for (int i = 0; i < 5; ++i) {
        tap(kNext);
        wait(0.45);
    }
    ASSERT_TRUE(guide()->closeButton->isVisible());
    tap(kClose);
    // Taken straight after the tap, while the popup is still closing. Comparing with it again at
    // the end shows that nothing more was said on the way out.
    const Voice heard = voice();
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(heard.back(), "stop step_1_4") << "at once, not when the popup has gone";
    wait(0.5);
    EXPECT_EQ(guide(), nullptr);
    EXPECT_EQ(voice(), heard);
}

TEST_F(Narration, ATapOnThePageTextReadsItAgainFromTheStart) {
    openAndHearTheStartPage();
    wait(0.45);  // past the popup's first second
    tap(kText);
    // A repeat starts with the tap itself, without the pause that a turned page has.
    EXPECT_EQ(voice(), (Voice{"play start_1", "stop start_1", "play start_1"}));
    // After the reading has ended, a tap starts it once more.
    wait(20);
    tap(kText);
    // Only one stop is listed, because the second reading had already ended by itself when the tap
    // came.
    EXPECT_EQ(voice(), (Voice{"play start_1", "stop start_1", "play start_1", "play start_1"}));
}

TEST_F(Narration, SoundsOffOrNarrationOffKeepTheGuideSilent) {
    struct Case {
        const char* name;
        bool soundOn;
        bool narrationSetting;
    };
    for (const Case& c :
         {Case{"sounds switched off", false, true}, Case{"guide_narration = off", true, false}}) {
        SCOPED_TRACE(c.name);
        audio.clearCalls();
        // A first launch stores the default settings, sounds on among them, which would undo the
        // row's choice. Both settings are in place before open() starts the game.
        launchedBefore();
        storeBool(kKeySoundOn, c.soundOn);
        BridgeSettings settings;
        settings.guideNarration = c.narrationSetting;
        setBridgeSettings(settings);
        open<View_1>("View_1");
        wait(1.05);
        tap(kNext);
        wait(0.5);
        // The tap that repeats a page must respect the switches as well as the automatic reading
        // does.
        tap(kText);
        wait(0.5);
        EXPECT_EQ(voice(), Voice{});
        EXPECT_FLOAT_EQ(audio.musicVolume(), kMusic) << "the music is not lowered for a silent guide";
        // The guide still turned to the materials page, so the silence does not hold up its
        // paging.
        EXPECT_TRUE(guide()->materialsList->isVisible());
        TearDown();
        SetUp();
    }
}

TEST_F(Narration, AMissingVoiceIsOneMissingLineAndTheGuideGoesOn) {
    // The pack as it is, less the start page's voice.
    const fs::path pack = VX_ASSET_PACK_DIR;
    // The process id keeps test runs at the same time from sharing a folder. The files are only
    // linked, so the real pack stays untouched.
    const fs::path holed = fs::temp_directory_path() / ("vexlora-holed-pack-" + std::to_string(::getpid()));
    fs::create_directories(holed);
    for (const auto& entry : fs::directory_iterator(pack)) {
        if (entry.path().filename() != "narration_start_1.mp3")
            fs::create_symlink(entry.path(), holed / entry.path().filename());
    }
    vx::services().files->setAssetFolders({holed});
    std::vector<std::pair<std::string, std::string>> traces;
    // The sink writes into a local vector by reference, so it has to be taken out before this test
    // returns.
    vx::setTraceSink([&](std::string_view kind, std::string_view details) {
        traces.emplace_back(std::string(kind), std::string(details));
    });

    open<View_1>("View_1");
    wait(1.05);
    int missing = 0;
    for (const auto& [kind, details] : traces) {
        if (kind == "missing") {
            ++missing;
            EXPECT_EQ(details, "narration_start_1.mp3");
        }
    }
    // Exactly one line: the missing file is neither passed over in silence nor reported again
    // while the page stays open.
    EXPECT_EQ(missing, 1);
    EXPECT_EQ(voice(), Voice{});
    EXPECT_FLOAT_EQ(audio.musicVolume(), kMusic);
    tap(kNext);
    wait(0.25);
    EXPECT_TRUE(guide()->materialsList->isVisible());
    // Only the start page lost its voice, so the next page reads as usual.
    EXPECT_EQ(voice(), (Voice{"play materials_1"}));

    vx::setTraceSink(nullptr);
    // With an error code remove_all does not throw, so a failed clean-up cannot fail the test. It
    // deletes the links, not the files they point to.
    std::error_code ignored;
    fs::remove_all(holed, ignored);
}

}  // namespace
}  // namespace game
