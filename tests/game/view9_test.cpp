// The lava glass: the cup filled and carried seven times, the pours, the spoon's two drops, the vinegar
// and the lava.

#include <gtest/gtest.h>

#include "engine/director.h"
#include "game/experiments/View_9.h"
#include "tests/game/experiment_test_support.h"

namespace game {
namespace {

using testing::parked;

const vx::Vec2 kCupHome{906, 319}, kGlassMouth{569, 424};
// Where the spoon's bowl goes, into the box and over the glass. Over the glass the spoon tips with its
// handle's end here:
const vx::Vec2 kPanelSpoon{552, 130}, kIntoBox{525, 118}, kOverGlass{541, 319};
const vx::Vec2 kSpoonTipsAt{702, 550};

class LavaGlass : public testing::ExperimentFixture {
  protected:
    View_9* v = nullptr;
    void SetUp() override {
        ExperimentFixture::SetUp();
        v = open<View_9>("View_9");
        skipGuide();
    }
    void plateAndGlass() {
        dropOn({290, 85}, {569, 239});
        dropOn({585, 125}, {565, 325});
    }
    void pourSand(int cups) {
        for (int i = 0; i < cups; ++i) {
            tap(kCupHome);
            wait(1.05);
            dropOn(kCupHome, kGlassMouth);
        }
    }
    void toTheSpoon() {
        plateAndGlass();
        pourSand(7);
        dropOn({198, 155}, {622, 505});
        wait(1.85);
        dropOn({389, 147}, {616, 470});
        wait(1.85);
    }
};

TEST_F(LavaGlass, TheCupFillsOnATapAndIsEmptyAgainAfterEachPour) {
    plateAndGlass();
    EXPECT_EQ(v->cup->opacity(), kActive);
    // The tub itself does nothing.
    audio.clearCalls();
    tap(879, 140);
    EXPECT_EQ(played("tap button.mp3"), 0);
    EXPECT_EQ(v->cup->position(), kCupHome);

    tap(kCupHome);
    EXPECT_FALSE(v->touchesEnabled());
    wait(1.05);
    EXPECT_EQ(v->cup->imageName(), "View_9_Move_Item_3_Full.png");
    EXPECT_EQ(v->cup->position(), kCupHome);

    // Released away from the glass: back at the tub at once, still full, the marker still on the glass.
    down(kCupHome.x, kCupHome.y);
    move(700, 250);
    up(700, 250);
    wait(0.05);
    EXPECT_EQ(v->cup->position(), kCupHome);
    EXPECT_EQ(v->cup->localZOrder(), 4);
    EXPECT_EQ(v->cup->imageName(), "View_9_Move_Item_3_Full.png");
    EXPECT_TRUE(v->hintLayer->blinkMarker->isVisible());
    EXPECT_EQ(v->hintLayer->blinkMarker->position(), kGlassMouth);

    dropOn(kCupHome, kGlassMouth);
    EXPECT_EQ(v->sand->imageName(), "View_9_Send_Ani_1.png");
    EXPECT_EQ(v->cup->imageName(), "View_9_Move_Item_3_Empty.png");
    // Empty again: a drag only fills it, nothing is carried to the glass.
    dropOn(kCupHome, kGlassMouth);
    EXPECT_EQ(v->sand->imageName(), "View_9_Send_Ani_1.png");
    EXPECT_EQ(v->carriedItem, 0);
    wait(1.05);
    EXPECT_EQ(v->cup->imageName(), "View_9_Move_Item_3_Full.png");
}

TEST_F(LavaGlass, TheLiquidsWaitForTheSeventhCupThenPourWithTheirSound) {
    plateAndGlass();
    pourSand(6);
    // Items 4 to 8 are folded away and dimmed before the seventh pour.
    dropOn({198, 155}, {622, 505});
    EXPECT_EQ(played("pour_water.mp3"), 0);
    pourSand(1);
    EXPECT_EQ(v->sand->imageName(), "View_9_Send_Ani_7.png");
    EXPECT_TRUE(v->sandFront->isVisible());
    EXPECT_TRUE(parked(v->cup));
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(v->panelItems[std::size_t(i)]->scale(), 0.0f);
    for (int i = 5; i <= 8; ++i) EXPECT_EQ(v->panelItems[std::size_t(i)]->scale(), 1.0f);
    EXPECT_EQ(v->panelItems[4]->opacity(), kActive);

    dropOn({198, 155}, {622, 505});
    const double poured = vx::director().time();
    ASSERT_EQ(played("pour_water.mp3"), 1);
    EXPECT_FALSE(v->touchesEnabled());
    wait(0.7);
    EXPECT_EQ(v->sand->imageName(), "View_9_Layers_Water.png");
    wait(1.15);
    // Six rounds of two pictures of 0.15 s; the sound stops with them and the dish liquid is next.
    ASSERT_EQ(stopsOf("pour_water.mp3").size(), 1u);
    EXPECT_NEAR(stopsOf("pour_water.mp3")[0] - poured, 1.8, 0.03);
    EXPECT_TRUE(parked(v->waterJug));
    EXPECT_EQ(v->panelItems[4]->opacity(), kDimmed);
    EXPECT_TRUE(v->panelItems[4]->isVisible());
    EXPECT_EQ(v->panelItems[5]->opacity(), kActive);
}

TEST_F(LavaGlass, TheSpoonScoopsAtTheBoxRestsLoadedAndEmptiesOverTheGlass) {
    toTheSpoon();
    EXPECT_EQ(v->panelSpoon->opacity(), kActive);
    // A touch on the box's front beside the spoon takes the spoon as well.
    down(630, 110);
    EXPECT_EQ(v->carriedItem, 6);
    EXPECT_FALSE(v->panelSpoon->isVisible());
    up(630, 110);
    EXPECT_TRUE(v->panelSpoon->isVisible());
    EXPECT_TRUE(parked(v->spoon));
    // The first drop: the bowl into the box, where the spoon scoops and comes up out of the box, full,
    // in the hand that brought it.
    down(kPanelSpoon.x, kPanelSpoon.y);
    EXPECT_FALSE(v->panelSpoon->isVisible());
    EXPECT_EQ(v->hintLayer->blinkMarker->position(), kIntoBox);
    const vx::Vec2 scoop = kIntoBox - v->fingerToWorkingEnd();
    move(scoop.x, scoop.y);
    const vx::Vec2 inTheBox = v->spoon->position();
    EXPECT_EQ(v->spoon->opacity(), kActiveMark);
    up(scoop.x, scoop.y);  // lifted while the gate is closed
    wait(1.5);
    EXPECT_EQ(v->spoon->imageName(), "View_9_Use_Spoon_2.png");
    EXPECT_EQ(v->spoon->position(), inTheBox);
    wait(0.35);
    EXPECT_EQ(v->spoon->position().x, inTheBox.x);
    EXPECT_GE(v->spoon->boundingBox().minY(), v->panelItems[6]->boundingBox().maxY())
        << "it comes up over the box's front, not through it";
    EXPECT_EQ(v->carriedItem, 6);

    // A loaded spoon let go away from the glass goes back to the box and stays loaded.
    down(300, 300);
    move(320, 320);
    up(320, 320);
    EXPECT_TRUE(parked(v->spoon));
    EXPECT_TRUE(v->panelSpoon->isVisible());
    EXPECT_EQ(v->spoon->opacity(), kActiveMark);
    EXPECT_EQ(v->carriedItem, 0);

    // Picked again, it goes straight to the glass.
    down(kPanelSpoon.x, kPanelSpoon.y);
    EXPECT_EQ(v->hintLayer->blinkMarker->position(), kOverGlass);
    up(kPanelSpoon.x, kPanelSpoon.y);
    dropOn(kPanelSpoon, kOverGlass);
    EXPECT_EQ(v->spoon->localZOrder(), 2);
    wait(kSettleSeconds);
    EXPECT_EQ(v->spoon->position(), kSpoonTipsAt);
    wait(1.55);
    EXPECT_EQ(v->sand->imageName(), "View_9_Layers_Soda.png");
    EXPECT_TRUE(parked(v->spoon));
    EXPECT_TRUE(v->panelSpoon->isVisible());
    EXPECT_EQ(v->panelSpoon->opacity(), kDimmed);
    EXPECT_EQ(v->panelItems[7]->opacity(), kActive);
}

TEST_F(LavaGlass, TheVinegarMakesTheLavaAndOpensTheLastLevel) {
    toTheSpoon();
    dropOn(kPanelSpoon, kIntoBox);
    wait(1.85);
    dropOn({720, 300}, kOverGlass);
    wait(1.7);
    dropOn({814, 135}, {601, 460});
    wait(1.85);
    EXPECT_EQ(v->sand->imageName(), "View_9_Layers_Colour.png");
    EXPECT_EQ(v->panelItems[8]->opacity(), kActive);

    EXPECT_EQ(store().getInteger("Level_10_Open"), 0);
    dropOn({960, 162}, {515, 435});
    const double poured = vx::director().time();
    // The vinegar is the last step: the last level opens now, and a back key from here on keeps it.
    EXPECT_EQ(store().getInteger("Level_10_Open"), 1);
    EXPECT_TRUE(v->vinegar->isVisible());
    EXPECT_EQ(played("pour_water.mp3"), 4);
    wait(2.0);
    // 13 frames of 0.15 s.
    EXPECT_NEAR(stopsOf("pour_water.mp3")[3] - poured, 1.95, 0.03);
    EXPECT_TRUE(parked(v->vinegar));
    EXPECT_FALSE(v->lava->isVisible());
    wait(1.05);
    EXPECT_TRUE(v->lava->isVisible());
    wait(2.0);
    const std::string frame = v->lava->imageName();
    EXPECT_TRUE(frame == "View_9_Lava_Ani_6.png" || frame == "View_9_Lava_Ani_7.png") << frame;
    wait(5.2);
    ASSERT_NE(guide(), nullptr);
    EXPECT_TRUE(guide()->menuButton->isVisible());
    ASSERT_EQ(startsOf("pop_up_open.mp3").size(), 1u);
    EXPECT_NEAR(startsOf("pop_up_open.mp3")[0] - poured, 10.0, 0.05);
    // Replay opens the experiment anew.
    wait(1.1);
    tapNode(*guide()->replayButton);
    wait(1.5);
    auto* again = screen<View_9>();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->cup->imageName(), "View_9_Move_Item_3_Empty.png");
    EXPECT_FALSE(again->lava->isVisible());
}

}  // namespace
}  // namespace game
