// The effects layer's hints, second burst and scale pulses that no screen of the game uses yet, played on
// the level selection's effects layer by the virtual clock: what the child would see and hear.

#include <gtest/gtest.h>

#include "engine/particles/particle_system.h"
#include "engine/scene/sprite.h"
#include "game/screens/Level_Screen.h"
#include "game/shell/helper_class.h"
#include "game/shell/nodes.h"
#include "tests/support/game_fixture.h"

namespace game {
namespace {

// Plays effects on the effects layer of a started Level_Screen and checks the nodes at chosen
// moments. Each test calls one of the layer's effects, moves time on with wait, then reads
// position, visibility, opacity, scale or the sounds started. The waits add up within a test, so
// each expectation depends on those before it.
class Effects : public testing::GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        start("Level_Screen");
        wait(1.5);  // past the screen's first second
        layer = screen<Level_Screen>()->effectsLayer;
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use layer
        // without checking it.
        ASSERT_NE(layer, nullptr);
        // Drops the sounds recorded while the screen opened, so effects() lists only those of the
        // test.
        audio.clearCalls();
    }

    void expectAt(const vx::Node& node, float x, float y) {
        EXPECT_NEAR(node.position().x, x, 0.01f);
        EXPECT_NEAR(node.position().y, y, 0.01f);
    }

    helper_class* layer = nullptr;
};

// The delay of 0.5 s holds back only the showing; the movement starts at once. A one-way trip
// takes 1 s, so at 0.25 s the hand is a quarter of the way, at (150, 250).
TEST_F(Effects, OneWayHintShowsAfterItsDelayAndSwingsForever) {
    vx::Sprite& hand = *layer->handSprite;
    layer->one_way_hint(1.0f, 100, 200, 300, 400, 0.5f, 30);
    EXPECT_FLOAT_EQ(hand.rotation(), 30);
    EXPECT_FALSE(hand.isVisible());
    expectAt(hand, 100, 200);  // used as given, no design-point mapping
    wait(0.25);
    EXPECT_FALSE(hand.isVisible()) << "shown before its delay";
    expectAt(hand, 150, 250);
    wait(0.25);
    EXPECT_TRUE(hand.isVisible());
    wait(0.5);
    expectAt(hand, 300, 400);
    wait(1.0);
    expectAt(hand, 100, 200);
    // Seven seconds in total is an odd number of one-second trips, which puts the hand at the far
    // end.
    wait(5.0);  // the swing never ends
    expectAt(hand, 300, 400);
    EXPECT_TRUE(hand.isVisible());
}

// Hiding at 0.5 s of a 1 s trip stops the hand halfway, at (200, 300). Showing it again does not
// restart the movement, so it is still there a second later.
TEST_F(Effects, ShowHintAfterHideHintShowsTheHandWhereItStoppedWithoutItsMovement) {
    vx::Sprite& hand = *layer->handSprite;
    layer->one_way_hint(1.0f, 100, 200, 300, 400, 0, 0);
    wait(0.5);
    layer->hide_hint();
    EXPECT_FALSE(hand.isVisible());
    layer->show_hint();
    EXPECT_TRUE(hand.isVisible());
    wait(1.0);
    expectAt(hand, 200, 300);
    EXPECT_FALSE(hand.isRunningAnyAction());
}

TEST_F(Effects, BlinkHint2FadesTheHandInAndOutAtItsPlaceAfterItsDelay) {
    vx::Sprite& hand = *layer->fadeHand;
    // Made visible first, so that the check after the call proves the call itself hides the hand.
    hand.setVisible(true);
    layer->blink_hint_2(0.5f, 400, 250);
    EXPECT_FALSE(hand.isVisible());
    expectAt(hand, 400, 250);
    wait(0.5);
    EXPECT_TRUE(hand.isVisible());
    EXPECT_EQ(hand.opacity(), 0);
    wait(0.75);
    EXPECT_EQ(hand.opacity(), 255);
    wait(0.75);
    EXPECT_EQ(hand.opacity(), 0);
    // One round is 0.75 s in and 0.75 s out. Twenty whole rounds and a half end at full opacity.
    wait(20 * 1.5 + 0.75);  // still blinking many rounds later
    EXPECT_EQ(hand.opacity(), 255);
    EXPECT_TRUE(hand.isVisible());
}

TEST_F(Effects, SecondBurstStartsWithItsSoundAfterItsDelayAndANewerCallCancelsTheOlderStart) {
    layer->parti_main_two({300, 320}, 0.5f);
    vx::ParticleSystem* first = layer->secondBurstParticles;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->parent(), layer);
    expectAt(*first, 300, 320);
    wait(0.25);
    EXPECT_FALSE(first->isActive()) << "it emits before its delay";
    // The first start was due at 0.5 s and this one is due at 0.75 s. Silence at 0.5 s and a
    // single sound at 0.75 s show that only the newer start took place.
    layer->parti_main_two({600, 320}, 0.5f);
    vx::ParticleSystem* second = layer->secondBurstParticles;
    ASSERT_NE(second, first);
    wait(0.25);
    EXPECT_TRUE(effects().empty()) << "the older start was not cancelled";
    wait(0.25);
    EXPECT_EQ(effects(), std::vector<std::string>{"particle.mp3"});
    EXPECT_TRUE(second->isActive());
    EXPECT_FALSE(first->isActive());
    EXPECT_EQ(first->parent(), layer) << "the older system stays in the layer";
    EXPECT_EQ(layer->burstParticles, nullptr) << "the first burst's member is not touched";
}

struct PulseCase {
    const char* name;
    void (*pulse)(vx::Node*, float);
    // One pulse goes to 1.4 and back to 1.5 in 0.8 s. At 2.0 s a repeating pulse is two and a half
    // rounds in, at 1.4, while the single one has rested at 1.5 since 0.8 s.
    float scaleAtEnd;  // at 2.0 s: the pulse repeats, or stays at its scale once done
};

TEST_F(Effects, ScalePulsesAroundAGivenScaleStopWhatTheNodeRanAndRepeatOrNot) {
    const PulseCase cases[] = {
        {"Scale_in_out_2", helper_class::Scale_in_out_2, 1.4f},
        {"Scale_in_out_2_once", helper_class::Scale_in_out_2_once, 1.5f},
    };
    for (const PulseCase& c : cases) {
        SCOPED_TRACE(c.name);
        vx::Sprite* node = addSprite(*layer, "particle_hint.png", {500, 300});
        node->setScale(1.5f);
        // Left running, this would have carried the node 100 units right by 2.0 s, which the
        // position check at the end would notice.
        node->runAction(vx::moveBy(10, {500, 0}));  // an earlier action the pulse must stop
        c.pulse(node, 1.5f);
        wait(0.4);
        EXPECT_NEAR(node->scale(), 1.4f, 1e-3);
        wait(0.4);
        EXPECT_NEAR(node->scale(), 1.5f, 1e-3);
        wait(1.2);
        EXPECT_NEAR(node->scale(), c.scaleAtEnd, 1e-3);
        expectAt(*node, 500, 300);
        node->removeFromParent();
    }
}

}  // namespace
}  // namespace game
