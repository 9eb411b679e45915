// The smoke ring launcher: what sets it apart from the other experiments. Its two close-ups (each with
// its own marker and dustbin, progress carried by the pieces' opacities), the taps on the marker's place,
// the incense stick that hits with its tip, and the panel pages.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/director.h"
#include "game/experiments/View_4.h"
#include "game/screens/Level_Screen.h"
#include "game/shell/store_keys.h"
#include "tests/game/experiment_test_support.h"

namespace game {
namespace {

using testing::parked;

// Where the bins' marker waits, just above a risen bin's mouth.
const vx::Vec2 kBin{953, 274};

class SmokeRings : public testing::ExperimentFixture {
  protected:
    View_4* v = nullptr;
    void SetUp() override {
        ExperimentFixture::SetUp();
        launchedBefore();
        v = open<View_4>("View_4");
        skipGuide();
    }
    CloseUp* zoom(int tag) const { return static_cast<CloseUp*>(v->childByTag(tag)); }
    vx::Sprite* tool(int i) const { return v->panelItems[std::size_t(i)]; }
    // What a piece carried to a bin is dropped with: its own box at the finger + 50.
    void intoBin(vx::Vec2 from) { dropOn(from, kBin); }

    // The experiment's steps in order, as the player does them; playTo(n) plays on until n are done.
    void playTo(std::size_t n) {
        const std::vector<std::function<void()>> steps = {
            [&] {
                dropOn({183, 203}, {543, 301});
            },                      // 1 the bottle
            [&] { tap(430, 95); },  // 2 the bottle close-up opens
            [&] {
                dropOn({544, 66}, {520, 416});
                wait(3.5);
            },  // 3 the cutter
            [&] {
                intoBin({225, 353});
                wait(0.6);
            },  // 4 the cap into the bin
            [&] {
                dropOn({697, 348}, kBin);
                wait(1.3);
            },  // 5 the lower part into the bin
            [&] {
                dropOn({717, 90}, {741, 258});
            },                       // 6 the balloon
            [&] { tap(936, 113); },  // 7 the balloon close-up opens
            [&] { tap(888, 380); },  // 8 the pen marks the cut
            [&] {
                dropOn({568, 120}, {435, 385});
                wait(1.1);
            },  // 9 the scissors
            [&] {
                intoBin({383, 395});
                wait(1.3);
            },  // 10 the cut-off top into the bin
            [&] {
                dropOn({741, 258}, {541, 268});
            },  // 11 the balloon over the bottle
            [&] {
                dropOn({375, 122}, {505, 268});
            },  // 12 the tape
            [&] {
                dropOn({543, 301}, {900, 274});
            },  // 13 firing position
            [&] {
                drag({727, 102}, {629, 197});
            },  // 14 the paper
            [&] {
                tap(904, 267);
                wait(1.9);
            },  // 15 the puff
            [&] {
                intoBin({479, 247});
                wait(1.1);
            },  // 16 the paper into the bin
            [&] {
                dropOn({339, 88}, {437, 328});
            },  // 17 the incense stick, by its tip
            [&] {
                dropOn({790, 113}, {486, 277});
                wait(1.4);
            },  // 18 the lighter
            [&] {
                drag({327, 338}, {570, 232});
                wait(2.3);
            },  // 19 the smoke into the bottle
        };
        for (; stepsDone < n && stepsDone < steps.size(); ++stepsDone) steps[stepsDone]();
    }
    bool markerShown(helper_class* hints) const { return hints->blinkMarker->isVisible(); }
    std::size_t stepsDone = 0;
};

TEST_F(SmokeRings, TheBottleCloseUpCutsThenBinsTheCapAndTheLowerPart) {
    playTo(2);
    CloseUp* c = zoom(kTagCloseUp);
    ASSERT_NE(c, nullptr);
    // The cap cannot be taken before the cut.
    intoBin({225, 353});
    EXPECT_EQ(v->zoomBottleCap->position(), vx::Vec2(225, 353));

    playTo(3);
    EXPECT_TRUE(v->zoomBottleFront->isVisible());
    EXPECT_TRUE(c->tool->isVisible());
    EXPECT_EQ(c->tool->opacity(), kDimmed);
    // A cap dropped away goes back at once; the bin that rose for it stays up and open.
    drag({225, 353}, {600, 520});
    EXPECT_EQ(v->zoomBottleCap->position(), vx::Vec2(225, 353));
    EXPECT_FALSE(markerShown(c->hintLayer));
    wait(0.3);
    EXPECT_EQ(c->dustbin->position(), vx::Vec2(973, 164));
    EXPECT_EQ(c->dustbin->imageName(), "View_4_DustBeen_Open.png");

    audio.clearCalls();
    // Straight onto the bin's marker, so the drop happens at a known time.
    down(225, 353);
    move(kBin.x, kBin.y - 50);
    const double dropped = vx::director().time();
    up(kBin.x, kBin.y - 50);
    wait(0.6);
    // The cap drops into the bin, which shuts, and the burst sounds as it lands.
    ASSERT_EQ(startsOf("particle_sparkle.mp3").size(), 1u);
    EXPECT_NEAR(startsOf("particle_sparkle.mp3")[0] - dropped, 0.5, 0.05);
    EXPECT_EQ(c->dustbin->imageName(), "View_4_DustBeen_Close.png");
    EXPECT_EQ(v->bottle->imageName(), "View_4_Move_Bottle_Cutting.png");

    stepsDone = 4;  // played by hand above
    playTo(5);
    EXPECT_EQ(zoom(kTagCloseUp), nullptr);
    EXPECT_EQ(tool(2)->opacity(), kDimmed);
    EXPECT_EQ(tool(3)->opacity(), kActive);
}

TEST_F(SmokeRings, TheBalloonIsMarkedOnceThenCutAndTheNextPanelPageShows) {
    playTo(6);
    // The second page's tools are at scale 0 until the balloon close-up is done.
    dropOn({375, 122}, {505, 268});
    EXPECT_EQ(v->carriedItem, 0);
    EXPECT_FALSE(v->tapeOnBottle->isVisible());

    playTo(7);
    CloseUp* c = zoom(kTagSecondCloseUp);
    ASSERT_NE(c, nullptr);
    // The scissors wait for the pen's mark.
    dropOn({568, 120}, {435, 385});
    EXPECT_EQ(c->subject->imageName(), "View_4_Zoom_Ballon_Ani_1.png");
    playTo(8);
    EXPECT_EQ(c->tool->opacity(), kActive);
    EXPECT_EQ(c->subject->imageName(), "View_4_Zoom_Ballon_Ani_2.png");

    playTo(9);
    // Used scissors show at 149, so another tap on the pen's place marks nothing.
    EXPECT_EQ(c->tool->opacity(), kDimmedMark);
    audio.clearCalls();
    tap(888, 380);
    wait(0.2);
    EXPECT_EQ(c->tool->opacity(), kDimmedMark);
    EXPECT_EQ(played("particle_sparkle.mp3"), 0);

    playTo(10);
    EXPECT_EQ(zoom(kTagSecondCloseUp), nullptr);
    EXPECT_EQ(markerAt(), v->cutBalloon->position());
    EXPECT_EQ(v->cutBalloon->imageName(), "View_4_Move_Ballon_Cutting.png");
    for (int i = 1; i <= 8; ++i) EXPECT_EQ(tool(i)->scale(), i == 5 || i == 6 ? 1.0f : 0.0f) << i;
}

TEST_F(SmokeRings, APieceOrAToolDroppedAwayGoesBack) {
    drag({183, 203}, {150, 500});
    EXPECT_TRUE(tool(1)->isVisible());
    EXPECT_GT(v->dragSprites[1]->position().x, 8999);
    EXPECT_FALSE(markerShown(v->hintLayer));

    playTo(10);
    drag({741, 258}, {1000, 500});
    EXPECT_EQ(v->cutBalloon->position(), vx::Vec2(741, 258));
    EXPECT_FALSE(markerShown(v->hintLayer));
    // Picking it again shows the marker on the bottle again.
    down(741, 258);
    move(745, 262);
    wait(0.05);
    EXPECT_TRUE(markerShown(v->hintLayer));
    EXPECT_EQ(v->carriedItem, View_4::kCutBalloon);
    up(745, 262);
}

TEST_F(SmokeRings, ThePuffIsATapOnTheMarkersPlaceAndBlowsThePaperAway) {
    playTo(14);
    ASSERT_EQ(markerAt(), (vx::Vec2{904, 267}));
    audio.clearCalls();
    // The marker is 64 units wide; a tap counts in 80 x 80 around it.
    tap(904 + 38, 267 - 38);
    EXPECT_EQ(played("tap button.mp3"), 1);
    EXPECT_TRUE(v->paperThrowBottle->isRunningAnyAction());
    // The air reaches the paper after a second and it tumbles 150 to the left.
    wait(0.9);
    EXPECT_EQ(v->paper->position(), vx::Vec2(629, 247));
    wait(0.95);
    EXPECT_NEAR(v->paper->position().x, 479, 0.5);
    // The dustbin rises for the paper and goes down again once it is in.
    intoBin({479, 247});
    wait(1.1);
    EXPECT_EQ(v->dustbin->position(), vx::Vec2(973, -300));
    EXPECT_TRUE(highlighted(tool(7)));
}

TEST_F(SmokeRings, TheIncenseHitsWithItsTipAndTheLastTapFiresAndOpensLevelFive) {
    playTo(18);
    // The used tools stay hidden; the lighter is back in the panel, dimmed.
    for (int i : {1, 3, 5, 6, 7}) EXPECT_FALSE(tool(i)->isVisible()) << i;
    EXPECT_TRUE(tool(8)->isVisible());
    EXPECT_EQ(tool(8)->opacity(), kDimmed);
    ASSERT_EQ(markerAt(), (vx::Vec2{327, 298}));  // the stick's tip

    // Held by its middle just below the mouth, with the tip far past it: a miss. (The finger comes from
    // above, so the tip never passes the mouth on the way.)
    down(327, 338);
    move(680, 450);
    move(680, 222);
    up(680, 222);
    EXPECT_EQ(v->incense->position(), vx::Vec2(327, 338));
    EXPECT_EQ(v->incense->localZOrder(), 1);

    playTo(19);
    ASSERT_TRUE(parked(v->incense));
    ASSERT_EQ(markerAt(), (vx::Vec2{904, 267}));
    audio.clearCalls();
    const double fired = vx::director().time();
    tap(904, 267);
    EXPECT_EQ(store().getInteger(levelKey(5)), 1);
    EXPECT_TRUE(v->smoke->isVisible());
    wait(5.1);
    ASSERT_NE(guide(), nullptr);
    EXPECT_TRUE(guide()->replayButton->isVisible());
    ASSERT_EQ(startsOf("cheer.mp3").size(), 1u);
    EXPECT_NEAR(startsOf("cheer.mp3")[0] - fired, 2, 0.05);
}

// The moments at which the player may leave: the back key always goes to the loading screen, and only a
// finished experiment has stored the next level's key.
enum class Moment { CutterCarried, MidCut, BalloonMarked, MidPuff, IncenseCarried, Finished };

class SmokeRingsLeaving : public SmokeRings, public ::testing::WithParamInterface<Moment> {};

TEST_P(SmokeRingsLeaving, TheBackKeyLeavesThroughTheLoadingScreen) {
    switch (GetParam()) {
        case Moment::CutterCarried:
            playTo(2);
            down(544, 66);
            move(560, 200);
            break;
        case Moment::MidCut:
            playTo(2);
            dropOn({544, 66}, {520, 416});
            wait(1);
            break;
        case Moment::BalloonMarked:
            playTo(8);
            break;
        case Moment::MidPuff:
            playTo(14);
            tap(904, 267);
            wait(0.5);
            break;
        case Moment::IncenseCarried:
            playTo(18);
            down(327, 338);
            move(400, 300);
            break;
        case Moment::Finished:
            playTo(19);
            tap(904, 267);
            wait(1);
            break;
    }
    backKey();
    wait(0.6);
    EXPECT_EQ(screenName(), "Loading_Screen");
    EXPECT_EQ(store().getInteger(levelKey(5)), GetParam() == Moment::Finished ? 1 : 0);
}

std::string nameOf(const ::testing::TestParamInfo<Moment>& info) {
    static const char* const names[] = {"CutterCarried", "MidCut",         "BalloonMarked",
                                        "MidPuff",       "IncenseCarried", "Finished"};
    return names[int(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Moments, SmokeRingsLeaving,
                         ::testing::Values(Moment::CutterCarried, Moment::MidCut, Moment::BalloonMarked,
                                           Moment::MidPuff, Moment::IncenseCarried, Moment::Finished),
                         nameOf);

TEST_F(SmokeRings, ReplayStartsItAfreshAndFinishingAgainKeepsLevelFiveOpen) {
    playTo(19);
    tap(904, 267);
    wait(5.1);
    ASSERT_NE(guide(), nullptr);
    wait(1.0);  // the popup's first second
    tapNode(*guide()->replayButton);
    wait(1.0);
    v = screen<View_4>();
    ASSERT_NE(v, nullptr);
    EXPECT_FALSE(v->bottle->isVisible());
    skipGuide();
    stepsDone = 0;
    playTo(19);
    tap(904, 267);
    EXPECT_EQ(store().getInteger(levelKey(5)), 1);
}

using SmokeRingsCard = testing::ExperimentFixture;

TEST_F(SmokeRingsCard, OpensFromItsLevelCardOnceTheLemonBatteryIsDone) {
    launchedBefore();
    for (int level = 1; level <= 4; ++level) store().setInteger(levelKey(level), 1);
    start("Level_Screen");
    auto* levels = screen<Level_Screen>();
    ASSERT_NE(levels, nullptr);
    wait(1.01);
    EXPECT_EQ(levels->card(4)->scale(), 1.0f);  // it opens on the newest card
    tapNode(*levels->card(4));
    wait(0.6);
    EXPECT_EQ(screenName(), "View_4");
}

}  // namespace
}  // namespace game
