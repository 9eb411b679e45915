// The floating grape: two glasses filled from one jug, a grape that sinks in plain water, salt scooped
// with a spoon that stays in the hand, and a grape that floats in the salty water.

#include <gtest/gtest.h>

#include "game/shell/globals.h"
#include "engine/director.h"
#include "game/experiments/View_6.h"
#include "tests/game/experiment_test_support.h"

namespace game {
namespace {

using testing::parked;

const vx::Vec2 kGlassTools[] = {{339, 130}, {466, 130}};
const vx::Vec2 kJugTool{197, 154};
const vx::Vec2 kFirstGrapeTool{575, 101};
const vx::Vec2 kSpoonTool{880, 116};
const vx::Vec2 kSecondGrapeTool{673, 100};
const vx::Vec2 kSpoonAtBowl{1086, 267};
const vx::Vec2 kSpoonAtGlass{626, 505};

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
        pour({879, 439});
        dropOn(kFirstGrapeTool, {714, 442});
        wait(0.8);
        pour({636, 439});
    }
    vx::Sprite* spoon() const { return v->dragSprites[5]; }
    bool markerShown() const { return v->hintLayer->blinkMarker->isVisible(); }
    vx::Vec2 marker() const { return v->hintLayer->blinkMarker->position(); }
};

TEST_F(FloatingGrape, TheJugFillsTheFirstGlassThenTheSecond) {
    placeGlasses();
    EXPECT_TRUE(v->firstGlass->isVisible());
    EXPECT_TRUE(v->secondGlass->isVisible());
    EXPECT_EQ(v->stepIndex, 3);
    EXPECT_EQ(v->panelItems[3]->opacity(), kActive);

    down(kJugTool.x, kJugTool.y);
    wait(0.02);
    EXPECT_EQ(marker(), (vx::Vec2{879, 439}));
    move(879, 389);
    const double first = vx::director().time();
    EXPECT_EQ(v->stepIndex, 4);
    up(879, 389);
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
    EXPECT_EQ(v->stepIndex, 5);
    EXPECT_EQ(v->panelItems[3]->opacity(), kActive) << "the jug is lit a second time";

    down(kJugTool.x, kJugTool.y);
    wait(0.02);
    EXPECT_EQ(marker(), (vx::Vec2{636, 439}));
    up(kJugTool.x, kJugTool.y);
    pour({636, 439});
    EXPECT_TRUE(v->secondGlassWater->isVisible());
    EXPECT_EQ(played("pour_water.mp3"), 2);
    EXPECT_EQ(stopsOf("pour_water.mp3").size(), 2u);
    EXPECT_EQ(v->stepIndex, 6);
    EXPECT_EQ(v->panelItems[5]->opacity(), kActive);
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
    EXPECT_EQ(v->stepIndex, 1);
}

TEST_F(FloatingGrape, TheGrapesAreDroppedWithTheirOwnPicture) {
    placeGlasses();
    pour({879, 439});
    // The grape rides 50 above the finger: its picture over the marker counts, the finger below it.
    down(kFirstGrapeTool.x, kFirstGrapeTool.y);
    move(714, 442 - 50 - 90);
    EXPECT_EQ(v->stepIndex, 4) << "the picture is not yet on the marker";
    move(714, 442 - 50);
    EXPECT_EQ(v->stepIndex, 5);
    up(714, 392);
}

TEST_F(FloatingGrape, TheSpoonScoopsSaltRestsAtTheBowlAndTheNextDragTakesItToTheGlass) {
    playToTheSpoon();
    down(kSpoonTool.x, kSpoonTool.y);
    wait(0.02);
    EXPECT_EQ(marker(), kSpoonAtBowl);
    move(kSpoonAtBowl.x, kSpoonAtBowl.y - 50);
    EXPECT_EQ(spoon()->position(), kSpoonAtBowl);
    EXPECT_EQ(spoon()->opacity(), kActiveMark);
    EXPECT_FALSE(v->touchesEnabled());
    wait(0.5);
    EXPECT_FALSE(markerShown()) << "the glass's marker waits 0.75 s";
    wait(0.3);
    EXPECT_TRUE(markerShown());
    EXPECT_EQ(marker(), kSpoonAtGlass);
    up(kSpoonAtBowl.x, kSpoonAtBowl.y - 50);  // lost to the closed gate
    wait(0.8);
    EXPECT_EQ(spoon()->imageName(), "View_6_Move_5_1.png");
    EXPECT_EQ(spoon()->localZOrder(), 22);
    EXPECT_EQ(v->carriedItem, 0) << "nothing is carried once the finger is off";
    EXPECT_EQ(spoon()->position(), kSpoonAtBowl) << "the full spoon rests at the bowl";

    // A later drag, wherever it starts, moves the spoon from the finger; let go away from the glass, it
    // goes home with its salt.
    down(300, 300);
    move(320, 320);
    EXPECT_EQ(v->carriedItem, 5);
    EXPECT_EQ(spoon()->position(), (vx::Vec2{320, 370}));
    up(320, 320);
    EXPECT_EQ(v->carriedItem, 0);
    EXPECT_TRUE(parked(spoon()));
    EXPECT_TRUE(v->panelItems[5]->isVisible());
    EXPECT_EQ(spoon()->opacity(), kActiveMark) << "it still holds its salt";
    move(400, 400);
    EXPECT_EQ(v->carriedItem, 0) << "from the panel it has to be picked up again";

    // Picked again, it goes straight to the glass.
    down(kSpoonTool.x, kSpoonTool.y);
    wait(0.8);
    EXPECT_EQ(marker(), kSpoonAtGlass);
    move(kSpoonAtGlass.x, kSpoonAtGlass.y - 50);
    EXPECT_EQ(v->stepIndex, 7);
    up(kSpoonAtGlass.x, kSpoonAtGlass.y - 50);
    wait(1.6);
    EXPECT_TRUE(v->secondGlassSalt->isVisible());
    EXPECT_TRUE(parked(v->secondGlassSpoon));
    EXPECT_EQ(v->panelItems[5]->opacity(), kDimmed);
    EXPECT_EQ(v->saltBowlFront->opacity(), kDimmed);
    EXPECT_EQ(v->panelItems[6]->opacity(), kActive);
}

TEST_F(FloatingGrape, TheSecondGrapeFloatsAndBobsAndTheNextLevelOpens) {
    playToTheSpoon();
    dropOn(kSpoonTool, kSpoonAtBowl);
    wait(1.6);
    drag({1000, 330}, {kSpoonAtGlass.x, kSpoonAtGlass.y - 50});
    wait(1.6);
    dropOn(kSecondGrapeTool, {487, 442});
    const double dropped = vx::director().time();
    EXPECT_EQ(v->stepIndex, 8);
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
    EXPECT_EQ(again->stepIndex, 1);
    EXPECT_EQ(store().getInteger("Level_7_Open"), 1);
}

}  // namespace
}  // namespace game
