#include "engine/random/Random.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <random>

namespace td::engine {
namespace {

std::mt19937_64& Generator() {
    static std::mt19937_64 generator(std::mt19937_64::default_seed);
    return generator;
}

}  // namespace

void Random::Seed(std::uint64_t seed) {
    Generator().seed(seed);
}

float Random::Value() {
    // The top 24 bits fill a float's mantissa exactly, so the result never rounds up to 1.
    return static_cast<float>(Generator()() >> 40) * 0x1p-24f;
}

float Random::Range(float a, float b) {
    const float result = a + (b - a) * Value();
    // The product can round onto b when the step between a and b is coarse; stay on a's side of b.
    const bool reachedB = a < b ? result >= b : (a > b && result <= b);
    return reachedB ? std::nextafter(b, a) : result;
}

int Random::RangeInt(int a, int b) {
    if (b <= a) return a;
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(b) - a);
    // Reject the top sliver that would make low remainders likelier than high ones.
    const std::uint64_t limit =
        std::numeric_limits<std::uint64_t>::max() - std::numeric_limits<std::uint64_t>::max() % span;
    std::uint64_t bits = Generator()();
    while (bits >= limit) bits = Generator()();
    return static_cast<int>(static_cast<std::int64_t>(a) + static_cast<std::int64_t>(bits % span));
}

glm::vec2 Random::InsideUnitCircle() {
    // The square root spreads points evenly by area rather than bunching them at the centre.
    const float radius = std::sqrt(Value());
    const float angle = 2.0f * std::numbers::pi_v<float> * Value();
    return glm::vec2(std::cos(angle), std::sin(angle)) * radius;
}

glm::vec3 Random::InsideUnitSphere() {
    const glm::vec3 direction = OnUnitSphere();
    return direction * std::cbrt(Value());
}

glm::vec3 Random::OnUnitSphere() {
    // Height uniform in (-1, 1] gives equal area per height band (Archimedes), then a uniform
    // angle around the vertical.
    const float height = 1.0f - 2.0f * Value();
    const float angle = 2.0f * std::numbers::pi_v<float> * Value();
    const float ring = std::sqrt(std::max(0.0f, 1.0f - height * height));
    return glm::vec3(ring * std::cos(angle), height, ring * std::sin(angle));
}

}  // namespace td::engine
