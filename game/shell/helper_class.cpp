/*
 * Shows the hints and plays the effects that screens ask for, on one layer placed over them.
 * Hint_main() must run before any hint call, since those use its three sprites unchecked;
 * addHintLayer() sees to that. Each hint call stops the earlier actions of its own sprite and
 * starts new ones. Each particle effect creates a stopped system at once, and a named timer later
 * plays the sound and restarts it.
 */
#include "game/shell/helper_class.h"

#include "engine/actions/action.h"
#include "engine/base/check.h"
#include "engine/director.h"
#include "engine/particles/particle_system.h"
#include "engine/services/audio.h"
#include "engine/services/services.h"
#include "game/shell/globals.h"
#include "game/shell/nodes.h"

namespace game {

namespace {
// High enough to draw the hints above siblings with ordinary z orders; the particle systems go in
// at 0, below them.
constexpr int kHintZOrder = 1000000;
const char* const kBurstDescriptions[3] = {"ToolCompleteParticle.plist", "ToolCompleteParticle1.plist",
                                           "successParticles.plist"};
}  // namespace

unsigned playEffect(const char* file) {
    return vx::services().audio->playEffect(file, false, 1.0f, 0.0f, 1.0f);
}

helper_class* addHintLayer(vx::Node& parent, int zOrder) {
    auto layer = vx::make<helper_class>();
    // The parent holds the layer from here on, so the plain pointer returned is good only while
    // the layer lives.
    parent.addChild(layer, zOrder);
    layer->Hint_main();
    return layer.get();
}

void helper_class::Hint_main() {
    handSprite = addSprite(*this, "hand_indigation.png", {0, 0}, kHintZOrder);
    handSprite->setVisible(false);
    blinkMarker = addSprite(*this, "particle_hint.png", {0, 0}, kHintZOrder);
    blinkMarker->setVisible(false);
    fadeHand = addSprite(*this, "hand_indigation.png", {0, 0}, kHintZOrder);
    fadeHand->setVisible(false);
    fadeHand->setOpacity(0);
    fadeHand->setAnchorPoint({0.1f, 0.9f});  // the fingertip
}

void helper_class::hide_hint() {
    for (vx::Sprite* s : {handSprite, blinkMarker, fadeHand}) {
        // Stopping comes with hiding because a delayed show() may still be pending and would bring
        // the sprite back.
        s->stopAllActions();
        s->setVisible(false);
    }
    // A fade stopped halfway leaves its opacity where it was; this puts back the clear start that
    // Hint_main() set.
    fadeHand->setOpacity(0);
}

void helper_class::show_hint() { handSprite->setVisible(true); }

// The points are used as given, without designPoint(), unlike in the two blink hints, so a caller
// converts them itself.
void helper_class::one_way_hint(float duration, float fromX, float fromY, float toX, float toY, float delay,
                                float rotation) {
    handSprite->setRotation(rotation);
    // Before the new position is set, so that neither an old move nor an old delayed show() acts
    // on the new hint.
    handSprite->stopAllActions();
    handSprite->setPosition(fromX, fromY);
    handSprite->setVisible(false);
    // The movement and the delayed show() run side by side, so the hand travels unseen during the
    // delay. With a duration of 1 and a delay of 2.5 it appears halfway to the target, on its
    // second trip.
    handSprite->runAction(vx::repeatForever(
        vx::sequence(vx::moveTo(duration, {toX, toY}), vx::moveTo(duration, {fromX, fromY}))));
    handSprite->runAction(vx::sequence(vx::delay(delay), vx::show()));
}

void helper_class::blink_hint(float delay, float x, float y) {
    blinkMarker->stopAllActions();
    blinkMarker->setVisible(false);
    blinkMarker->setPosition(designPoint(x, y));
    // The pulse also runs beside the delay. Its scales are absolute, so a marker stopped in the
    // middle of a pulse returns to the same range.
    blinkMarker->runAction(vx::repeatForever(vx::sequence(vx::scaleTo(0.2, 0.9f), vx::scaleTo(0.2, 1.0f))));
    blinkMarker->runAction(vx::sequence(vx::delay(delay), vx::show()));
}

void helper_class::blink_hint_2(float delay, float x, float y) {
    fadeHand->stopAllActions();
    fadeHand->setVisible(false);
    fadeHand->setPosition(designPoint(x, y));
    // Here all is one sequence, so the first fade starts only after the delay. The count is the
    // largest 32-bit unsigned number; at 1.5 seconds a round it amounts to endless.
    fadeHand->runAction(
        vx::sequence(vx::delay(delay), vx::show(),
                     vx::repeat(vx::sequence(vx::fadeIn(0.75), vx::fadeOut(0.75)), 4294967295u)));
}

vx::ParticleSystem* helper_class::makeBurst(vx::Vec2 point) {
    const char* description = kBurstDescriptions[vx::director().random().next() % 3];
    auto system = vx::ParticleSystem::create(description);
    system->setPosition(point);
    system->setScale(designScale(1.0f));
    // Stopped before it joins the layer, so nothing is emitted until the timer calls restart().
    system->stop();
    addChild(system, 0);
    return system.get();
}

void helper_class::parti_main(vx::Vec2 point, float delay) {
    burstParticles = makeBurst(point);
    // The timer reads burstParticles when it fires, so an older one left running would start the
    // new burst too early. The second burst and the celebration have timer names of their own and
    // are not cancelled here.
    unschedule("reset_parti");
    scheduleOnce("reset_parti", delay, [this] { reset_parti(); });
}

// Needs a burst made by parti_main() beforehand, as the pointer is not checked.
void helper_class::reset_parti() {
    playEffect("particle_sparkle.mp3");
    burstParticles->restart();
}

void helper_class::parti_main_two(vx::Vec2 point, float delay) {
    secondBurstParticles = makeBurst(point);
    unschedule("reset_partitwo");
    scheduleOnce("reset_partitwo", delay, [this] { reset_partitwo(); });
}

void helper_class::reset_partitwo() {
    playEffect("particle.mp3");
    secondBurstParticles->restart();
}

void helper_class::parti_full_main(float delay) {
    auto system = vx::ParticleSystem::create("Complete_Particle.plist");
    system->setPosition(designPoint(568, 850));  // above the top edge, so it falls into view
    // Stretched along each axis by its own ratio, where the bursts use the mean, so the effect
    // spans the full width.
    system->setScale(screenSize.width / 1136.0f, screenSize.height / 640.0f);
    system->stop();
    addChild(system, 0);
    celebrationParticles = system.get();
    unschedule("reset_parti_full");
    scheduleOnce("reset_parti_full", delay, [this] { reset_parti_full(); });
}

void helper_class::reset_parti_full() {
    playEffect("cheer.mp3");
    celebrationParticles->restart();
}

void helper_class::Scale_in_out_once(vx::Node* node) {
    if (!VX_CHECK(node)) return;
    node->stopAllActions();
    // Ends at scale 1, so it suits nodes that rest at full size; the variants with a scale
    // argument serve the others.
    node->runAction(vx::sequence(vx::scaleTo(0.2, 0.93f), vx::scaleTo(0.2, 1.0f)));
}

void helper_class::Scale_in_out(vx::Node* node) {
    if (!VX_CHECK(node)) return;
    node->stopAllActions();
    node->runAction(vx::repeatForever(vx::sequence(vx::scaleTo(0.25, 0.9f), vx::scaleTo(0.25, 1.0f))));
}

void helper_class::Scale_in_out_2(vx::Node* node, float scale) {
    if (!VX_CHECK(node)) return;
    node->stopAllActions();
    // A scale of 0.8 swings between 0.7 and 0.8, one round taking 0.8 seconds.
    node->runAction(vx::repeatForever(vx::sequence(vx::scaleTo(0.4, scale - 0.1f), vx::scaleTo(0.4, scale))));
}

void helper_class::Scale_in_out_2_once(vx::Node* node, float scale) {
    if (!VX_CHECK(node)) return;
    node->stopAllActions();
    node->runAction(vx::sequence(vx::scaleTo(0.4, scale - 0.1f), vx::scaleTo(0.4, scale)));
}

void helper_class::Tap_sound() { playEffect("tap button.mp3"); }

}  // namespace game
