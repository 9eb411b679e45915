/*
 * Builds a particle emitter from its description file and then simulates and draws it. A file that
 * can't be read or parsed gives a default-made system whose pool is zero, so it stays inactive
 * even after a restart. Each update first emits particles at random values drawn around the
 * description's settings, then moves the living ones and removes the dead. Rates of change are
 * fixed at birth, so a step is mostly additions. Drawing leaves the simulation untouched and
 * appends one textured quad per visible particle to the draw list.
 */
#include "engine/particles/particle_system.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>

#include "engine/base/trace.h"
#include "engine/director.h"
#include "engine/render/draw_list.h"
#include "engine/resources/asset_source.h"
#include "engine/resources/texture_cache.h"

namespace vx {

namespace {

constexpr float kRadians = std::numbers::pi_v<float> / 180.0f;

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// The texture a description names, else its embedded copy, else the placeholder (after the log line).
TexturePtr textureFor(const ParticleDescription& d, const std::string& descriptionFile) {
    const std::string folder = assetFolder(descriptionFile);
    // The key is the resolved file name or, without one, the description's own name plus a suffix,
    // so embedded textures of different descriptions don't share a cache entry. When a named file
    // resolves but can't be read, the embedded copy is stored under the file's name.
    const auto named = d.textureFileName.empty() ? std::nullopt : resolveAssetName(folder, d.textureFileName);
    const std::string key = named ? *named : descriptionFile + "#texture";
    if (TexturePtr cached = textures().find(key)) return cached;
    if (named) {
        if (auto bytes = assetSource().read(*named)) return textures().addEncoded(*named, *bytes);
    }
    if (!d.embeddedTexture.empty()) return textures().addEncoded(key, d.embeddedTexture);
    if (!d.embeddedTextureProblem.empty()) reportMissingAsset("image", key, d.embeddedTextureProblem);
    return textures().texture(key);
}

}  // namespace

std::shared_ptr<ParticleSystem> ParticleSystem::create(const std::string& descriptionFile) {
    std::string error;
    auto bytes = assetSource().read(descriptionFile, &error);
    if (bytes) {
        auto parsed = parseParticleDescription(
            std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
        if (parsed) {
            // The texture is looked up before the description is moved into the system on the next
            // line; the other way round, it would read a moved-from object.
            TexturePtr texture = textureFor(*parsed.description, descriptionFile);
            auto system = make<ParticleSystem>(std::move(*parsed.description), std::move(texture));
            system->setName(descriptionFile);
            return system;
        }
        error = parsed.error;
    }
    // A burst asks for its file each time it fires: a missing one is logged the first time, traced always.
    static std::set<std::string> reported;
    // insert().second is true just the first time a name is added, and the static set outlives the
    // call, so repeats fall through to the trace.
    if (reported.insert(descriptionFile).second) {
        reportMissingAsset("particle description", descriptionFile, error);
    } else {
        trace("missing", descriptionFile);
    }
    auto empty = make<ParticleSystem>();
    empty->setName(descriptionFile);
    return empty;
}

ParticleSystem::ParticleSystem(ParticleDescription description, TexturePtr texture)
    : desc_(std::move(description)), texture_(std::move(texture)), active_(true) {
    setPosition(desc_.sourcePosition);
    // Reserves at most 512 places up front; a larger pool lets the vector grow as particles are
    // born.
    particles_.reserve(std::size_t(std::min(desc_.maxParticles, 512)));
}

void ParticleSystem::stop() {
    active_ = false;
    emitCounter_ = 0;
}

void ParticleSystem::moveFreeParticles(Vec2 worldDelta) {
    for (Particle& p : particles_) p.birthWorld += worldDelta;
}

void ParticleSystem::restart() {
    // An empty system has maxParticles 0 and so stays inactive here.
    active_ = desc_.maxParticles > 0;
    elapsed_ = 0;
    emitCounter_ = 0;
    particles_.clear();
}

float ParticleSystem::spread(const Spread& s) {
    // Maps a draw from 0..1 onto -1..1: with base 2 and variance 0.5, a draw of 0.75 gives r = 0.5
    // and a result of 2.25. A draw is used up even when the variance is 0.
    const float r = director().random().uniform01() * 2.0f - 1.0f;
    return s.base + s.variance * r;
}

// The order of the random draws is part of the result: adding, dropping or swapping one changes
// what a given seed produces from there on.
void ParticleSystem::emitOne() {
    Particle p;
    p.life = std::max(0.0f, spread(desc_.life));
    p.pos = {desc_.sourcePositionVariance.x * (director().random().uniform01() * 2 - 1),
             desc_.sourcePositionVariance.y * (director().random().uniform01() * 2 - 1)};
    // Recorded for every position type, though draw() reads it just for free particles, so the
    // type can be switched while particles live.
    p.birthWorld = convertToWorldSpace(
        Vec2{anchorPoint().x * contentSize().width, anchorPoint().y * contentSize().height});
    // Turns a start-to-end difference into a rate per second: alpha from 1 to 0 over 2 s gives
    // -0.5. A life of 0 would divide by zero; its rates become 0, and the particle is removed in
    // the same update.
    const float invLife = p.life > 0 ? 1.0f / p.life : 0.0f;
    auto colorFrom = [&](const ColorSpread& c) {
        return Color{clamp01(spread({c.base.r, c.variance.r})), clamp01(spread({c.base.g, c.variance.g})),
                     clamp01(spread({c.base.b, c.variance.b})), clamp01(spread({c.base.a, c.variance.a}))};
    };
    p.color = colorFrom(desc_.startColor);
    const Color end = colorFrom(desc_.finishColor);
    p.colorRate = {(end.r - p.color.r) * invLife, (end.g - p.color.g) * invLife,
                   (end.b - p.color.b) * invLife, (end.a - p.color.a) * invLife};
    p.size = std::max(0.0f, spread(desc_.startSize));
    // With -1 the rate stays 0 and no random number is drawn for the finish size.
    if (desc_.finishSize.base != -1)
        p.sizeRate = (std::max(0.0f, spread(desc_.finishSize)) - p.size) * invLife;
    p.spin = spread(desc_.startSpin);
    p.spinRate = (spread(desc_.endSpin) - p.spin) * invLife;
    const float a = spread(desc_.angle) * kRadians;
    if (desc_.mode == EmitterMode::Gravity) {
        const float speed = spread(desc_.speed);
        p.velocity = {std::cos(a) * speed, std::sin(a) * speed};
        p.radialAccel = spread(desc_.radialAccel);
        p.tangentialAccel = spread(desc_.tangentialAccel);
    } else {
        p.radius = spread(desc_.maxRadius);
        p.radiusRate = (spread(desc_.minRadius) - p.radius) * invLife;
        p.angle = a;
        p.angleRate = spread(desc_.rotatePerSecond) * kRadians;
        // Radius-mode particles sit on the side of the emitter their angle points to.
        p.pos = {std::cos(a) * p.radius, std::sin(a) * p.radius};
    }
    particles_.push_back(p);
}

void ParticleSystem::update(double dt) {
    if (dt <= 0) return;
    const std::size_t pool = std::size_t(std::max(0, desc_.maxParticles));
    if (active_) {
        const double interval = 1.0 / desc_.emissionRate();  // 0 when the life is 0: fill the pool
        // Time spent with a full pool isn't saved up, so a freed place isn't followed by a burst.
        // With an interval of 0.02 s, a step of 0.05 s emits two particles and carries 0.01 s
        // over.
        if (particles_.size() < pool) emitCounter_ += dt;
        while (particles_.size() < pool && emitCounter_ > interval) {
            emitOne();
            emitCounter_ -= interval;
        }
        elapsed_ += dt;
        // Tested after emission, so the step that crosses the duration still emits; living
        // particles play on after stop().
        if (desc_.duration != -1 && elapsed_ > desc_.duration) stop();
    }
    const float step = float(dt);
    for (Particle& p : particles_) {
        p.life -= step;
        // Dead particles are skipped here and erased after the loop, which keeps the iteration
        // valid.
        if (p.life <= 0) continue;
        if (desc_.mode == EmitterMode::Gravity) {
            const float len = p.pos.length();
            // A particle exactly on the emitter has no outward direction; the zero vector avoids
            // dividing by zero and leaves gravity as its sole pull.
            const Vec2 radial = len > 0 ? Vec2{p.pos.x / len, p.pos.y / len} : Vec2{};
            // The radial direction turned a quarter counterclockwise with y up: (1, 0) becomes (0,
            // 1).
            const Vec2 tangential{-radial.y, radial.x};
            const Vec2 accel = radial * p.radialAccel + tangential * p.tangentialAccel + desc_.gravity;
            // Velocity changes first, and the position then uses the new value; swapping the two
            // lines would alter every path.
            p.velocity += accel * step;
            p.pos += p.velocity * step;
        } else {
            p.angle += p.angleRate * step;
            p.radius += p.radiusRate * step;
            p.pos = {std::cos(p.angle) * p.radius, std::sin(p.angle) * p.radius};
        }
        p.color = {p.color.r + p.colorRate.r * step, p.color.g + p.colorRate.g * step,
                   p.color.b + p.colorRate.b * step, p.color.a + p.colorRate.a * step};
        p.size = std::max(0.0f, p.size + p.sizeRate * step);
        p.spin += p.spinRate * step;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.life <= 0; });
}

void ParticleSystem::draw(DrawContext& ctx, const Affine& nodeToWorld) {
    if (!texture_ || particles_.empty() || texture_->width() <= 0 || texture_->height() <= 0) return;
    const float opacity = float(this->opacity()) / 255.0f;
    const Color tint = color();
    // Particles are placed relative to the emitter's anchor point.
    const Vec2 origin{anchorPoint().x * contentSize().width, anchorPoint().y * contentSize().height};
    const Vec2 emitterWorld = nodeToWorld.apply(origin);
    const std::array<Vec2, 4> uvs = {Vec2{0, 1}, Vec2{1, 1}, Vec2{1, 0}, Vec2{0, 0}};
    // A trimmed texture covers only part of the particle's square (fractions of it, y up).
    const Size whole = texture_->originalSize();
    // With an original width of 100, a left crop of 20 and 50 columns kept, the fractions are 0.2
    // and 0.7; a particle of size 40 then spans x from -12 to 8 around its centre.
    const float fx0 = float(texture_->cropLeft()) / whole.width;
    const float fx1 = float(texture_->cropLeft() + texture_->width()) / whole.width;
    // Crops count down from the top while particle space points up, hence the subtraction from 1.
    const float fy0 = 1 - float(texture_->cropTop() + texture_->height()) / whole.height;
    const float fy1 = 1 - float(texture_->cropTop()) / whole.height;
    for (const Particle& p : particles_) {
        Color c{clamp01(p.color.r) * tint.r, clamp01(p.color.g) * tint.g, clamp01(p.color.b) * tint.b,
                clamp01(p.color.a) * tint.a * opacity};
        if (c.a <= 0 || p.size <= 0) continue;
        // A free particle hangs from its birth point, the others from where the emitter is now.
        // The offset goes through the current node transform either way, so turning or scaling the
        // node affects free particles too.
        const Vec2 anchor = desc_.positionType == ParticlePositionType::Free ? p.birthWorld : emitterWorld;
        const Vec2 centre = anchor + nodeToWorld.applyVector(p.pos);
        // Spin turns the quad clockwise on screen, like a node's rotation.
        const float half = p.size / 2, s = std::sin(-p.spin * kRadians), co = std::cos(-p.spin * kRadians);
        auto corner = [&](float x, float y) {
            const Vec2 local{x * co - y * s, x * s + y * co};
            return ctx.worldToTarget.apply(centre + nodeToWorld.applyVector(local));
        };
        DrawQuad q;
        // A plain pointer: this system's texture_ must stay alive until the list has been drawn.
        q.texture = texture_.get();
        const float x0 = p.size * fx0 - half, x1 = p.size * fx1 - half;
        const float y0 = p.size * fy0 - half, y1 = p.size * fy1 - half;
        q.corners = {corner(x0, y0), corner(x1, y0), corner(x1, y1), corner(x0, y1)};
        q.uvs = uvs;
        q.color = c;
        q.blend = desc_.blend;
        ctx.list.quads.push_back(q);
    }
}

}  // namespace vx
