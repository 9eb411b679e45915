// The dancing raisins: the cap, the pour by a tap, the raisin box, six raisins and the check after each.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/director.h"
#include "game/experiments/View_7.h"
#include "tests/game/experiment_test_support.h"

namespace game {
namespace {

using testing::parked;

const vx::Vec2 kGlassTool{404, 136}, kBottleTool{199, 212}, kBox{897, 164};
const vx::Vec2 kCapOn{708, 466}, kCapAside{790, 195}, kRaisinDrop{554, 447};

class DancingRaisins : public testing::ExperimentFixture {
  protected:
    View_7* v = nullptr;
    void SetUp() override {
        ExperimentFixture::SetUp();
        v = open<View_7>("View_7");
        skipGuide();
    }
    void glassAndBottle() {
        dropOn(kGlassTool, {546, 287});
        dropOn(kBottleTool, {707, 314});
        ASSERT_TRUE(v->bottleCap->isVisible());
    }
    void openedBox() {
        glassAndBottle();
        dropOn(kCapOn, kCapAside);
        tap(707, 314);
        wait(2.75);
        tap(kBox);
        ASSERT_EQ(v->panelItems[3]->imageName(), "View_7_Panel_Item_3_1.png");
    }
    void dropRaisin() {
        dropOn(kBox, kRaisinDrop);
        wait(0.85);
    }
};

TEST_F(DancingRaisins, TheCapComesOffOnlyFromAPlacedBottleAndGoesBackWhereItWasPicked) {
    // Before the bottle stands there, the cap's place is nothing to touch.
    dropOn(kGlassTool, {546, 287});
    tap(kCapOn);
    EXPECT_EQ(v->carriedItem, 0);
    dropOn(kBottleTool, {707, 314});
    // The bottle does not pour with its cap on.
    tap(707, 314);
    EXPECT_EQ(played("pour_water.mp3"), 0);
    EXPECT_FALSE(parked(v->bottle));

    // Picked a little off its middle, carried, released away from the marker: back on the bottle.
    down(700, 470);
    move(760, 420);
    up(760, 420);
    EXPECT_EQ(v->bottleCap->position(), kCapOn);
    EXPECT_EQ(v->carriedItem, 0);

    dropOn(kCapOn, kCapAside);
    EXPECT_EQ(v->bottleCap->position(), kCapAside);
    EXPECT_EQ(v->hintLayer->blinkMarker->position(), v->bottle->position());
}

TEST_F(DancingRaisins, ATapOnTheBottlePoursWithItsSoundForTheLengthOfTheFilling) {
    glassAndBottle();
    dropOn(kCapOn, kCapAside);
    tap(707, 314);
    const double tapped = vx::director().time();
    EXPECT_TRUE(parked(v->bottle));
    EXPECT_TRUE(v->glassWater->isVisible());
    EXPECT_FALSE(v->touchesEnabled());
    // A second tap during the pour finds nothing to pour.
    tap(707, 314);
    ASSERT_EQ(played("pour_water.mp3"), 1);
    wait(2.8);
    // 24 frames of 0.11 s fill the glass; the sound stops with them.
    ASSERT_EQ(stopsOf("pour_water.mp3").size(), 1u);
    EXPECT_NEAR(stopsOf("pour_water.mp3")[0] - tapped, 2.64, 0.03);
    EXPECT_EQ(v->glassWater->imageName(), "View_7_Use_Glass_Water_Ani_24.png");
    EXPECT_TRUE(parked(v->glassBottlePour));
    EXPECT_TRUE(parked(v->glassWaterStream));
    // The bottle is back in the panel, dimmed, open and empty; the box is next.
    EXPECT_TRUE(v->panelItems[2]->isVisible());
    EXPECT_EQ(v->panelItems[2]->opacity(), kDimmed);
    EXPECT_EQ(v->panelItems[2]->imageName(), "View_7_Panel_Item_2_1.png");
    EXPECT_EQ(v->panelItems[3]->opacity(), kActive);
    EXPECT_TRUE(v->touchesEnabled());
}

TEST_F(DancingRaisins, TheBoxOpensOnTheFirstTapAndGivesARaisinOnTheNext) {
    openedBox();
    EXPECT_EQ(v->panelItems[3]->imageName(), "View_7_Panel_Item_3_1.png");
    EXPECT_EQ(v->carriedItem, 0);

    // A raisin let go away from the glass is simply gone; the box stays and gives another.
    down(kBox.x, kBox.y);
    EXPECT_EQ(v->carriedItem, 3);
    EXPECT_TRUE(v->panelItems[3]->isVisible());
    move(300, 400);
    up(300, 400);
    EXPECT_TRUE(parked(v->dragSprites[3]));
    EXPECT_FALSE(v->glassRaisins[1]->isVisible());

    dropOn(kBox, kRaisinDrop);
    EXPECT_FALSE(v->touchesEnabled());
    wait(0.3);
    // On its way down the raisin passes behind the glass's front.
    EXPECT_EQ(v->dragSprites[3]->localZOrder(), 1);
    wait(0.5);
    EXPECT_TRUE(v->glassRaisins[1]->isVisible());
    EXPECT_FALSE(v->glassRaisins[2]->isVisible());
    EXPECT_TRUE(parked(v->dragSprites[3]));
    EXPECT_EQ(v->dragSprites[3]->localZOrder(), 22);
}

// Which part of its dance a raisin's picture shows: its pictures are numbered 1..32.
enum class Dance { Gathering, Lifted, Popping, Sinking };
Dance danceOf(const std::string& image) {
    int frame = 0;
    EXPECT_EQ(std::sscanf(image.c_str(), "View_7_Use_Raisine_Glass_Ani_%d.png", &frame), 1) << image;
    return frame <= 6    ? Dance::Gathering
           : frame <= 16 ? Dance::Lifted
           : frame <= 20 ? Dance::Popping
                         : Dance::Sinking;
}

TEST_F(DancingRaisins, ADroppedRaisinSinksThenIsLiftedByItsBubblesAndSinksAgain) {
    openedBox();
    dropOn(kBox, kRaisinDrop);
    wait(0.8);
    ASSERT_TRUE(v->glassRaisins[1]->isVisible());
    // It lands where the falling raisin stopped, on its way down; it keeps swaying as it dances.
    EXPECT_EQ(danceOf(v->glassRaisins[1]->imageName()), Dance::Sinking);
    EXPECT_TRUE(v->glassRaisins[1]->isRunningAnyAction());
    std::vector<Dance> seen{Dance::Sinking};
    for (int i = 0; i < 80; ++i) {
        wait(0.1);
        const Dance now = danceOf(v->glassRaisins[1]->imageName());
        if (now != seen.back()) seen.push_back(now);
    }
    // In 8 s: down to the floor, bubbles gather, up, they pop, down again, and round once more.
    const std::vector<Dance> order{Dance::Sinking, Dance::Gathering, Dance::Lifted, Dance::Popping,
                                   Dance::Sinking};
    ASSERT_GE(seen.size(), order.size());
    EXPECT_EQ(std::vector<Dance>(seen.begin(), seen.begin() + long(order.size())), order);
    // The raisins still in the box are not dancing in the glass.
    EXPECT_FALSE(v->glassRaisins[2]->isVisible());
    EXPECT_EQ(v->glassRaisins[2]->imageName(), "View_7_Use_Raisine_Glass.png");
}

TEST_F(DancingRaisins, TheRaisinsSwayFromTheStartAndTheSixthFinishesTheGlass) {
    for (int i = 1; i <= 6; ++i) {
        EXPECT_FALSE(v->glassRaisins[std::size_t(i)]->isVisible());
        EXPECT_TRUE(v->glassRaisins[std::size_t(i)]->isRunningAnyAction());
    }
    // The box is dimmed at first: no raisin before it is opened.
    tap(kBox);
    EXPECT_EQ(v->carriedItem, 0);

    openedBox();
    for (int i = 1; i <= 5; ++i) dropRaisin();
    EXPECT_TRUE(v->glassRaisins[5]->isVisible());
    EXPECT_FALSE(v->glassRaisins[6]->isVisible());
    EXPECT_EQ(store().getInteger("Level_8_Open"), 0);

    dropOn(kBox, kRaisinDrop);
    const double dropped = vx::director().time();
    // The sixth raisin is the last step: the next level opens as it is let go.
    EXPECT_EQ(store().getInteger("Level_8_Open"), 1);
    wait(0.85);
    EXPECT_EQ(v->panelItems[3]->opacity(), kDimmed);
    for (int i = 1; i <= 6; ++i) EXPECT_TRUE(v->glassRaisins[std::size_t(i)]->isVisible());
    // A seventh raisin cannot be taken, even once the gate is open again.
    wait(10.1);
    tap(kBox);
    EXPECT_EQ(v->carriedItem, 0);
    ASSERT_NE(guide(), nullptr);
    EXPECT_TRUE(guide()->menuButton->isVisible());
    ASSERT_EQ(startsOf("pop_up_open.mp3").size(), 1u);
    EXPECT_NEAR(startsOf("pop_up_open.mp3")[0] - dropped, 6.8, 0.05);
    // Replay opens the experiment anew.
    wait(1.1);
    tapNode(*guide()->replayButton);
    wait(1.5);
    auto* again = screen<View_7>();
    ASSERT_NE(again, nullptr);
    EXPECT_FALSE(again->glass->isVisible());
    EXPECT_FALSE(again->glassRaisins[1]->isVisible());
    EXPECT_TRUE(highlighted(again->panelItems[1]));
}

}  // namespace
}  // namespace game
