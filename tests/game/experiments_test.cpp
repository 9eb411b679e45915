// The first three experiments played to the end as a player would, and the behaviour that sets each apart.

#include <gtest/gtest.h>

#include "engine/director.h"
#include "game/experiments/View_1.h"
#include "game/experiments/View_2.h"
#include "game/experiments/View_3.h"
#include "game/shell/globals.h"
#include "tests/game/experiment_test_support.h"

namespace game {
namespace {

using testing::parked;

// --- the potato battery ---

// The knife cuts with its tip, which goes on the potato's side.
const vx::Vec2 kKnifeTip{419, 304};

// Holds the shared start and the shared steps for the potato tests: each test begins on a freshly
// opened View_1 with the guide skipped. Tests that only need the finished experiment call
// playToTheBulb(), while the first test repeats the steps by hand so it can check the state
// between them.
class PotatoBattery : public testing::ExperimentFixture {
  protected:
    // The screen opened in SetUp. Once replay, menu or the back key has changed the screen, the
    // tests ask screen<View_1>() or screenName() and use v for nothing but a pointer comparison.
    View_1* v = nullptr;
    void SetUp() override {
        // The base fixture has to be set up first, since open() and skipGuide() work on what it
        // prepares.
        ExperimentFixture::SetUp();
        v = open<View_1>("View_1");
        skipGuide();
    }
    // Expects the potato cut and its top already moved aside. The four tools go in panel order,
    // items 3 to 6, and each is dropped where its hidden picture already stands, so the targets
    // follow the scene's own layout.
    void placeMagnetsAndWires() {
        const vx::Vec2 tools[] = {{530, 97}, {632, 96}, {733, 89}, {835, 86}};
        vx::Sprite* placed[] = {v->magnetLeftSprite, v->magnetRightSprite, v->wireLeftSprite,
                                v->wireRightSprite};
        for (int i = 0; i < 4; ++i) {
            dropOn(tools[i], placed[i]->position());
            EXPECT_TRUE(placed[i]->isVisible()) << "tool " << i + 3;
            wait(0.1);
        }
    }
    void playToTheBulb() {
        dropOn({178, 85}, {567, 239});
        dropOn({364, 82}, kKnifeTip);
        // The cut takes about a second and touches are off meanwhile, so a drop made sooner would
        // not be taken.
        wait(1.1);
        dropOn(v->potatoCutSprite->position(), {939, 237}, 80);
        placeMagnetsAndWires();
        // A fatal assertion in a helper returns from the helper alone, so the bulb is then not
        // dropped and the calling test runs on to its own checks.
        ASSERT_TRUE(highlighted(v->panelItems[7]));
        dropOn({953, 95}, {563, 427});
    }
};

TEST_F(PotatoBattery, PlaysFromThePotatoToTheLitBulb) {
    dropOn({178, 85}, {567, 239});
    wait(0.05);
    EXPECT_TRUE(v->potatoSprite->isVisible());
    EXPECT_TRUE(v->potatoTopSprite->isVisible());
    EXPECT_EQ(played("particle_sparkle.mp3"), 1);
    EXPECT_EQ(played("tap button.mp3"), 2);  // Skip, then the potato
    // A used tool is both dimmed and parked out of the panel, and the next one is lit and pulsing.
    EXPECT_EQ(v->panelItems[1]->opacity(), kDimmed);
    EXPECT_TRUE(parked(v->panelItems[1]));
    EXPECT_EQ(v->panelItems[2]->opacity(), kActive);
    EXPECT_TRUE(v->panelItems[2]->isRunningAnyAction());

    dropOn({364, 82}, kKnifeTip);
    EXPECT_TRUE(v->knifeSprite->isVisible());
    // Touches are off while the knife cuts; the wait below outlasts that.
    EXPECT_FALSE(v->touchesEnabled());
    wait(1.1);
    // The cut-off top is marked next.
    EXPECT_TRUE(markerShown());
    // The marker is not at the sprite's position: the top's sprite is at (567, 269) and its marker
    // at (561, 303), 6 to the left and 34 higher.
    EXPECT_EQ(markerAt(), (vx::Vec2{561, 303}));
    EXPECT_TRUE(v->potatoCutSprite->isVisible());
    EXPECT_TRUE(v->potatoCenterSprite->isVisible());
    EXPECT_EQ(v->potatoCutSprite->position(), (vx::Vec2{567, 269}));
    EXPECT_TRUE(parked(v->knifeSprite));

    dropOn(v->potatoCutSprite->position(), {939, 237}, 80);
    // The top settles in a fixed place, not under the finger: let go at (939, 237), it rests at
    // (946, 206).
    EXPECT_EQ(v->potatoCutSprite->position(), (vx::Vec2{946, 206}));
    EXPECT_TRUE(highlighted(v->panelItems[3]));
    placeMagnetsAndWires();
    EXPECT_TRUE(highlighted(v->panelItems[7]));
    // Checked just before the bulb, so that the 1 found after the drop can come from that drop
    // alone.
    EXPECT_EQ(store().getInteger("Level_2_Open"), 0);

    dropOn({953, 95}, {563, 427});
    // The drop lands in the last moves of the drag, a frame or two before it ends.
    const double dropped = vx::director().time();
    EXPECT_TRUE(v->bulbSprite->isVisible());
    // The level opens at the drop, before the final popup shows.
    EXPECT_EQ(store().getInteger("Level_2_Open"), 1);
    // The waits add up from the drop: 1.6 s reaches the lit bulb, 2.6 s passes the cheer at 2.5 s,
    // and 5.6 s passes the popup at 5.5 s.
    wait(1.6);
    EXPECT_EQ(v->bulbSprite->imageName(), "View_1_Use_Bulb_on.png");
    // The bulb was let go at (563, 427) and now sits 46 lower, in its final place.
    EXPECT_EQ(v->bulbSprite->position(), (vx::Vec2{563, 381}));
    wait(1.0);
    // The cheer comes with the celebration, 2.5 s after the drop.
    ASSERT_EQ(startsOf("cheer.mp3").size(), 1u);
    EXPECT_NEAR(startsOf("cheer.mp3")[0] - dropped, 2.5, 0.05);
    wait(3.0);
    ASSERT_NE(guide(), nullptr);
    EXPECT_TRUE(guide()->menuButton->isVisible());
    EXPECT_TRUE(guide()->replayButton->isVisible());
    EXPECT_TRUE(guide()->closingText->isVisible());
    // The count is asserted before the first entry is read, because indexing an empty list would
    // be undefined.
    ASSERT_EQ(startsOf("pop_up_open.mp3").size(), 1u);
    EXPECT_NEAR(startsOf("pop_up_open.mp3")[0] - dropped, 5.5, 0.05);
}

TEST_F(PotatoBattery, ReplayStartsAgainFromTheFirstStep) {
    playToTheBulb();
    // 5.6 s brings up the final popup, which opens 5.5 s after the drop, and 1.1 s more outlasts
    // the first second, in which the popup ignores taps.
    wait(5.6 + 1.1);
    tap(639, 66);
    wait(0.6);
    auto* fresh = screen<View_1>();
    // A null here would mean that the screen shown is not a View_1, and the checks below would
    // then dereference it.
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, v);
    EXPECT_FALSE(fresh->potatoSprite->isVisible());
    EXPECT_EQ(fresh->panelItems[1]->opacity(), kActive);
}

TEST_F(PotatoBattery, MenuLeadsToLevelSelectionOnTheNewCard) {
    playToTheBulb();
    wait(5.6 + 1.1);
    tap(480, 66);
    // The menu button leads first to the loading screen, seen here after 0.7 s, and 3.1 s later to
    // level selection.
    wait(0.7);
    EXPECT_EQ(screenName(), "Loading_Screen");
    wait(3.1);
    ASSERT_EQ(screenName(), "Level_Screen");
}

TEST_F(PotatoBattery, BackKeyDuringTheCompletionDelayKeepsTheUnlock) {
    playToTheBulb();
    // One second after the drop is well before the popup at 5.5 s, so the unlock must have been
    // stored at the drop and not when the popup opens.
    wait(1.0);
    backKey();
    wait(0.6);
    EXPECT_NE(screenName(), "View_1");
    EXPECT_EQ(store().getInteger("Level_2_Open"), 1);
}

TEST_F(PotatoBattery, AMissedDropReturnsTheToolAndTheHintComesBack) {
    // Straight up from the tool, far from the potato's place at (567, 239), so the drop counts as
    // a miss.
    drag({178, 85}, {178, 450});
    EXPECT_EQ(played(ExperimentScene::kMissSound), 1) << "a miss has its own sound";
    EXPECT_EQ(v->panelItems[1]->position(), (vx::Vec2{178, 85}));
    EXPECT_FALSE(v->potatoSprite->isVisible());
    // The tool pulses again and the marker shows again where it goes.
    EXPECT_TRUE(highlighted(v->panelItems[1]));
    wait(0.05);
    EXPECT_TRUE(markerShown());
    EXPECT_EQ(markerAt(), (vx::Vec2{567, 239}));
    // It can still be used.
    dropOn({178, 85}, {567, 239});
    EXPECT_TRUE(v->potatoSprite->isVisible());
}

TEST_F(PotatoBattery, ADimmedToolIgnoresATap) {
    tap(364, 82);  // the knife, still dimmed
    // A carriedItem of 0 means nothing is in hand.
    EXPECT_EQ(v->carriedItem, 0);
    EXPECT_FALSE(v->hintLayer->blinkMarker->isVisible());
    drag({364, 82}, {542, 332});
    EXPECT_FALSE(v->knifeSprite->isVisible());
    EXPECT_EQ(v->panelItems[2]->position(), (vx::Vec2{364, 82}));
}

TEST_F(PotatoBattery, TheCutTopIsTakenWhereItLiesAndPutDownBesideThePotato) {
    dropOn({178, 85}, {567, 239});
    dropOn({364, 82}, kKnifeTip);
    wait(1.1);
    const vx::Vec2 top = v->potatoCutSprite->position();
    // Taken off-centre it does not jump to the finger; let go on the empty table it goes back, marked.
    down(top.x + 30, top.y + 20);
    EXPECT_EQ(v->potatoCutSprite->position(), top);
    move(top.x + 30, 560);
    up(top.x + 30, 560);
    // Back to exactly where the cut left it, not to where the finger let go.
    EXPECT_EQ(v->potatoCutSprite->position(), (vx::Vec2{567, 269}));
    wait(0.05);
    EXPECT_TRUE(markerShown());
    EXPECT_LT((markerAt() - vx::Vec2{561, 303}).length(), 1.0f) << "the marker is back on the top";
    dropOn(v->potatoCutSprite->position(), {939, 237});
    EXPECT_EQ(v->potatoCutSprite->position(), (vx::Vec2{946, 206}));
}

// --- the vinegar balloon ---

class VinegarBalloon : public testing::ExperimentFixture {
  protected:
    // The screen opened in SetUp, on which the helper and the tests work directly.
    View_2* v = nullptr;
    void SetUp() override {
        ExperimentFixture::SetUp();
        v = open<View_2>("View_2");
        skipGuide();
    }
    // The first two steps, after which the loose vinegar piece still has to be moved before the
    // panel can be used.
    void containerAndLid() {
        dropOn({205, 183}, {563, 276});
        ASSERT_TRUE(v->containerSprite->isVisible());
        // The lid's position is read from the sprite at the time of the drag, because the lid is
        // picked up where it lies on the table and not from the panel.
        dropOn(v->containerLidSprite->position(), {762, 215});
        ASSERT_EQ(v->containerLidSprite->position(), (vx::Vec2{762, 215}));
    }
};

TEST_F(VinegarBalloon, PlaysToTheFilledBalloon) {
    containerAndLid();
    dropOn(v->vinegarPiece->position(), {202, 79});
    EXPECT_EQ(v->vinegarPiece->position(), (vx::Vec2{202, 79}));
    EXPECT_TRUE(highlighted(v->panelItems[2]));

    dropOn({377, 172}, {510, 445});
    ASSERT_EQ(startsOf("pour_water.mp3").size(), 1u);
    const double poured = startsOf("pour_water.mp3")[0];
    EXPECT_TRUE(v->pourSprite->isVisible());
    // The pouring animation has taken the container's place, so the still picture is out of play.
    EXPECT_TRUE(parked(v->containerSprite));
    wait(2.4);
    // The pour sound stops when the pouring animation ends, after its 15 frames of 0.15 s.
    ASSERT_EQ(stopsOf("pour_water.mp3").size(), 1u);
    EXPECT_NEAR(stopsOf("pour_water.mp3")[0] - poured, 2.25, 0.02);
    EXPECT_EQ(v->panelItems[3]->opacity(), kActive);

    dropOn({569, 122}, {305, 376});
    EXPECT_TRUE(v->thirdToolSprite->isVisible());
    dropOn({776, 93}, {306, 276});
    EXPECT_TRUE(v->fourthToolSprite->isVisible());
    dropOn({950, 97}, {206, 442});
    EXPECT_TRUE(v->funnelSprite->isVisible());
    // The funnel step runs by itself for a while before the filled balloon appears and can be
    // taken.
    wait(1.8);
    EXPECT_TRUE(v->filledBalloon->isVisible());

    dropOn(v->filledBalloon->position(), {600, 448});
    EXPECT_TRUE(parked(v->filledBalloon));
    EXPECT_EQ(store().getInteger("Level_3_Open"), 1);
    wait(3.2);
    // After the 13 filling frames the balloon keeps bobbing through frames 14 to 17.
    const std::string frame = v->pourSprite->imageName();
    // Comparing names as text works because both bounds have two digits: frame 13 sorts below 14,
    // and frame 2 sorts above 17, so both fall outside the range.
    EXPECT_TRUE(frame >= "View_2_Ballon_Ani_14.png" && frame <= "View_2_Ballon_Ani_17.png") << frame;
    wait(4.5);
    ASSERT_NE(guide(), nullptr);
    EXPECT_TRUE(guide()->menuButton->isVisible());
    EXPECT_TRUE(guide()->replayButton->isVisible());
}

TEST_F(VinegarBalloon, ThePanelWaitsWhileTheVinegarPieceIsInTheWay) {
    containerAndLid();
    // The bottle already looks active here, so its opacity alone does not tell whether it can be
    // taken.
    EXPECT_EQ(v->panelItems[2]->opacity(), kActive);
    tap(377, 172);
    EXPECT_EQ(v->carriedItem, 0);
    EXPECT_TRUE(v->panelItems[2]->isVisible());
}

TEST_F(VinegarBalloon, AMissReturnsWhatWasCarried) {
    dropOn({205, 183}, {563, 276});
    // Kept from before the drag, since a miss must bring the lid back to this exact point.
    const vx::Vec2 lidAt = v->containerLidSprite->position();
    drag(lidAt, {300, 500});
    EXPECT_EQ(v->containerLidSprite->position(), lidAt);
    // The lid pulses where it lies and the marker shows where it goes.
    wait(0.05);
    EXPECT_TRUE(v->containerLidSprite->isRunningAnyAction());
    EXPECT_EQ(markerAt(), (vx::Vec2{762, 215}));
    EXPECT_TRUE(markerShown());
    dropOn(lidAt, {762, 215});
    EXPECT_EQ(v->containerLidSprite->scale(), 1.0f) << "its pulse stops once it is taken";
    const vx::Vec2 pieceAt = v->vinegarPiece->position();
    drag(pieceAt, {900, 500});
    EXPECT_EQ(v->vinegarPiece->position(), pieceAt);
    // A panel tool shows again in the panel and its picture leaves play.
    dropOn(pieceAt, {202, 79});
    drag({377, 172}, {900, 200});
    EXPECT_TRUE(v->panelItems[2]->isVisible());
    EXPECT_TRUE(parked(v->dragSprites[2]));
    // The pour has not begun: a missed bottle changes nothing on the table.
    EXPECT_FALSE(v->pourSprite->isVisible());
}

// --- the lemon battery ---

class LemonBattery : public testing::ExperimentFixture {
  protected:
    View_3* v = nullptr;
    void SetUp() override {
        ExperimentFixture::SetUp();
        v = open<View_3>("View_3");
        skipGuide();
    }
    // Takes lemon k, from 1 to 4, through all its steps: placing, then three close-ups, each
    // opened by a tap on a panel tool and finished by one drag. Lemons fill the places in order,
    // so call it with 1 first and skip none.
    void prepareLemon(int k) {
        dropOn({206, 111}, v->lemonSlots[std::size_t(k)]->position());
        ASSERT_TRUE(v->lemonSlots[std::size_t(k)]->isVisible()) << k;
        tap(447, 90);
        // Each close-up is a child of the scene with its own tag, so finding the tag proves that
        // the tap opened it.
        ASSERT_NE(v->childByTag(kTagCloseUp), nullptr);
        dropOn({544, 66}, {627, 500});
        // This close-up needs about three seconds to finish; the two after it need about one.
        wait(3.1);
        ASSERT_TRUE(v->lemonCuts[std::size_t(k)]->isVisible());
        tap(705, 90);
        ASSERT_NE(v->childByTag(kTagSecondCloseUp), nullptr);
        dropOn({550, 75}, {700, 483});
        wait(1.1);
        tap(892, 82);
        ASSERT_NE(v->childByTag(kTagThirdCloseUp), nullptr);
        dropOn({550, 75}, {377, 495});
        wait(1.1);
        ASSERT_TRUE(v->lemonNails[std::size_t(k)]->isVisible());
    }
};

TEST_F(LemonBattery, PlaysFourLemonsFiveConnectorsAndTheLamp) {
    for (int k = 1; k <= 4; ++k) prepareLemon(k);
    // After the fourth lemon its panel tool is gone, shown by a horizontal scale of 0, and the
    // first connector is lit.
    EXPECT_EQ(v->panelItems[1]->scaleX(), 0);
    EXPECT_EQ(v->panelItems[5]->opacity(), kActive);

    // Each connector is taken by its middle, and its probe sits beside the finger: (-160, 50),
    // (0, 40) x 3, (160, 50).
    const vx::Vec2 tools[] = {{292, 96}, {341, 68}, {634, 106}, {683, 70}, {857, 86}};
    // Finger plus offset gives the probe's point: the first connector, let go at (339, 317) with
    // offset (-160, 50), touches at (179, 367), and the last, at (782, 325) with (160, 50), at
    // (942, 375).
    const vx::Vec2 fingers[] = {{339, 317}, {351, 429}, {570, 435}, {782, 429}, {782, 325}};
    for (int c = 0; c < 5; ++c) {
        drag(tools[c], fingers[c]);
        // Connector sprites count from 1, hence c + 1.
        EXPECT_TRUE(v->connectorSprites[std::size_t(c + 1)]->isVisible()) << "connector " << c + 1;
        EXPECT_FLOAT_EQ(v->particleHint->scaleX(), 0.5f);
    }
    // The lamp's tool has a width again once the five connectors are in place.
    EXPECT_EQ(v->panelItems[10]->scaleX() > 0, true);
    dropOn({571, 93}, {554, 270});
    EXPECT_TRUE(v->lampOn->isVisible());
    EXPECT_EQ(store().getInteger("Level_4_Open"), 1);
    wait(5.1);
    ASSERT_NE(guide(), nullptr);
    EXPECT_TRUE(guide()->menuButton->isVisible());
}

TEST_F(LemonBattery, EachPickUpPlaysTheTapSoundOnce) {
    // Forgets the sounds made while opening the screen and skipping the guide, so the counts below
    // start at zero.
    audio.clearCalls();
    down(206, 111);
    // The sound belongs to the press: one after down, still one after the release, and the full
    // tap then makes two.
    EXPECT_EQ(played("tap button.mp3"), 1);
    up(206, 111);
    tap(206, 111);
    EXPECT_EQ(played("tap button.mp3"), 2);
}

TEST_F(LemonBattery, ACloseUpCanAlwaysBeLeftByTheCornerButtonsAndTheBackKey) {
    // The knife is dimmed until a lemon lies in its place, so one lemon goes down before a
    // close-up can open.
    dropOn({206, 111}, v->lemonSlots[1]->position());
    tap(447, 90);
    ASSERT_NE(v->childByTag(kTagCloseUp), nullptr);
    // The corner buttons stand over the close-up: the settings open over it and close back onto it.
    tapNode(*v->cornerButtons[1]);
    ASSERT_NE(v->childByTag(kTagSettingsOverlay), nullptr);
    // The overlay has to sort above the node that holds the corner buttons, which itself stands
    // over the close-up.
    EXPECT_GT(v->childByTag(kTagSettingsOverlay)->localZOrder(),
              v->cornerButtons[1]->parent()->localZOrder());
    tap(880, 494);
    wait(0.5);
    EXPECT_EQ(v->childByTag(kTagSettingsOverlay), nullptr);
    EXPECT_NE(v->childByTag(kTagCloseUp), nullptr);
    // The levels button leads out of the experiment.
    tapNode(*v->cornerButtons[0]);
    wait(0.6);
    EXPECT_NE(screenName(), "View_3");
}

TEST_F(LemonBattery, TheBackKeyLeavesFromACloseUp) {
    dropOn({206, 111}, v->lemonSlots[1]->position());
    tap(447, 90);
    ASSERT_NE(v->childByTag(kTagCloseUp), nullptr);
    backKey();
    wait(0.6);
    // The back key leaves the whole experiment from here, rather than just closing the close-up.
    EXPECT_NE(screenName(), "View_3");
}

TEST_F(LemonBattery, AMissedCloseUpDropPutsTheToolBackAndTheCloseUpStays) {
    dropOn({206, 111}, v->lemonSlots[1]->position());
    tap(447, 90);
    auto* closeUp = static_cast<CloseUp*>(v->childByTag(kTagCloseUp));
    ASSERT_NE(closeUp, nullptr);
    drag({544, 66}, {200, 500});
    EXPECT_TRUE(closeUp->tool->isVisible());
    EXPECT_TRUE(parked(closeUp->toolPicture));
    wait(2.0);
    // The same object, not a new close-up opened in its place.
    EXPECT_EQ(v->childByTag(kTagCloseUp), closeUp);
    // The close-up's own marker shows again where the knife goes, and the knife pulses.
    EXPECT_TRUE(closeUp->hintLayer->blinkMarker->isVisible());
    EXPECT_EQ(closeUp->hintLayer->blinkMarker->position(), (vx::Vec2{627, 500}));
    EXPECT_TRUE(highlighted(closeUp->tool));
    // The same drag, now ending on the target, completes the step and the close-up is removed.
    dropOn({544, 66}, {627, 500});
    wait(3.1);
    EXPECT_EQ(v->childByTag(kTagCloseUp), nullptr);
}

TEST_F(LemonBattery, OnlyTheOpaqueToolReactsAndTheLemonPassesReuseTheFirstFour) {
    tap(447, 90);  // the knife is dimmed before the first lemon
    EXPECT_EQ(v->childByTag(kTagCloseUp), nullptr);
    prepareLemon(1);
    // With one lemon done the turn goes back to the first tool, and the fourth is dimmed again.
    EXPECT_EQ(v->panelItems[1]->opacity(), kActive);
    EXPECT_EQ(v->panelItems[4]->opacity(), kDimmed);
    // The next lemon goes to the second place.
    down(206, 111);
    // The marker is read while the finger is still down, when it shows where the carried lemon
    // goes.
    EXPECT_EQ(markerAt(), v->lemonSlots[2]->position());
    up(206, 111);
}

}  // namespace
}  // namespace game
