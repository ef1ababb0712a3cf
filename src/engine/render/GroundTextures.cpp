/*
 * Computes tiling surface pictures pixel by pixel from hashed noise. Paint walks the pixels and
 * asks a shade function for the colour at each (u, v); the public functions differ in the shade
 * they pass. Shades take one random value per stone or layer from Lattice, smooth noise from
 * Periodic and three layers of it from Fractal. The seamless repeat rests on whole numbers of
 * cells, waves, bands and stones across the texture, so those counts must stay integral.
 */
#include "engine/render/GroundTextures.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <glm/common.hpp>
#include <glm/gtc/constants.hpp>

namespace td::engine::ground {
namespace {

// Hashes a lattice point to 0..1 in steps of 1/65535. Unsigned arithmetic lets the products wrap,
// so the same x, y and seed give the same value on each call.
float Lattice(int x, int y, unsigned seed) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u +
                      static_cast<std::uint32_t>(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>((h ^ (h >> 16)) & 0xffffu) / 65535.0f;
}

// Value noise on a lattice of `cells` that wraps, so the texture tiles; 0..1.
float Periodic(float u, float v, int cells, unsigned seed) {
    const float x = u * cells, y = v * cells;
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    const float fx = x - x0, fy = y - y0;
    const auto at = [&](int i, int j) {
        // With 4 cells, point 4 reads point 0, which joins the right edge to the left. Adding
        // `cells` before the second remainder covers negative indices; `cells` must be above zero.
        return Lattice(((i % cells) + cells) % cells, ((j % cells) + cells) % cells, seed);
    };
    const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    return glm::mix(glm::mix(at(x0, y0), at(x0 + 1, y0), sx),
                    glm::mix(at(x0, y0 + 1), at(x0 + 1, y0 + 1), sx), sy);
}

// The weights sum to 1, so the result stays in 0..1, and doubling `cells` keeps each layer
// periodic.
float Fractal(float u, float v, int cells, unsigned seed) {
    return 0.6f * Periodic(u, v, cells, seed) + 0.3f * Periodic(u, v, cells * 2, seed + 1) +
           0.1f * Periodic(u, v, cells * 4, seed + 2);
}

// Samples pixel centres: size 4 gives u = 0.125, 0.375, 0.625, 0.875, never 0 or 1. Shades may
// overshoot, since the clamp here brings them back.
template <typename Shade>
TextureData Paint(int size, Shade shade) {
    TextureData texture(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            texture.SetPixel(
                x, y, glm::vec4(glm::clamp(shade((x + 0.5f) / size, (y + 0.5f) / size), 0.0f, 1.0f), 1.0f));
    return texture;
}

}  // namespace

TextureData Noise(int size, int cells, float low, unsigned seed) {
    return Paint(
        size, [&](float u, float v) { return glm::vec3(glm::mix(low, 1.0f, Fractal(u, v, cells, seed))); });
}

TextureData Grass(int size) {
    return Paint(size, [](float u, float v) {
        const float patches = Fractal(u, v, 4, 11);
        const float blades = Periodic(u, v, 32, 12);
        const float tone = 0.78f + 0.16f * patches + 0.08f * (blades - 0.5f);
        // Dry patches lean yellow, lush ones blue-green.
        const float dry = Periodic(u, v, 3, 13);
        return glm::vec3(tone * (0.94f + 0.1f * dry), tone, tone * (1.0f - 0.12f * dry));
    });
}

TextureData Road(int size) {
    return Paint(size, [](float u, float v) {
        const float gravel = 0.84f + 0.12f * Fractal(u, v, 8, 21);
        // Two soft dips centred on u = 0.3 and 0.7, each 7% darker at its middle and about 2.6%
        // darker 0.07 to the side.
        const float tracks = 1.0f - 0.07f * (std::exp(-std::pow((u - 0.3f) / 0.07f, 2.0f)) +
                                             std::exp(-std::pow((u - 0.7f) / 0.07f, 2.0f)));
        const float edge = std::min(u, 1.0f - u);
        if (edge < 0.09f) {
            // Kerb stones, a joint every eighth of the texture along the road.
            const float joint = std::abs(std::fmod(v * 8.0f, 1.0f) - 0.5f) > 0.45f ? 0.55f : 1.0f;
            const float stone = (0.62f + 0.1f * Periodic(u, v, 16, 22)) * joint;
            // The outermost 0.012 is a dark line. At size 64 the first pixel centre, 0.0078, falls
            // in it; at size 32 it is 0.0156 and the line is gone.
            return glm::vec3(edge < 0.012f ? 0.4f : stone);
        }
        return glm::vec3(gravel * tracks);
    });
}

TextureData Tile(int size) {
    return Paint(size, [](float u, float v) {
        const float groove = 0.05f, bevel = 0.12f;
        const float edge = std::min({u, v, 1.0f - u, 1.0f - v});
        if (edge < groove) return glm::vec3(0.42f);
        const float face = 0.9f + 0.06f * Fractal(u, v, 4, 31);
        if (edge < bevel) {
            // Light from the upper left: the top and left slopes catch it.
            const bool lit = (1.0f - v) < bevel || u < bevel;
            // Two corners count as both: u = 0.08, v = 0.08 is on the left and the bottom slope,
            // and gets the 0.85 between.
            const bool shaded = v < bevel || (1.0f - u) < bevel;
            if (lit && !shaded) return glm::vec3(1.0f);
            if (shaded && !lit) return glm::vec3(0.7f);
            return glm::vec3(0.85f);
        }
        return glm::vec3(face);
    });
}

TextureData Water(int size) {
    return Paint(size, [](float u, float v) {
        const float swell = Fractal(u, v, 4, 41);
        const float ripple = std::sin(glm::two_pi<float>() * (v * 6.0f + 0.6f * Periodic(u, v, 6, 42)));
        // The power narrows the crests: 0.9 gives 0.28, 0.5 almost nothing. Without the max, the
        // even power would make the troughs glint too.
        const float glint = std::pow(std::max(ripple, 0.0f), 12.0f);
        const float tone = 0.8f + 0.12f * swell + 0.3f * glint;
        return glm::vec3(tone, tone, std::min(tone + 0.05f, 1.0f));
    });
}

TextureData Strata(int size) {
    return Paint(size, [](float u, float v) {
        const float wobble = 0.05f * Periodic(u, v, 4, 51);
        const float band = std::fmod((v + wobble) * 7.0f, 1.0f);
        // The wobble can push v past 1: 1.05 * 7 = 7.35 is layer 7, which the remainder turns into
        // layer 0, matching the bottom of the next repeat.
        const float layer = 0.78f + 0.14f * Lattice(static_cast<int>((v + wobble) * 7.0f) % 7, 0, 52);
        const float crack = band < 0.06f ? 0.7f : 1.0f;
        return glm::vec3((layer + 0.08f * Fractal(u, v, 8, 53)) * crack);
    });
}

TextureData Paving(int size) {
    return Paint(size, [](float u, float v) {
        // Four rows of stones, every other row set half a stone over.
        const float row = v * 4.0f;
        const int r = static_cast<int>(row);
        const float along = u * 4.0f + (r % 2 ? 0.5f : 0.0f);
        const float fu = along - std::floor(along), fv = row - r;
        const float joint = std::min({fu, 1.0f - fu, fv, 1.0f - fv});
        if (joint < 0.07f) return glm::vec3(0.5f);
        // A stone cut by the right edge goes on at the left: in an odd row u = 0.95 gives along =
        // 4.3, so stone 0, the same as u = 0.05.
        const float stone = 0.8f + 0.12f * Lattice(static_cast<int>(std::floor(along)) % 4, r, 61);
        return glm::vec3(stone + 0.06f * Periodic(u, v, 16, 62));
    });
}

}  // namespace td::engine::ground
