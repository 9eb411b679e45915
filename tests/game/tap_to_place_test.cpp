// Tap to place, on the potato battery: the grown-up's switch in the settings overlay, and a child who picks
// the potato up with one tap and puts it down with the next. (Every experiment is played this way by the
// playthrough and step-walk tables.)

#include <gtest/gtest.h>

#include "engine/director.h"
#include "game/experiments/View_1.h"
#include "game/shell/globals.h"
#include "tests/game/experiment_test_support.h"

namespace game {
namespace {

const vx::Vec2 kPotatoTool{178, 85};
const vx::Vec2 kPotatoStar{567, 239};
const vx::Vec2 kSwitch{770, 367};
const vx::Vec2 kPotatoLifted = kPotatoTool + vx::Vec2{0, kDragLift};

class TapToPlace : public testing::ExperimentFixture {
  protected:
    // The potato battery with the switch as a grown-up left it, past its opening guide.
    View_1* openWithTaps(bool on) {
        launchedBefore();
        store().setBool("isTapToPlace", on);
        store().flush();
        View_1* v = open<View_1>("View_1");
        skipGuide();
        return v;
    }
    const vx::Sprite& overlaySwitch() const {
        return *static_cast<const vx::Sprite*>(scene()->settingsLayer->childByName("tap to place"));
    }
    // Opens the settings overlay, taps the switch and closes the overlay again.
    void flipTheSwitch() {
        tap(1080, 598);
        wait(0.45);
        tap(kSwitch);
        wait(0.45);
        tap(880, 494);
        wait(0.45);
    }
};

TEST_F(TapToPlace, TheOverlaySwitchIsStoredAndTheNextCarryFollowsIt) {
    View_1* v = open<View_1>("View_1");
    EXPECT_TRUE(store().contains("isTapToPlace"));
    EXPECT_FALSE(store().getBool("isTapToPlace")) << "off at first start";
    skipGuide();

    tap(1080, 598);
    EXPECT_EQ(overlaySwitch().imageName(), "Setting_Tap_Off.png");
    audio.clearCalls();
    tap(kSwitch);
    EXPECT_TRUE(store().getBool("isTapToPlace"));
    EXPECT_EQ(overlaySwitch().imageName(), "Setting_Tap_On.png");
    EXPECT_EQ(played("tap button.mp3"), 1);
    wait(0.45);
    tap(880, 494);
    wait(0.45);

    // A tap picks the potato up: it stays lifted above the tap, pulsing, while the finger moves and lets go.
    tap(kPotatoTool);
    vx::Sprite* potato = v->panelItems[1];
    EXPECT_EQ(v->carriedItem, 1);
    EXPECT_EQ(potato->position(), kPotatoLifted);
    move(400, 300);
    EXPECT_EQ(potato->position(), kPotatoLifted);
    wait(0.2);
    EXPECT_GT(potato->scale(), 1.01f);
    EXPECT_TRUE(markerShown());
    EXPECT_EQ(markerAt(), kPotatoStar);
    // The next tap, on the star, puts it there.
    tap(kPotatoStar);
    EXPECT_TRUE(v->potatoSprite->isVisible());
    EXPECT_EQ(v->carriedItem, 0);
    EXPECT_EQ(v->stepNumber(), 2);

    // Switched off again, a tap on the knife takes it up only while the finger stays down.
    wait(1.5);
    flipTheSwitch();
    EXPECT_FALSE(store().getBool("isTapToPlace"));
    tap(364, 82);
    EXPECT_EQ(v->carriedItem, 0);
    EXPECT_EQ(v->panelItems[2]->position(), (vx::Vec2{364, 82}));
    dropOn({364, 82}, {419, 304});
    EXPECT_EQ(v->stepNumber(), 3);
}

TEST_F(TapToPlace, WhereTheSecondTapLandsPutsThePotatoThereOrBack) {
    struct Case {
        const char* where;
        vx::Vec2 at;
        bool arrives;
        int misses;  // times "miss.mp3" plays
    };
    const Case cases[] = {
        {"on the star", kPotatoStar, true, 0},
        {"a little off the star", kPotatoStar + vx::Vec2{30, -25}, true, 0},
        {"on the empty table", {850, 420}, false, 1},
        {"on the potato, lifted", kPotatoLifted, false, 0},
        {"where it was taken from", kPotatoTool + vx::Vec2{0, -40}, false, 0},
        {"on the settings button", {1080, 598}, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        View_1* v = openWithTaps(true);
        vx::Sprite* potato = v->panelItems[1];
        tap(kPotatoTool);
        wait(0.2);  // mid-pulse
        audio.clearCalls();
        tap(c.at);
        EXPECT_EQ(v->potatoSprite->isVisible(), c.arrives);
        EXPECT_EQ(v->carriedItem, 0);
        EXPECT_EQ(played("miss.mp3"), c.misses);
        EXPECT_EQ(v->childByTag(kTagSettingsOverlay), nullptr) << "the tap only put the potato down";
        if (!c.arrives) {
            EXPECT_EQ(potato->position(), kPotatoTool);
            EXPECT_EQ(potato->localZOrder(), 1);
            EXPECT_FLOAT_EQ(potato->scale(), 1.0f) << "its pulse left it grown";
            wait(0.05);
            EXPECT_TRUE(highlighted(potato));
            EXPECT_TRUE(markerShown());
            // And it can be picked up again.
            tap(kPotatoTool);
            tap(kPotatoStar);
            EXPECT_TRUE(v->potatoSprite->isVisible());
        }
        TearDown();
        SetUp();
    }
}

TEST_F(TapToPlace, WhatIsPickedStaysThroughACancelledTouchAndGoesBackWhenTheGateCloses) {
    View_1* v = openWithTaps(true);
    vx::Sprite* potato = v->panelItems[1];
    tap(kPotatoTool);
    cancel(kPotatoTool.x, kPotatoTool.y);
    EXPECT_EQ(v->carriedItem, 1);
    wait(0.2);
    // An animation of the scene that closes the touch gate: nothing stays picked meanwhile.
    v->setToucheOff(0.5);
    EXPECT_EQ(v->carriedItem, 0);
    EXPECT_EQ(potato->position(), kPotatoTool);
    EXPECT_FLOAT_EQ(potato->scale(), 1.0f);
    wait(0.55);
    tap(kPotatoTool);
    tap(kPotatoStar);
    EXPECT_TRUE(v->potatoSprite->isVisible());
}

}  // namespace
}  // namespace game
