// The main menu as the player meets it: the buttons flying in and working from their landing (an earlier
// tap kept for it), the jingle, the two crossed-over switches and what the store keeps, Play, and the back
// key.

#include <algorithm>
#include <string>
#include <utility>

#include "engine/director.h"
#include "game/screens/Level_Screen.h"
#include "game/screens/Main_Scrren.h"
#include "game/shell/globals.h"
#include "tests/support/game_fixture.h"

namespace game::testing {
namespace {

// open() stores both switches and starts the menu, so a test picks the state it is created in.
// Tests then wait out the entry block, clear the recorded audio and tap, and judge the result by
// the button images, the store and the recorded calls.
class MainMenuTest : public GameFixture {
  protected:
    Main_Scrren& open(bool musicOn = true, bool soundOn = true) {
        launchedBefore();
        // Stored before start(), because the button images and the music at creation follow from
        // these two values.
        store().setBool("isMusicOn", musicOn);
        store().setBool("isSoundOn", soundOn);
        start("Main_Scrren");
        return *screen<Main_Scrren>();
    }
    // Counts exact matches of the file name among the recorded effects. After audio.clearCalls()
    // the count starts again from zero.
    int played(const std::string& file) const {
        const auto all = effects();
        return int(std::count(all.begin(), all.end(), file));
    }
};

// The button is a pointer to a member because the cases are built before any menu exists. The test
// applies it to the menu it has opened.
struct LandingCase {
    const char* name;
    vx::Sprite* Main_Scrren::*button;
    double landsAt;
    vx::Vec2 target;
};

class MainMenuLandingTest : public MainMenuTest, public ::testing::WithParamInterface<LandingCase> {};

// Checks both sides of the landing: the music button must still be off its target at 1.15 s and on
// {390, 77} at 1.25 s.
TEST_P(MainMenuLandingTest, ButtonsFlyInAndLandInTurn) {
    Main_Scrren& m = open();
    vx::Sprite* button = m.*(GetParam().button);
    wait(GetParam().landsAt - 0.1);
    EXPECT_NE(button->position(), GetParam().target);
    wait(0.1);
    // The landing point gets a small tolerance for rounding in the movement, while the check
    // before landing can be an exact inequality.
    EXPECT_NEAR(button->position().x, GetParam().target.x, 1e-3);
    EXPECT_NEAR(button->position().y, GetParam().target.y, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(Buttons, MainMenuLandingTest,
                         ::testing::Values(LandingCase{"Play", &Main_Scrren::playButton, 1.0, {577, 74}},
                                           LandingCase{"Music", &Main_Scrren::musicButton, 1.25, {390, 77}},
                                           LandingCase{"Sound", &Main_Scrren::soundButton, 1.5, {228, 77}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainMenuTest, TitleJingleStartsAtTwoSecondsWithTheIdlePulses) {
    Main_Scrren& m = open();
    // Stops 0.02 s short of the start, so that a jingle that comes too early is caught as well as
    // one that is missing.
    wait(1.98);
    EXPECT_EQ(played("title.mp3"), 0);
    wait(0.02);
    EXPECT_EQ(played("title.mp3"), 1);
    wait(1.0);  // the pulse waits 0.8 to 1 s before it shrinks a button
    EXPECT_LT(m.playButton->scale(), 1.0f);
}

enum class Element { Play, Music, Sound };

struct EarlyTapCase {
    Element element;
    double tapAt;  // seconds after the menu opened
};

class MainMenuWakeTest : public MainMenuTest, public ::testing::WithParamInterface<EarlyTapCase> {
  protected:
    // What the tap does, as the player and the store see it.
    bool acted() {
        switch (GetParam().element) {
            case Element::Play:
                return screenName() == "Loading_Screen";
            case Element::Music:
                return !store().getBool("isMusicOn");
            case Element::Sound:
                return !store().getBool("isSoundOn");
        }
        return false;
    }
};

// A button is still flying in until it works; a tap that meets it on its way (or where it will land) is
// kept and acted on the moment it lands, and a tap after that acts at once.
TEST_P(MainMenuWakeTest, EachButtonWorksFromItsLandingAndActsOnAnEarlierTapThen) {
    static const std::pair<vx::Sprite * Main_Scrren::*, LandingCase> kButtons[] = {
        {&Main_Scrren::playButton, {"Play", nullptr, 1.0, {577, 74}}},
        {&Main_Scrren::musicButton, {"Music", nullptr, 1.25, {390, 77}}},
        {&Main_Scrren::soundButton, {"Sound", nullptr, 1.5, {228, 77}}},
    };
    const auto& [member, landing] = kButtons[int(GetParam().element)];
    Main_Scrren& m = open();
    vx::Sprite* button = m.*member;

    wait(GetParam().tapAt);
    const bool early = GetParam().tapAt < landing.landsAt;
    EXPECT_EQ(m.awake(button), !early);
    tap(landing.target);
    if (early) {
        EXPECT_FALSE(acted()) << "asleep: the tap waits";
        EXPECT_EQ(m.keptTap(), button);
        wait(landing.landsAt - vx::director().time() - 1.0 / 60);
        EXPECT_FALSE(acted());
        EXPECT_NE(button->position(), landing.target) << "still on its way";
        wait(1.0 / 60);
    }
    EXPECT_TRUE(acted());
    EXPECT_EQ(m.keptTap(), nullptr);
}

std::string earlyTapName(const ::testing::TestParamInfo<EarlyTapCase>& info) {
    static const char* const names[] = {"Play", "Music", "Sound"};
    return std::string(names[int(info.param.element)]) + "At" + std::to_string(int(info.param.tapAt * 100));
}

INSTANTIATE_TEST_SUITE_P(Taps, MainMenuWakeTest,
                         ::testing::Values(EarlyTapCase{Element::Play, 0.1}, EarlyTapCase{Element::Play, 0.8},
                                           EarlyTapCase{Element::Play, 1.02},
                                           EarlyTapCase{Element::Music, 0.5},
                                           EarlyTapCase{Element::Music, 1.27},
                                           EarlyTapCase{Element::Sound, 1.2},
                                           EarlyTapCase{Element::Sound, 1.52}),
                         earlyTapName);

// The title answers from its jingle at 2 s: a tap before asked for that very jingle, so it plays once. A
// tap on the title rests only the title: Play answers at once.
TEST_F(MainMenuTest, TitleTapsPlayTheJingleOnceEachAndHoldNoOtherButton) {
    Main_Scrren& m = open();
    wait(0.5);
    tapNode(*m.titleSprite);
    wait(1.6);
    EXPECT_EQ(played("title.mp3"), 1);
    tapNode(*m.titleSprite);
    EXPECT_EQ(played("title.mp3"), 2);
    tapNode(*m.titleSprite);
    EXPECT_EQ(played("title.mp3"), 2) << "the title rests while its jingle plays";
    tapNode(*m.playButton);
    EXPECT_EQ(screenName(), "Loading_Screen");
}

// One state at creation with what a single tap makes of it. tracksStartedByTap tells a track that
// merely becomes audible again (0) from one that is started (1).
struct MusicCase {
    const char* name;
    bool onAtCreation;
    const char* imageAtCreation;
    const char* trackAtCreation;  // "" for none
    const char* imageAfterTap;
    float volumeAfterTap;
    int tracksStartedByTap;
};

// Counts the start calls, because currentMusic() gives the same name for a track that kept running
// and for one that was started again.
int musicStarts(const vx::RecordingAudio& audio) {
    const auto& calls = audio.calls();
    return int(std::count_if(calls.begin(), calls.end(), [](const vx::AudioCall& c) {
        return c.kind == vx::AudioCall::Kind::PlayMusic;
    }));
}

class MainMenuMusicTest : public MainMenuTest, public ::testing::WithParamInterface<MusicCase> {};

// The switch sets the volume and the store; it starts the track only when none runs yet (a menu created
// with music off), so switching music on is always heard, and it never starts a second one.
TEST_P(MainMenuMusicTest, MusicSwitchSetsTheVolumeAndStartsTheTrackOnlyWhenNoneRuns) {
    const MusicCase& c = GetParam();
    Main_Scrren& m = open(c.onAtCreation);
    EXPECT_EQ(m.musicButton->imageName(), c.imageAtCreation);
    EXPECT_EQ(audio.currentMusic(), c.trackAtCreation);

    wait(1.6);  // both switches have landed
    audio.clearCalls();
    tapNode(*m.musicButton);
    EXPECT_EQ(m.musicButton->imageName(), c.imageAfterTap);
    EXPECT_EQ(store().getBool("isMusicOn"), !c.onAtCreation);
    EXPECT_FLOAT_EQ(audio.musicVolume(), c.volumeAfterTap);
    EXPECT_EQ(audio.currentMusic(), "bg_sound.mp3") << "switching off keeps the track running silently";
    EXPECT_EQ(musicStarts(audio), c.tracksStartedByTap);
    EXPECT_EQ(played("tap button.mp3"), 1);

    // Off and on again: the running track is kept, never restarted.
    for (int tap = 0; tap < 2; ++tap) {
        wait(0.45);
        tapNode(*m.musicButton);
    }
    EXPECT_EQ(musicStarts(audio), c.tracksStartedByTap);
    EXPECT_EQ(store().getBool("isMusicOn"), !c.onAtCreation);
}

// The music button shows the images with Sound in their names, and the sound button those with
// music. The expected names follow the screen, so they must not be swapped to match the button.
INSTANTIATE_TEST_SUITE_P(States, MainMenuMusicTest,
                         ::testing::Values(MusicCase{"OnAtCreation", true, "mainscreen_Sound_on.png",
                                                     "bg_sound.mp3", "mainscreen_Sound_off.png", 0.0f, 0},
                                           MusicCase{"OffAtCreation", false, "mainscreen_Sound_off.png", "",
                                                     "mainscreen_Sound_on.png", 0.1f, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

struct SoundCase {
    const char* name;
    bool onAtCreation;
    const char* imageAtCreation;
    const char* imageAfterTap;
    int tapSounds;
};

class MainMenuSoundTest : public MainMenuTest, public ::testing::WithParamInterface<SoundCase> {};

TEST_P(MainMenuSoundTest, SoundSwitchPlaysTheTapOnlyWhenSwitchedOn) {
    const SoundCase& c = GetParam();
    Main_Scrren& m = open(true, c.onAtCreation);
    EXPECT_EQ(m.soundButton->imageName(), c.imageAtCreation);

    wait(1.6);  // both switches have landed
    audio.clearCalls();
    tapNode(*m.soundButton);
    EXPECT_EQ(m.soundButton->imageName(), c.imageAfterTap);
    EXPECT_EQ(store().getBool("isSoundOn"), !c.onAtCreation);
    EXPECT_EQ(played("tap button.mp3"), c.tapSounds);
    EXPECT_FLOAT_EQ(audio.effectsVolume(), c.onAtCreation ? 0.0f : 0.5f);

    // A second tap within 0.4 s is ignored; after it the switch turns back.
    wait(0.3);
    tapNode(*m.soundButton);
    EXPECT_EQ(store().getBool("isSoundOn"), !c.onAtCreation);
    wait(0.15);
    tapNode(*m.soundButton);
    EXPECT_EQ(store().getBool("isSoundOn"), c.onAtCreation);
}

// The image names are crossed here too: the sound button expects the music images.
INSTANTIATE_TEST_SUITE_P(States, MainMenuSoundTest,
                         ::testing::Values(SoundCase{"OnAtCreation", true, "mainscreen_music_on.png",
                                                     "mainscreen_music_off.png", 0},
                                           SoundCase{"OffAtCreation", false, "mainscreen_music_off.png",
                                                     "mainscreen_music_on.png", 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// exitDialogs is how often the host must be asked: once normally, not at all while the rate
// popup's flag is set.
struct BackCase {
    const char* name;
    bool reviewRunning;
    int exitDialogs;
};

class MainMenuBackTest : public MainMenuTest, public ::testing::WithParamInterface<BackCase> {};

TEST_P(MainMenuBackTest, BackKeyAsksTheHostForTheExitDialogEvenBeforeTheButtonsLand) {
    open();
    wait(0.5);
    isReviewRunning = GetParam().reviewRunning;
    backKey();
    EXPECT_EQ(host->count("showExitPop"), GetParam().exitDialogs);
    EXPECT_EQ(screenName(), "Main_Scrren");
}

INSTANTIATE_TEST_SUITE_P(Popup, MainMenuBackTest,
                         ::testing::Values(BackCase{"NoPopup", false, 1}, BackCase{"RatePopupUp", true, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// Level selection's home button fades into the menu for 0.5 s; a back key pressed meanwhile is not lost:
// the menu gets it as the fade ends and asks for the exit dialog once.
TEST_F(MainMenuTest, BackKeyDuringTheFadeIntoTheMenuReachesTheMenu) {
    launchedBefore();
    start("Level_Screen");
    // Past the one-second guard of level selection, or the tap on the home button would be
    // dropped.
    wait(1.05);
    tapNode(*screen<Level_Screen>()->homeButton);
    wait(0.55);  // the screen's 0.5 s delay, then the fade begins
    // Without a running fade the back key would test something else, so the test stops here.
    ASSERT_TRUE(vx::director().inTransition());
    backKey();
    // The key is held during the fade and neither screen asks for the dialog yet.
    EXPECT_EQ(host->count("showExitPop"), 0);
    // About 0.05 s of the fade had passed, so another 0.5 s ends it and the held key is delivered,
    // once.
    wait(0.5);
    EXPECT_FALSE(vx::director().inTransition());
    EXPECT_EQ(screenName(), "Main_Scrren");
    EXPECT_EQ(host->count("showExitPop"), 1);
}

}  // namespace
}  // namespace game::testing
