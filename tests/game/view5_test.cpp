// The candy rainbow: the dish, fourteen candies carried one by one into the ring, the pour, the clock that
// takes every touch away for a while, and the colours running together.

#include <gtest/gtest.h>

#include "engine/director.h"
#include "game/experiments/View_5.h"
#include "game/shell/globals.h"
#include "tests/game/experiment_test_support.h"

namespace game {
namespace {

using testing::parked;

const vx::Vec2 kDishTool{292, 70};
const vx::Vec2 kBowl{599, 100};
const vx::Vec2 kJugTool{871, 112};
const vx::Vec2 kJugMarker{495, 412};

class CandyRainbow : public testing::ExperimentFixture {
  protected:
    View_5* v = nullptr;
    void SetUp() override {
        ExperimentFixture::SetUp();
        v = open<View_5>("View_5");
        skipGuide();
    }
    vx::Vec2 slot(int n) const { return v->ringSlots[std::size_t(n)]->position(); }
    void placeDish() { dropOn(kDishTool, {574, 257}); }
    void placeCandies() {
        for (int n = View_5::kCandies; n >= 1; --n) dropOn(kBowl, slot(n));
    }
    bool markerShown() const { return v->hintLayer->blinkMarker->isVisible(); }
};

TEST_F(CandyRainbow, TheDishThenTheCandiesFourteenFirstWhicheverCandyTheFingerIsOn) {
    tap(kBowl);
    EXPECT_EQ(v->carriedItem, 0) << "the bowl is dimmed until the dish is down";
    placeDish();
    EXPECT_TRUE(v->dish->isVisible());
    EXPECT_TRUE(parked(v->panelItems[1]));
    EXPECT_EQ(v->panelItems[1]->opacity(), kDimmed);
    EXPECT_EQ(v->panelItems[2]->opacity(), kActive);
    EXPECT_EQ(v->bowlBack->opacity(), kActive);
    EXPECT_EQ(v->bowlCandies[1]->opacity(), kActive);
    EXPECT_FALSE(v->panelItems[2]->isRunningAnyAction()) << "the bowl is lit but does not pulse";
    EXPECT_FALSE(markerShown());

    // A touch on the picture of candy 3 still takes candy 14, the next in turn, which comes out of the
    // bowl from where it lies, moving with the finger.
    const vx::Vec2 third = v->bowlCandies[3]->position(), fourteenth = v->bowlCandies[14]->position();
    down(third.x, third.y);
    EXPECT_EQ(v->carriedItem, 101);
    EXPECT_EQ(v->bowlCandies[14]->position(), fourteenth);
    move(third.x, third.y + 50);
    EXPECT_EQ(v->bowlCandies[14]->position(), (fourteenth + vx::Vec2{0, 50}));
    wait(0.02);
    EXPECT_TRUE(markerShown());
    EXPECT_EQ(v->hintLayer->blinkMarker->position(), slot(14));
    up(third.x, third.y + 50);

    for (int n = View_5::kCandies; n >= 1; --n) {
        const vx::Vec2 at = slot(n);
        dropOn(kBowl, at);
        ASSERT_TRUE(v->ringCandies[std::size_t(n)]->isVisible()) << "candy " << n;
        EXPECT_TRUE(parked(v->bowlCandies[std::size_t(n)]));
        EXPECT_TRUE(parked(v->ringSlots[std::size_t(n)]));
        if (n > 1) {
            EXPECT_FALSE(v->ringCandies[std::size_t(n - 1)]->isVisible());
        }
        EXPECT_FALSE(markerShown()) << "no marker for the next candy until the bowl is touched";
    }
    EXPECT_EQ(played("particle_sparkle.mp3"), 15);
    EXPECT_EQ(v->panelItems[2]->opacity(), kDimmed);
    EXPECT_EQ(v->bowlBack->opacity(), kDimmed);
    EXPECT_EQ(v->panelItems[3]->opacity(), kActive);
    EXPECT_TRUE(v->panelItems[3]->isRunningAnyAction());
    tap(kBowl);
    EXPECT_EQ(v->carriedItem, 0) << "an empty bowl gives no more candies";
}

TEST_F(CandyRainbow, ACandyCountsOnlyOverItsOwnPlaceAndOtherwiseGoesBackAtOnce) {
    placeDish();
    const vx::Vec2 home = v->bowlCandies[14]->position();
    const int z = v->bowlCandies[14]->localZOrder();
    // Candy 14 belongs at the top of the ring; the place of candy 3, on the far left, is not its own.
    dropOn(kBowl, slot(3));
    EXPECT_FALSE(v->ringCandies[14]->isVisible());
    EXPECT_EQ(v->bowlCandies[14]->position(), home);
    EXPECT_EQ(v->bowlCandies[14]->localZOrder(), z);
    EXPECT_FALSE(markerShown());
    EXPECT_FALSE(v->ringCandies[3]->isVisible());
    // Its own picture over its own place counts, though the finger is far below the marker.
    down(kBowl.x, kBowl.y);
    move(slot(14).x, slot(14).y - 50);
    EXPECT_TRUE(v->ringCandies[14]->isVisible());
    up(slot(14).x, slot(14).y - 50);
}

TEST_F(CandyRainbow, TheJugReleasedAwayGoesBackAndItsMarkerKeepsBlinking) {
    placeDish();
    placeCandies();
    drag(kJugTool, {1000, 450});
    wait(0.02);
    EXPECT_EQ(v->carriedItem, 0);
    EXPECT_TRUE(v->panelItems[3]->isVisible());
    EXPECT_EQ(v->panelItems[3]->position(), kJugTool);
    EXPECT_TRUE(parked(v->jugDragSprite));
    EXPECT_TRUE(markerShown());
    EXPECT_EQ(v->hintLayer->blinkMarker->position(), kJugMarker);
    EXPECT_EQ(played("pour_water.mp3"), 0);
}

TEST_F(CandyRainbow, ThePourTheClockThatTakesEveryTouchAwayAndTheRainbow) {
    placeDish();
    placeCandies();
    dropOn(kJugTool, kJugMarker);
    const double dropped = vx::director().time();
    EXPECT_TRUE(v->jugPour->isVisible());
    EXPECT_FALSE(v->touchesEnabled());

    wait(3.0);
    // The pour plays while the jug tips, 0.15 s after the drop, and stops with the jug's last frame.
    ASSERT_EQ(startsOf("pour_water.mp3").size(), 1u);
    EXPECT_NEAR(startsOf("pour_water.mp3")[0] - dropped, 0.15, 0.04);
    ASSERT_EQ(stopsOf("pour_water.mp3").size(), 1u);
    EXPECT_NEAR(stopsOf("pour_water.mp3")[0] - dropped, 2.8, 0.04);
    EXPECT_TRUE(parked(v->jugPour));
    EXPECT_EQ(v->panelItems[3]->imageName(), "View_5_Panel_Item_3_2.png");
    EXPECT_EQ(v->panelItems[3]->opacity(), kDimmed);
    EXPECT_TRUE(v->water->isVisible());

    wait(0.85);  // 3.85 s: the clock is up
    ASSERT_NE(v->childByTag(kTagCloseUp), nullptr);
    EXPECT_EQ(v->childByTag(kTagCloseUp)->localZOrder(), 1001);
    // The gate closes again for the clock's 4.5 s; the clock ignores every touch besides.
    EXPECT_FALSE(v->touchesEnabled());
    tap(1080, 598);  // settings
    tap(53, 598);    // levels
    wait(0.5);
    EXPECT_EQ(v->childByTag(kTagSettingsOverlay), nullptr);
    EXPECT_EQ(screenName(), "View_5");

    wait(3.2);  // the hands have turned; the clock is still up
    ASSERT_NE(v->childByTag(kTagCloseUp), nullptr);
    EXPECT_FLOAT_EQ(v->hourHand->rotation(), 118);
    wait(0.8);  // the clock has gone (and its hands with it); the colours run
    EXPECT_EQ(v->childByTag(kTagCloseUp), nullptr);
    ASSERT_EQ(startsOf("Clock_Tick.mp3").size(), 1u);
    const double opened = dropped + 3.8;
    EXPECT_NEAR(startsOf("Clock_Tick.mp3")[0] - opened, 0.5, 0.04);
    ASSERT_EQ(stopsOf("Clock_Tick.mp3").size(), 1u);
    EXPECT_NEAR(stopsOf("Clock_Tick.mp3")[0] - opened, 3.5, 0.04);
    EXPECT_TRUE(v->colourMix->isVisible());
    EXPECT_EQ(store().getInteger("Level_6_Open"), 1);

    wait(8.1);
    ASSERT_NE(guide(), nullptr);
    EXPECT_TRUE(guide()->replayButton->isVisible());
    ASSERT_EQ(startsOf("cheer.mp3").size(), 1u);
    EXPECT_NEAR(startsOf("cheer.mp3")[0] - (opened + 4.5), 5, 0.05);
    EXPECT_NEAR(startsOf("pop_up_open.mp3")[0] - (opened + 4.5), 8, 0.05);
}

TEST_F(CandyRainbow, TheBackKeyLeavesMidPourAndMidClockAndStopsTheirSounds) {
    struct Moment {
        double afterDrop;
        const char* sound;
    };
    for (const Moment& m : {Moment{1.0, "pour_water.mp3"}, Moment{5.0, "Clock_Tick.mp3"}}) {
        SCOPED_TRACE(m.sound);
        placeDish();
        placeCandies();
        dropOn(kJugTool, kJugMarker);
        wait(m.afterDrop);
        ASSERT_EQ(startsOf(m.sound).size(), 1u);
        ASSERT_EQ(stopsOf(m.sound)[0], -1) << "still playing when the child leaves";
        backKey();
        wait(0.6);
        EXPECT_NE(screenName(), "View_5");
        EXPECT_GE(stopsOf(m.sound)[0], 0);
        TearDown();
        SetUp();
    }
}

TEST_F(CandyRainbow, ReplayFromTheFinalPopupStartsAfresh) {
    placeDish();
    placeCandies();
    dropOn(kJugTool, kJugMarker);
    wait(3.8 + 4.5 + 8.1 + 1.1);
    ASSERT_NE(guide(), nullptr);
    tapNode(*guide()->replayButton);
    wait(1.0);
    auto* again = screen<View_5>();
    ASSERT_NE(again, nullptr);
    EXPECT_FALSE(again->ringCandies[14]->isVisible());
    EXPECT_FALSE(parked(again->bowlCandies[14]));
    EXPECT_EQ(store().getInteger("Level_6_Open"), 1);
}

}  // namespace
}  // namespace game
