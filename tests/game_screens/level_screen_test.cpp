// Level selection as the player meets it: which card it opens on, paging, the entry guard, the touch
// gate, the illustrations, the locked cards' answer, and the ways out.

#include "game/screens/Level_Screen.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <string>

#include "engine/render/draw_list.h"
#include "game/shell/globals.h"
#include "game/shell/store_keys.h"
#include "tests/support/game_fixture.h"
#include "tests/support/skip_outside_ci.h"

namespace game::testing {
namespace {

class LevelScreenTest : public GameFixture {
  protected:
    // Starts on level selection with these stored level flags (level -> value); others stay 0.
    Level_Screen& open(const std::map<int, int>& flags) {
        // Everything stored has to be in place before start(), because the card the screen opens
        // on follows from these flags.
        launchedBefore();
        // Zeros go in first and the case's flags second, so a case lists just the levels it sets:
        // {1, 1}, {2, 1}, {5, 1} leaves levels 3 and 4 locked at 0.
        for (int n = 1; n <= kExperimentCount; ++n) storeInt(levelKey(n), 0);
        for (auto [level, value] : flags) storeInt(levelKey(level), value);
        start("Level_Screen");
        return *screen<Level_Screen>();
    }

    // The card the player sees: the one at full size.
    static int shownCard(const Level_Screen& s) {
        // Cards count from 1, so 0 means that no card is at full size. The scale is compared
        // exactly, so a card still growing is not counted and callers wait for the page turn to
        // finish.
        int shown = 0;
        for (int n = 1; n <= kExperimentCount; ++n)
            if (s.card(n)->scale() == 1.0f) {
                // This check does not stop the loop. With cards 2 and 3 both at full size the test
                // fails here and 3 is returned.
                EXPECT_EQ(shown, 0) << "two cards shown";
                shown = n;
            }
        return shown;
    }

    // The pictures the frame draws now, by name.
    static std::vector<std::string> drawnPictures() {
        vx::DrawList list;
        vx::director().buildDrawList(list);
        std::vector<std::string> names;
        for (const vx::DrawQuad& q : list.quads)
            if (q.texture) names.push_back(q.texture->name());
        return names;
    }

    void tapNext(Level_Screen& s) { tapNode(*s.nextButton); }
    void tapPrevious(Level_Screen& s) { tapNode(*s.previousButton); }
};

// Pairs the stored flags with the expected opening state. A level that is missing from flags is
// stored as 0.
struct UnlockCase {
    const char* name;
    std::map<int, int> flags;
    int openedOn;
    std::vector<int> unlocked;  // levels shown opaque (animated while on show)
    int next, previous;         // arrow opacities
};

// Every level stored open: the level selection opens on the last card.
UnlockCase everyLevelOpen() {
    UnlockCase every{"AllOpen", {}, kExperimentCount, {}, 150, 255};
    for (int n = 1; n <= kExperimentCount; ++n) {
        every.flags[n] = 1;
        every.unlocked.push_back(n);
    }
    return every;
}

class LevelUnlockTest : public LevelScreenTest, public ::testing::WithParamInterface<UnlockCase> {};

TEST_P(LevelUnlockTest, OpensOnHighestUnlockedCardWithArrowsAndDimmedLockedCards) {
    const UnlockCase& c = GetParam();
    Level_Screen& s = open(c.flags);
    wait(0.5);

    EXPECT_EQ(s.currentPage, c.openedOn);
    EXPECT_EQ(shownCard(s), c.openedOn);
    EXPECT_EQ(s.nextButton->opacity(), c.next);
    EXPECT_EQ(s.previousButton->opacity(), c.previous);
    for (int n = 1; n <= kExperimentCount; ++n) {
        const bool open = std::find(c.unlocked.begin(), c.unlocked.end(), n) != c.unlocked.end();
        SCOPED_TRACE("level " + std::to_string(n));
        EXPECT_EQ(s.card(n)->opacity(), open ? 255 : 150);
        EXPECT_EQ(s.illustration(n)->opacity(), open ? 255 : 150);
        EXPECT_EQ(s.lock(n)->isVisible(), !open);
        // Only the card on show moves; the others' animations are not even built yet.
        EXPECT_EQ(s.illustration(n)->isRunningAnyAction(), open && n == c.openedOn);
        EXPECT_EQ(bool(s.levelAnimations[std::size_t(n - 1)]), open && n == c.openedOn);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Flags, LevelUnlockTest,
    ::testing::Values(UnlockCase{"OnlyLevel1", {{1, 1}}, 1, {1}, 255, 150}, everyLevelOpen(),
                      UnlockCase{"GapAfterTwo", {{1, 1}, {2, 1}, {5, 1}}, 5, {1, 2, 5}, 255, 255},
                      UnlockCase{"StoredTwoIsLocked", {{1, 1}, {2, 2}}, 1, {1}, 255, 150}),
    [](const auto& info) { return std::string(info.param.name); });

// With levels 1 to 3 unlocked the screen opens on card 3, so two taps back bring it to card 1
// before the full run forward and back.
TEST_F(LevelScreenTest, PagesThroughAllCardsBothWaysAndStopsAtTheEnds) {
    Level_Screen& s = open({{1, 1}, {2, 1}, {3, 1}});
    wait(1.01);
    for (int back = 0; back < 2; ++back) {
        tapPrevious(s);
        // Longer than the 0.55 s for which a page tap closes the touch gate. With a shorter wait
        // the next tap would be lost and the page count would be off.
        wait(0.6);
    }
    // Stops the test here, because the loop below counts pages from card 1.
    ASSERT_EQ(shownCard(s), 1);

    // Starts at 2 so that page - 1 is a real card in the check of the one paged away from.
    for (int page = 2; page <= kExperimentCount; ++page) {
        tapNext(s);
        wait(0.6);
        ASSERT_EQ(shownCard(s), page);
        // The card on show animates when it is unlocked; the one paged away from is still.
        EXPECT_EQ(s.illustration(page)->isRunningAnyAction(), page <= 3);
        EXPECT_FALSE(s.illustration(page - 1)->isRunningAnyAction());
        EXPECT_EQ(s.previousButton->opacity(), 255);
        EXPECT_EQ(s.nextButton->opacity(), page == kExperimentCount ? 150 : 255);
    }
    tapNext(s);  // dimmed: nothing
    wait(0.6);
    EXPECT_EQ(shownCard(s), kExperimentCount);

    for (int page = kExperimentCount - 1; page >= 1; --page) {
        tapPrevious(s);
        wait(0.6);
        ASSERT_EQ(shownCard(s), page);
        EXPECT_EQ(s.nextButton->opacity(), 255);
        EXPECT_EQ(s.previousButton->opacity(), page == 1 ? 150 : 255);
    }
    // Card 1 has nothing before it, so a tap on the dimmed arrow must leave it on show.
    tapPrevious(s);
    wait(0.6);
    EXPECT_EQ(shownCard(s), 1);
}

struct LockedCase {
    int card;
    int opener;  // the experiment whose end opens it
};

class LockedCardTest : public LevelScreenTest, public ::testing::WithParamInterface<LockedCase> {};

// A locked card does not open, but it answers: it shakes gently with a knock, and then the narrator says
// which experiment opens it. A tap during the shake adds nothing; turning the page silences the voice.
TEST_P(LockedCardTest, ShakesWithAKnockAndSaysWhichExperimentOpensIt) {
    Level_Screen& s = open({{1, 1}});
    wait(1.01);
    while (s.currentPage < GetParam().card) {
        tapNext(s);
        wait(0.6);
    }
    ASSERT_EQ(shownCard(s), GetParam().card);
    EXPECT_TRUE(s.lock(GetParam().card)->isVisible());
    EXPECT_FALSE(s.illustration(GetParam().card)->isRunningAnyAction());

    audio.clearCalls();
    vx::Sprite& card = *s.card(GetParam().card);
    tapNode(card);
    wait(0.1);
    EXPECT_NE(card.rotation(), 0) << "shaking";
    EXPECT_LE(std::abs(card.rotation()), 3.01f) << "gently";
    tapNode(card);
    EXPECT_EQ(effects(), std::vector<std::string>{"Locked_Knock.mp3"}) << "one knock";

    wait(0.4);
    EXPECT_EQ(card.rotation(), 0);
    EXPECT_EQ(screenName(), "Level_Screen");
    EXPECT_EQ(which_phase, 0);
    const std::string voice = "narration_finish_first_" + std::to_string(GetParam().opener) + ".mp3";
    if (!std::filesystem::exists(std::filesystem::path(VX_ASSET_PACK_DIR) / voice))
        VX_SKIP_OUTSIDE_CI("this asset pack was built without a speech synthesiser");
    ASSERT_EQ(startsOf(voice).size(), 1u);
    EXPECT_EQ(stopsOf(voice), std::vector<double>{-1}) << "still speaking";
    tapPrevious(s);
    EXPECT_EQ(stopsOf(voice), std::vector<double>{vx::director().time()});
}

INSTANTIATE_TEST_SUITE_P(Cards, LockedCardTest,
                         ::testing::Values(LockedCase{2, 1},
                                           LockedCase{kExperimentCount, kExperimentCount - 1}),
                         [](const auto& info) { return "Card" + std::to_string(info.param.card); });

struct GuardCase {
    double tapAt;
    int pageAfter;
};

class LevelEntryGuardTest : public LevelScreenTest, public ::testing::WithParamInterface<GuardCase> {};

// The two cases lie 0.01 s on either side of the one-second guard: a tap at 0.99 s leaves page 1,
// a tap at 1.01 s turns to page 2.
TEST_P(LevelEntryGuardTest, TapsCountOnlyAfterTheFirstSecond) {
    Level_Screen& s = open({{1, 1}});
    wait(GetParam().tapAt);
    tapNext(s);
    // For the early tap this runs to 1.59 s, well past the guard, so a tap that was put off rather
    // than dropped would show up as page 2.
    wait(0.6);
    EXPECT_EQ(s.currentPage, GetParam().pageAfter);
}

INSTANTIATE_TEST_SUITE_P(Times, LevelEntryGuardTest,
                         ::testing::Values(GuardCase{0.99, 1}, GuardCase{1.01, 2}));

// The taps fall at 1.01, 1.51 and 1.61 s. The first closes the gate until 1.56 s, so the second is
// dropped and not saved up, and the third turns from page 2 to page 3.
TEST_F(LevelScreenTest, SecondQuickTapOnNextIsLostUntilTheGateReopens) {
    Level_Screen& s = open({{1, 1}});
    wait(1.01);
    tapNext(s);
    wait(0.5);
    tapNext(s);  // within 0.55 s: the gate is closed
    EXPECT_EQ(s.currentPage, 2);
    wait(0.1);
    tapNext(s);
    // Read with no wait after the tap: currentPage changes with the tap itself, while the cards
    // take time to reach their sizes.
    EXPECT_EQ(s.currentPage, 3);
}

struct LevelFourCase {
    const char* name;
    bool unlocked;
};

class LevelFourTest : public LevelScreenTest, public ::testing::WithParamInterface<LevelFourCase> {};

TEST_P(LevelFourTest, BothIllustrationsAnimateOnlyWhenUnlocked) {
    const bool unlocked = GetParam().unlocked;
    Level_Screen& s =
        open(unlocked ? std::map<int, int>{{1, 1}, {2, 1}, {3, 1}, {4, 1}} : std::map<int, int>{{1, 1}});
    wait(1.01);
    while (s.currentPage < 4) {
        tapNext(s);
        wait(0.6);
    }
    wait(1.3);  // 0.25 s per frame: both parts have moved on by now when they run

    const int opacity = unlocked ? 255 : 150;
    EXPECT_EQ(s.illustration(4)->opacity(), opacity);
    EXPECT_EQ(s.level4SecondSprite->opacity(), opacity);
    EXPECT_EQ(s.level4SecondSprite->parent(), s.card(4));
    EXPECT_EQ(s.illustration(4)->imageName() == "Level_4_Ani_1_1.png", !unlocked);
    EXPECT_EQ(s.level4SecondSprite->imageName() == "Level_4_Ani_2_1.png", !unlocked);
}

INSTANTIATE_TEST_SUITE_P(States, LevelFourTest,
                         ::testing::Values(LevelFourCase{"Unlocked", true}, LevelFourCase{"Locked", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A card gets its pictures as it is turned to and lets them go once it has left, and in every frame of a
// turn the card that grows shows its picture and its illustration (moving when unlocked, with the padlock
// when locked).
TEST_F(LevelScreenTest, EveryFrameOfATurnShowsTheArrivingCardWhole) {
    Level_Screen& s = open({{1, 1}, {2, 1}});
    wait(1.01);
    struct Turn {
        int step, arriving;
        bool unlocked;
    };
    for (const Turn turn : {Turn{-1, 1, true}, Turn{+1, 2, true}, Turn{+1, 3, false}}) {
        SCOPED_TRACE("to card " + std::to_string(turn.arriving));
        turn.step > 0 ? tapNext(s) : tapPrevious(s);
        const std::string cardPicture = "Level_Main_" + std::to_string(turn.arriving) + ".png";
        const std::string artPrefix = "Level_" + std::to_string(turn.arriving) + "_Ani_";
        for (int frame = 0; frame < 36; ++frame) {  // 0.6 s
            wait(1.0 / 60);
            if (s.card(turn.arriving)->scale() == 0) continue;
            const auto drawn = drawnPictures();
            auto shows = [&](auto match) { return std::any_of(drawn.begin(), drawn.end(), match); };
            EXPECT_TRUE(shows([&](const std::string& n) { return n == cardPicture; })) << "frame " << frame;
            EXPECT_TRUE(shows([&](const std::string& n) { return n.rfind(artPrefix, 0) == 0; }))
                << "frame " << frame;
            EXPECT_EQ(shows([](const std::string& n) { return n == "Level_Lock.png"; }), !turn.unlocked);
        }
        EXPECT_EQ(shownCard(s), turn.arriving);
        EXPECT_EQ(s.illustration(turn.arriving)->isRunningAnyAction(), turn.unlocked);
        for (int n = 1; n <= kExperimentCount; ++n)
            if (n != turn.arriving)
                EXPECT_FALSE(s.card(n)->spriteFrame().texture || s.illustration(n)->spriteFrame().texture)
                    << "card " << n << " holds pictures off show";
    }
}

TEST_F(LevelScreenTest, TapOnUnlockedCardOpensItsExperimentAfterHalfASecond) {
    Level_Screen& s = open({{1, 1}});
    wait(1.01);
    audio.clearCalls();
    tapNode(*s.card(1));
    // The phase is set by the tap itself, before the half-second delay, so it is already there
    // when the next screen starts.
    EXPECT_EQ(which_phase, 1);
    // The waits of 0.48 and 0.02 s add up to the 0.5 s delay and pin the change of screen to its
    // end.
    wait(0.48);
    EXPECT_EQ(screenName(), "Level_Screen");
    wait(0.02);
    EXPECT_EQ(screenName(), "View_1");
    EXPECT_TRUE(vx::director().inTransition());  // the 0.5 s fade
    const auto played = effects();
    // The calls were cleared just before the tap, so the tap sound has to come first. The sparkle
    // may come anywhere after it.
    EXPECT_EQ(played.front(), "tap button.mp3");
    EXPECT_NE(std::find(played.begin(), played.end(), "particle_sparkle.mp3"), played.end());
}

enum class Exit { BackKey, HomeButton };

class LevelExitTest : public LevelScreenTest, public ::testing::WithParamInterface<Exit> {};

// The back key acts at once, so the menu is expected with no wait. The home button obeys the
// one-second guard and then takes half a second to leave.
TEST_P(LevelExitTest, LeadsToTheMainMenu) {
    Level_Screen& s = open({{1, 1}});
    if (GetParam() == Exit::BackKey) {
        backKey();  // not held back by the entry guard
    } else {
        wait(1.01);
        tapNode(*s.homeButton);
        wait(0.48);
        EXPECT_EQ(screenName(), "Level_Screen");
        wait(0.02);
    }
    EXPECT_EQ(screenName(), "Main_Scrren");
}

INSTANTIATE_TEST_SUITE_P(Ways, LevelExitTest, ::testing::Values(Exit::BackKey, Exit::HomeButton),
                         [](const auto& info) {
                             return info.param == Exit::BackKey ? "BackKey" : "HomeButton";
                         });

TEST_F(LevelScreenTest, BackKeyDoesNothingWhileTheRatePopupIsUp) {
    open({{1, 1}});
    // The flag is set by hand and no popup is opened, so this shows that the flag alone holds the
    // back key back.
    isReviewRunning = true;
    backKey();
    wait(0.6);
    EXPECT_EQ(screenName(), "Level_Screen");
}

}  // namespace
}  // namespace game::testing
