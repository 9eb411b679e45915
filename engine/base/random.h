#pragma once
// The one seeded source of unsigned 32-bit random numbers. Every random draw of the game goes through it,
// so a seed reproduces a whole run.

#include <cstdint>
#include <random>

namespace vx {

class Random {
  public:
    explicit Random(std::uint32_t seed = 1) : engine_(seed) {}
    void seed(std::uint32_t s) { engine_.seed(s); }
    std::uint32_t next() { return static_cast<std::uint32_t>(engine_()); }
    // Uniform in [0, 1).
    float uniform01() { return float(next() >> 8) * (1.0f / 16777216.0f); }

  private:
    std::mt19937 engine_;
};

}  // namespace vx
