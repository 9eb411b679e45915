#pragma once
// Particle descriptions as particle designers write them (a property list of emitter settings), read from
// memory so that files, tests and fuzzers share one parser.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/geometry.h"
#include "engine/render/draw_list.h"

namespace vx {

// A base value and its spread: each draw gives base + variance * r with r uniform in [-1, 1].
struct Spread {
    float base = 0;
    float variance = 0;
};

struct ColorSpread {
    Color base{0, 0, 0, 0};
    Color variance{0, 0, 0, 0};
};

enum class EmitterMode { Gravity = 0, Radius = 1 };
// Free: emitted particles stay where they were born when the emitter moves. Relative and grouped: they
// follow the emitter.
enum class ParticlePositionType { Free = 0, Relative = 1, Grouped = 2 };

struct ParticleDescription {
    std::string name;  // configName
    int maxParticles = 0;
    double duration = -1;  // seconds of emission after a (re)start; -1 forever
    EmitterMode mode = EmitterMode::Gravity;
    ParticlePositionType positionType = ParticlePositionType::Free;
    Spread life;   // seconds
    Spread angle;  // degrees, 0 = +x, 90 = up
    Vec2 sourcePosition, sourcePositionVariance;
    Spread startSize, finishSize;  // pixels; finishSize.base == -1 keeps the start size
    ColorSpread startColor, finishColor;
    Spread startSpin, endSpin;  // degrees
    BlendFunc blend;
    std::string textureFileName;                // relative to the description's folder
    std::vector<std::uint8_t> embeddedTexture;  // decoded image file bytes (PNG), may be empty
    std::string embeddedTextureProblem;         // why an embedded texture could not be decoded
    int yCoordFlipped = 1;

    // Gravity mode.
    Spread speed;  // units per second
    Vec2 gravity;  // units per second squared
    Spread radialAccel, tangentialAccel;
    // Radius mode.
    Spread maxRadius, minRadius;
    Spread rotatePerSecond;  // degrees per second

    // Particles born per second: as many as the pool holds over one life.
    double emissionRate() const;
};

struct ParticleDescriptionResult {
    std::optional<ParticleDescription> description;
    std::string error;
    explicit operator bool() const { return description.has_value(); }
};

// Pools larger than this are refused.
inline constexpr int kMaxParticlesPerSystem = 20000;
// Embedded textures that inflate beyond this are refused.
inline constexpr std::size_t kMaxEmbeddedTextureBytes = 32u << 20;

// Reads a particle description held in memory. Hostile input gives an error, never a crash.
ParticleDescriptionResult parseParticleDescription(std::string_view xml);

// Inflates gzip or zlib data (or passes plain bytes through); nothing when broken or above `limit` bytes.
std::optional<std::vector<std::uint8_t>> inflateBytes(const std::vector<std::uint8_t>& bytes,
                                                      std::size_t limit);

}  // namespace vx
