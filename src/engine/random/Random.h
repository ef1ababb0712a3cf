#pragma once

#include <cstdint>
#include <glm/glm.hpp>

namespace td::engine {

// The one shared random generator every draw of the game comes from, so a seeded run repeats
// draw for draw. Outputs are a fixed function of the seed on every platform: raw bits of
// std::mt19937_64 (whose sequence the C++ standard pins down) converted here, never through the
// standard distributions. Main thread only.
class Random {
  public:
    // Restarts the sequence. Before the first call the generator runs as if seeded with 5489.
    static void Seed(std::uint64_t seed);

    // Uniform in [0, 1), in steps of 2^-24 (every step is an exact float). One draw.
    static float Value();
    // Uniform between a and b, never b itself; a when a == b. One draw.
    static float Range(float a, float b);
    // Uniform integer in [a, b): b is excluded. Gives a without drawing when b <= a.
    static int RangeInt(int a, int b);

    // Uniform over the disc of radius 1. Two draws.
    static glm::vec2 InsideUnitCircle();
    // Uniform over the ball of radius 1. Three draws.
    static glm::vec3 InsideUnitSphere();
    // Uniform over the sphere of radius 1. Two draws.
    static glm::vec3 OnUnitSphere();
};

}  // namespace td::engine
