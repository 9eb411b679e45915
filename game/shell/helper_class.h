#pragma once
// The effects layer every screen owns: the drag hand, the pulsing marker, a fading hand, three particle
// effects with their sounds, the press pulses of buttons and the tap sound. It reacts to nothing itself;
// the screens call it from their handlers. Its delays run on its own timers, so they stop when it leaves
// the scene.

#include "engine/math/geometry.h"
#include "engine/scene/node.h"
#include "engine/scene/sprite.h"

namespace vx {
class ParticleSystem;
}

namespace game {

class helper_class : public vx::Layer {
  public:
    std::string className() const override { return "helper_class"; }

    // Creates the three hidden sprites; called once right after the layer is made.
    void Hint_main();
    void hide_hint();
    void show_hint();
    void one_way_hint(float duration, float fromX, float fromY, float toX, float toY, float delay,
                      float rotation);
    void blink_hint(float delay, float x, float y);
    void blink_hint_2(float delay, float x, float y);

    // A burst at `point` that starts (with its sound) `delay` seconds from now; a newer call cancels the
    // start of an older one, whose stopped system stays in the layer.
    void parti_main(vx::Vec2 point, float delay);
    void reset_parti();
    void parti_main_two(vx::Vec2 point, float delay);
    void reset_partitwo();
    // The celebration: confetti from above the top edge, with the cheer, `delay` seconds from now.
    void parti_full_main(float delay);
    void reset_parti_full();

    // Each stops every action of `node` first, so it also cancels an earlier pulse.
    static void Scale_in_out_once(vx::Node* node);  // press pulse, 0.4 s
    static void Scale_in_out(vx::Node* node);       // endless tool pulse
    static void Scale_in_out_2(vx::Node* node, float scale);
    static void Scale_in_out_2_once(vx::Node* node, float scale);
    static void Tap_sound();

    vx::Sprite* handSprite = nullptr;
    vx::Sprite* blinkMarker = nullptr;
    vx::Sprite* fadeHand = nullptr;
    vx::ParticleSystem* burstParticles = nullptr;
    vx::ParticleSystem* secondBurstParticles = nullptr;
    vx::ParticleSystem* celebrationParticles = nullptr;

  private:
    vx::ParticleSystem* makeBurst(vx::Vec2 point);
};

// Adds a new effects layer to `parent` at `zOrder` and runs Hint_main on it.
helper_class* addHintLayer(vx::Node& parent, int zOrder);

// Plays an effect by file name (no loop, pitch 1, pan 0, gain 1). The volume decides what is heard.
// Returns the effect's id (for Audio::stopEffect), 0 without audio.
unsigned playEffect(const char* file);

}  // namespace game
