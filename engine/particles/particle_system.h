#pragma once
// A particle emitter node. It is active as soon as it is made; stop() ends emission (living particles
// finish their lives), restart() kills every particle and starts emission over. Randomness comes from the
// director's seeded source, so a seed reproduces every burst. Simulation runs in update(dt).

#include <memory>
#include <string>
#include <vector>

#include "engine/particles/particle_description.h"
#include "engine/render/texture.h"
#include "engine/scene/node.h"

namespace vx {

class ParticleSystem : public Node {
  public:
    // The system of a description file (asset name) with its texture; an empty system that never emits
    // (after one log line and a "missing" trace) when the file is missing or broken.
    static std::shared_ptr<ParticleSystem> create(const std::string& descriptionFile);

    ParticleSystem() = default;
    ParticleSystem(ParticleDescription description, TexturePtr texture);
    std::string className() const override { return "ParticleSystem"; }

    void stop();
    void restart();
    // Emitting now.
    bool isActive() const { return active_; }
    std::size_t particleCount() const { return particles_.size(); }
    // Not emitting and no particle left (a system that emits forever never finishes).
    bool isFinished() const { return !active_ && particles_.empty(); }

    const ParticleDescription& description() const { return desc_; }
    const TexturePtr& texture() const { return texture_; }
    BlendFunc blendFunc() const { return desc_.blend; }
    void setBlendFunc(BlendFunc b) { desc_.blend = b; }
    ParticlePositionType positionType() const { return desc_.positionType; }
    void setPositionType(ParticlePositionType t) { desc_.positionType = t; }
    // Free particles stay where they were born in the world; when the world itself moves under the
    // emitter (the display fitted anew), they move along by `worldDelta`.
    void moveFreeParticles(Vec2 worldDelta);

    void update(double dt) override;
    void draw(DrawContext& ctx, const Affine& nodeToWorld) override;

  private:
    struct Particle {
        Vec2 pos;         // relative to the emitter, in its units
        Vec2 birthWorld;  // the emitter's world position at birth (free particles)
        Color color, colorRate;
        float size = 0, sizeRate = 0;
        float spin = 0, spinRate = 0;
        float life = 0;
        // Gravity mode.
        Vec2 velocity;
        float radialAccel = 0, tangentialAccel = 0;
        // Radius mode.
        float angle = 0, angleRate = 0, radius = 0, radiusRate = 0;
    };

    void emitOne();
    float spread(const Spread& s);

    ParticleDescription desc_;
    TexturePtr texture_;
    std::vector<Particle> particles_;
    double emitCounter_ = 0;
    double elapsed_ = 0;
    bool active_ = false;
};

}  // namespace vx
