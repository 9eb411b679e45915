// The floating grape: two glasses filled from one jug, a grape that sinks in plain water, salt scooped
// with a spoon that is put down on the table full, and a grape that floats in the salty water.

#include <gtest/gtest.h>

#include "engine/director.h"
#include "game/experiments/View_6.h"
#include "game/shell/globals.h"
#include "tests/game/experiment_test_support.h"

namespace game {
namespace {

using testing::parked;

const vx::Vec2 kGlassTools[] = {{339, 130}, {466, 130}};
const vx::Vec2 kJugTool{197, 154};
const vx::Vec2 kFirstGrapeTool{575, 101};
const vx::Vec2 kSpoonTool{880, 116};
const vx::Vec2 kSecondGrapeTool{673, 100};
// Where the jug's spout pours, and where the spoon's bowl goes; the finger that holds the jug by the
// middle of its tool is 55 right of its spout and 104 below.
const vx::Vec2 kFirstPour{740, 432}, kSecondPour{518, 432};
const vx::Vec2 kIntoSalt{925, 125}, kIntoGlass{489, 420};
const vx::Vec2 kJugHeld{55, -104};
// The spoon's handle end as it scoops (its bowl on the star in the salt), and as it lies full on the
// table, where it lay in the panel.
const vx::Vec2 kSpoonScoops{1103, 183}, kSpoonRests{985, 156};

class FloatingGrape : public testing::ExperimentFixture {
  protected:
    View_6* v = nullptr;
    void SetUp() override {
        ExperimentFixture::SetUp();
        v = open<View_6>("View_6");
        skipGuide();
    }
    void placeGlasses() {
        dropOn(kGlassTools[0], {711, 306});
        dropOn(kGlassTools[1], {489, 306});
    }
    void pour(vx::Vec2 marker) {
        dropOn(kJugTool, marker);
        wait(2.55);
    }
    // Up to the spoon: both glasses of water, the first grape sunk.
    void playToTheSpoon() {
        placeGlasses();
        pour(kFirstPour);
        dropOn(kFirstGrapeTool, {714, 442});
        wait(0.8);
        pour(kSecondPour);
    }
    vx::Sprite* spoon() const { return v->dragSprites[5]; }
};

TEST_F(FloatingGrape, TheJugFillsTheFirstGlassThenTheSecond) {
    placeGlasses();
    EXPECT_TRUE(v->firstGlass->isVisible());
    EXPECT_TRUE(v->secondGlass->isVisible());
    EXPECT_TRUE(highlighted(v->panelItems[3]));

    down(kJugTool.x, kJugTool.y);
    wait(0.02);
    EXPECT_EQ(markerAt(), kFirstPour);
    move(kFirstPour.x + kJugHeld.x, kFirstPour.y + kJugHeld.y);
    const double first = vx::director().time();
    up(kFirstPour.x + kJugHeld.x, kFirstPour.y + kJugHeld.y);
    EXPECT_TRUE(v->firstGlassJug->isVisible());
    EXPECT_FALSE(v->secondGlassJug->isVisible());
    wait(2.55);
    // The pour plays while the jug tips (seven swings of 0.36 s) and stops with it.
    ASSERT_EQ(startsOf("pour_water.mp3").size(), 1u);
    EXPECT_NEAR(startsOf("pour_water.mp3")[0], first, 0.02);
    ASSERT_EQ(stopsOf("pour_water.mp3").size(), 1u);
    EXPECT_NEAR(stopsOf("pour_water.mp3")[0] - first, 2.52, 0.04);
    EXPECT_TRUE(parked(v->firstGlassJug));
    EXPECT_TRUE(v->panelItems[3]->isVisible());
    EXPECT_EQ(v->panelItems[3]->opacity(), kDimmed);
    EXPECT_EQ(v->panelItems[4]->opacity(), kActive);

    dropOn(kFirstGrapeTool, {714, 442});
    wait(0.8);
    EXPECT_EQ(v->firstGlassGrape->position(), (vx::Vec2{82, 48})) << "the grape lies on the bottom";
    EXPECT_EQ(v->firstGlassGrape->imageName(), "View_6_Use_Grape_2.png");
    EXPECT_TRUE(highlighted(v->panelItems[3])) << "the jug is lit a second time";

    down(kJugTool.x, kJugTool.y);
    wait(0.02);
    EXPECT_EQ(markerAt(), kSecondPour);
    up(kJugTool.x, kJugTool.y);
    pour(kSecondPour);
    EXPECT_TRUE(v->secondGlassWater->isVisible());
    EXPECT_EQ(played("pour_water.mp3"), 2);
    EXPECT_EQ(stopsOf("pour_water.mp3").size(), 2u);
    EXPECT_TRUE(highlighted(v->panelItems[5]));
}

TEST_F(FloatingGrape, AMissReturnsTheToolStillLitAndADimmedToolIgnoresTouches) {
    tap(kJugTool);
    EXPECT_EQ(v->carriedItem, 0);
    drag(kGlassTools[0], {200, 500});
    EXPECT_EQ(v->carriedItem, 0);
    EXPECT_TRUE(v->panelItems[1]->isVisible());
    EXPECT_EQ(v->panelItems[1]->position(), kGlassTools[0]);
    EXPECT_EQ(v->panelItems[1]->opacity(), kActive);
    EXPECT_TRUE(parked(v->dragSprites[1]));
    EXPECT_FALSE(markerShown());
    EXPECT_FALSE(v->firstGlass->isVisible());
}

TEST_F(FloatingGrape, TheGrapesAreDroppedWithTheirOwnPicture) {
    placeGlasses();
    pour(kFirstPour);
    // The grape is taken by its middle: its picture over the marker counts.
    down(kFirstGrapeTool.x, kFirstGrapeTool.y);
    move(714, 442 - 50 - 90);
    EXPECT_FALSE(v->firstGlassGrape->isVisible()) << "the picture is not yet on the marker";
    move(714, 442 - 50);
    EXPECT_TRUE(v->firstGlassGrape->isVisible());
    up(714, 392);
}

TEST_F(FloatingGrape, TheSpoonScoopsSaltIsPutDownAndIsTakenFromTheTableToTheGlass) {
    playToTheSpoon();
    down(kSpoonTool.x, kSpoonTool.y);
    wait(0.02);
    EXPECT_EQ(markerAt(), kIntoSalt);
    const vx::Vec2 held = spoon()->position();
    const vx::Vec2 scoop = kIntoSalt - v->fingerToWorkingEnd();
    move(scoop.x, scoop.y);
    // Where it was put down it settles into the salt, without a jump.
    EXPECT_EQ(spoon()->position(), held + (scoop - kSpoonTool));
    wait(0.02);
    EXPECT_LT((spoon()->position() - (held + (scoop - kSpoonTool))).length(), 10.0f);
    wait(kSettleSeconds);
    EXPECT_EQ(spoon()->position(), kSpoonScoops);
    EXPECT_EQ(spoon()->opacity(), kActiveMark);
    EXPECT_FALSE(v->touchesEnabled());
    wait(0.7);
    EXPECT_TRUE(markerShown());
    EXPECT_EQ(markerAt(), kIntoGlass);
    up(scoop.x, scoop.y);  // lost to the closed gate
    wait(0.9);
    EXPECT_EQ(spoon()->imageName(), "View_6_Move_5_1.png");
    EXPECT_EQ(spoon()->localZOrder(), 22);
    EXPECT_EQ(v->carriedItem, 0) << "nothing is carried once the finger is off";
    EXPECT_EQ(spoon()->position(), kSpoonRests) << "the full spoon is put down on the table";
    EXPECT_EQ(spoon()->rotation(), 0);

    // A drag on the empty table does not take it; one on the spoon does, from where it lies; let go
    // away from the glass, it goes home with its salt.
    drag({300, 300}, {320, 320});
    EXPECT_EQ(spoon()->position(), kSpoonRests);
    const vx::Vec2 onSpoon = kSpoonRests - vx::Vec2{60, 40};
    down(onSpoon.x, onSpoon.y);
    EXPECT_EQ(v->carriedItem, 5);
    move(onSpoon.x - 100, onSpoon.y + 200);
    EXPECT_EQ(spoon()->position(), (kSpoonRests + vx::Vec2{-100, 200}));
    up(onSpoon.x - 100, onSpoon.y + 200);
    EXPECT_EQ(v->carriedItem, 0);
    EXPECT_TRUE(parked(spoon()));
    EXPECT_TRUE(v->panelItems[5]->isVisible());
    EXPECT_EQ(spoon()->opacity(), kActiveMark) << "it still holds its salt";

    // Picked again from the panel, it goes straight to the glass.
    down(kSpoonTool.x, kSpoonTool.y);
    wait(0.8);
    EXPECT_EQ(markerAt(), kIntoGlass);
    const vx::Vec2 stir = kIntoGlass - v->fingerToWorkingEnd();
    move(stir.x, stir.y);
    EXPECT_TRUE(v->secondGlassSpoon->isVisible());
    up(stir.x, stir.y);
    wait(1.6);
    EXPECT_TRUE(v->secondGlassSalt->isVisible());
    EXPECT_TRUE(parked(v->secondGlassSpoon));
    EXPECT_EQ(v->panelItems[5]->opacity(), kDimmed);
    EXPECT_EQ(v->saltBowlFront->opacity(), kDimmed);
    EXPECT_EQ(v->panelItems[6]->opacity(), kActive);
}

TEST_F(FloatingGrape, TheSecondGrapeFloatsAndBobsAndTheNextLevelOpens) {
    playToTheSpoon();
    dropOn(kSpoonTool, kIntoSalt);
    wait(1.8);
    dropOn(kSpoonTool, kIntoGlass);
    wait(1.6);
    dropOn(kSecondGrapeTool, {487, 442});
    const double dropped = vx::director().time();
    EXPECT_TRUE(v->secondGlassGrape->isVisible());
    EXPECT_EQ(store().getInteger("Level_7_Open"), 1);
    EXPECT_FALSE(v->touchesEnabled());
    wait(0.5);
    EXPECT_EQ(v->secondGlassGrape->position(), (vx::Vec2{82, 150}));
    wait(0.1 + 1.5);
    // floating near the top of the salt water, rocking from side to side
    EXPECT_EQ(v->secondGlassGrape->position().y, 150);
    EXPECT_LT(v->secondGlassGrape->position().x, 60);
    EXPECT_NE(v->secondGlassGrape->rotation(), 0);
    wait(6.5);
    ASSERT_NE(guide(), nullptr);
    EXPECT_TRUE(guide()->menuButton->isVisible());
    EXPECT_NEAR(startsOf("cheer.mp3")[0] - dropped, 4, 0.05);
    EXPECT_NEAR(startsOf("pop_up_open.mp3")[0] - dropped, 8, 0.05);

    // Replay opens the experiment afresh; the level stays open.
    wait(1.1);
    tapNode(*guide()->replayButton);
    wait(1.0);
    auto* again = screen<View_6>();
    ASSERT_NE(again, nullptr);
    EXPECT_FALSE(again->firstGlass->isVisible());
    EXPECT_TRUE(highlighted(again->panelItems[1]));
    EXPECT_EQ(store().getInteger("Level_7_Open"), 1);
}

}  // namespace
}  // namespace game
