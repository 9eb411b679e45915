// The egg in a bottle: played to the egg drawn in, the cap and the burning paper as pieces that can be
// taken only at their step and go back where they were on a miss, and the flame that flickers until the
// egg shuts the bottle.

#include <gtest/gtest.h>

#include "engine/director.h"
#include "game/experiments/View_10.h"
#include "game/shell/store_keys.h"
#include "tests/game/experiment_test_support.h"

namespace game {
namespace {

using testing::parked;

const vx::Vec2 kBottleTool{216, 175}, kPaperTool{446, 96}, kLighterTool{672, 123}, kEggTool{875, 104};
const vx::Vec2 kCapAside{770, 175}, kMouth{547, 482};

class EggInABottle : public testing::ExperimentFixture {
  protected:
    View_10* v = nullptr;
    void SetUp() override {
        ExperimentFixture::SetUp();
        v = open<View_10>("View_10");
        skipGuide();
    }
    // Plays the steps before `step` (2: the bottle placed ... 6: the burning paper in the bottle).
    void playTo(int step) {
        if (step > 1) dropOn(kBottleTool, v->bottleBack->position());
        if (step > 2) dropOn(v->bottleCap->position(), kCapAside);
        if (step > 3) dropOn(kPaperTool, v->floorPaper->position());
        if (step > 4) {
            dropOn(kLighterTool, v->lighter->position());
            wait(2.05);
        }
        if (step > 5) {
            dropOn(v->floorPaper->position(), kMouth);
            wait(0.85);
        }
    }
};

TEST_F(EggInABottle, PlaysFromTheBottleToTheEggDrawnIn) {
    EXPECT_TRUE(highlighted(v->panelItems[1]));
    dropOn(kBottleTool, v->bottleBack->position());
    EXPECT_TRUE(v->bottleBack->isVisible() && v->bottleFront->isVisible() && v->bottleCap->isVisible());
    // The bottle's tool leaves the panel hidden; the cap is marked next.
    EXPECT_FALSE(v->panelItems[1]->isVisible());
    EXPECT_TRUE(parked(v->panelItems[1]));
    EXPECT_EQ(v->hintLayer->blinkMarker->position(), v->bottleCap->position());

    dropOn(v->bottleCap->position(), kCapAside);
    EXPECT_EQ(v->bottleCap->position(), kCapAside);
    EXPECT_TRUE(highlighted(v->panelItems[2]));

    dropOn(kPaperTool, v->floorPaper->position());
    EXPECT_TRUE(v->floorPaper->isVisible());
    EXPECT_TRUE(v->panelItems[2]->isVisible());
    EXPECT_TRUE(parked(v->panelItems[2]));
    EXPECT_TRUE(highlighted(v->panelItems[3]));

    const vx::Vec2 lighterHome = v->panelItems[3]->position();
    dropOn(kLighterTool, v->lighter->position());
    EXPECT_TRUE(v->lighter->isVisible());
    EXPECT_FALSE(v->touchesEnabled());
    wait(2.05);
    // The lighter is back in the panel, dimmed; the paper burns on, marked for the bottle.
    EXPECT_TRUE(v->panelItems[3]->isVisible());
    EXPECT_EQ(v->panelItems[3]->opacity(), kDimmed);
    EXPECT_EQ(v->panelItems[3]->position(), lighterHome);
    EXPECT_TRUE(parked(v->lighter));
    EXPECT_TRUE(v->touchesEnabled());
    EXPECT_TRUE(v->hintLayer->blinkMarker->isVisible());
    EXPECT_EQ(v->hintLayer->blinkMarker->position(), v->floorPaper->position());

    dropOn(v->floorPaper->position(), kMouth);
    EXPECT_TRUE(parked(v->floorPaper));
    EXPECT_TRUE(v->bottlePaper->isVisible());
    wait(0.85);
    EXPECT_EQ(v->panelItems[4]->opacity(), kActive);
    // The flame flickers in the bottle as long as nothing shuts it.
    wait(20);
    EXPECT_TRUE(v->bottlePaper->isRunningAnyAction());
    const std::string flickering = v->bottlePaper->imageName();
    EXPECT_TRUE(flickering == "View_10_Paper_Bottle_Ani_3.png" ||
                flickering == "View_10_Paper_Bottle_Ani_4.png" ||
                flickering == "View_10_Paper_Bottle_Ani_5.png")
        << flickering;
    // The next level's key, or as the last experiment its own.
    const std::string unlocked = levelKey(std::min(11, kExperimentCount));
    EXPECT_EQ(store().getInteger(unlocked), 0);

    dropOn(kEggTool, kMouth);
    const double dropped = vx::director().time();
    EXPECT_EQ(store().getInteger(unlocked), 1);
    EXPECT_FALSE(v->panelItems[4]->isVisible());
    EXPECT_TRUE(v->bottleEgg->isVisible());
    // The flame goes out and the egg is drawn in: 0.75 s, then 16 frames at 0.26 s and 12 at 0.34 s.
    wait(0.7);
    EXPECT_EQ(v->bottleEgg->imageName(), "View_10_Use_Egg_Ani_1.png");
    wait(4.5);
    EXPECT_EQ(v->bottlePaper->imageName(), "View_10_Paper_Bottle_Ani_21.png");
    EXPECT_EQ(v->bottleEgg->imageName(), "View_10_Use_Egg_Ani_12.png");
    EXPECT_FALSE(v->bottlePaper->isRunningAnyAction());

    wait(dropped + 9.9 - vx::director().time());
    EXPECT_EQ(guide(), nullptr);
    wait(0.2);
    ASSERT_NE(guide(), nullptr);
    EXPECT_TRUE(guide()->replayButton->isVisible());
    const std::vector<double> cheers = startsOf("cheer.mp3");
    ASSERT_EQ(cheers.size(), 1u);
    EXPECT_NEAR(cheers[0] - dropped, 6, 0.05);
    // Replay, once the popup takes touches, starts afresh.
    wait(1.0);
    tapNode(*guide()->replayButton);
    wait(0.6);
    auto* again = screen<View_10>();
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, v);
    EXPECT_TRUE(highlighted(again->panelItems[1]));
    EXPECT_FALSE(again->bottleBack->isVisible());
}

TEST_F(EggInABottle, TheCapAndTheBurningPaperMoveOnlyAtTheirStepAndGoBackOnAMiss) {
    struct Case {
        int step;
        vx::Sprite* View_10::*piece;
    } cases[] = {{2, &View_10::bottleCap}, {5, &View_10::floorPaper}};
    // Before their step neither can be taken (the cap stands on the bottle from step 2 on, the paper
    // lies on the table from step 4 on).
    playTo(4);
    for (const Case& c : cases) {
        vx::Sprite* piece = v->*c.piece;
        const vx::Vec2 home = piece->position();
        down(home.x, home.y);
        move(home.x + 40, home.y - 60);
        EXPECT_EQ(piece->position(), home);
        EXPECT_EQ(v->carriedItem, 0);
        up(home.x + 40, home.y - 60);
    }
    dropOn(kLighterTool, v->lighter->position());
    wait(2.05);
    // At its step the burning paper follows the finger and goes back to where it lay on a miss.
    const vx::Vec2 home = v->floorPaper->position();
    down(home.x, home.y);
    move(800, 300);
    EXPECT_EQ(v->carriedItem, View_10::kBurningPaper);
    EXPECT_EQ(v->floorPaper->position(), (vx::Vec2{800, 300})) << "it keeps the point the finger took";
    up(800, 300);
    EXPECT_EQ(v->floorPaper->position(), home);
    wait(0.05);
    EXPECT_EQ(markerAt(), home) << "the marker is back on the paper";
    // The cap, set aside, stays where it is.
    const vx::Vec2 cap = v->bottleCap->position();
    drag(cap, {cap.x - 200, cap.y});
    EXPECT_EQ(v->bottleCap->position(), cap);
}

TEST_F(EggInABottle, AMissedCapGoesBackOnTheBottleAndADimmedToolIgnoresATap) {
    playTo(2);
    drag(v->bottleCap->position(), {300, 500});
    EXPECT_EQ(v->bottleCap->position(), (vx::Vec2{547, 454}));
    // The paper is dimmed until the cap is off.
    audio.clearCalls();
    tap(kPaperTool);
    EXPECT_EQ(played("tap button.mp3"), 0);
    EXPECT_TRUE(v->panelItems[2]->isVisible());
    EXPECT_EQ(v->carriedItem, 0);
}

}  // namespace
}  // namespace game
