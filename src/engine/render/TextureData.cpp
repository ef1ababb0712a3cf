/*
 * Builds RGBA8 images pixel by pixel from formulas. The generators allocate a buffer through the
 * constructor, work out a colour per pixel centre and store it with SetPixel, which clamps and
 * rounds through ToByte. Discs and rings share RadialDistance for the shape and SmoothStep for the
 * soft edges, while the sky blends colours by elevation first and then adds the sun's glow by
 * heading.
 */
#include "engine/render/TextureData.h"

#include <algorithm>
#include <cmath>
#include <glm/common.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/trigonometric.hpp>
#include <glm/vec3.hpp>

namespace td::engine {
namespace {

// Clamps first so the result fits a byte, and rounds rather than truncates: 0.5 becomes 127.5 and
// is stored as 128.
std::uint8_t ToByte(float value) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

float SmoothStep(float edge0, float edge1, float x) {
    // Equal edges make a hard step, which also avoids dividing by zero.
    if (edge0 == edge1) return x < edge0 ? 0.0f : 1.0f;
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// Distance of the pixel centre from the image centre, as a fraction of the radius.
float RadialDistance(int x, int y, int size) {
    // For size 4, half is 2 and pixel 0 lands at -0.75 on an axis. Corner pixels therefore come
    // out beyond 1, about 1.06 here, and fall outside the disc.
    const float half = 0.5f * static_cast<float>(size);
    const float dx = (static_cast<float>(x) + 0.5f - half) / half;
    const float dy = (static_cast<float>(y) + 0.5f - half) / half;
    return std::sqrt(dx * dx + dy * dy);
}

}  // namespace

// Negative sizes become 0, which leaves an empty pixel buffer.
TextureData::TextureData(int w, int h, glm::vec4 fill) : width(std::max(w, 0)), height(std::max(h, 0)) {
    // Widened before multiplying so that a large image does not overflow int.
    pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    const std::uint8_t rgba[4] = {ToByte(fill.x), ToByte(fill.y), ToByte(fill.z), ToByte(fill.w)};
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = rgba[i % 4];
}

glm::vec4 TextureData::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return glm::vec4(0.0f);
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + x) * 4;
    return glm::vec4(pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]) / 255.0f;
}

void TextureData::SetPixel(int x, int y, glm::vec4 color) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + x) * 4;
    pixels[i] = ToByte(color.x);
    pixels[i + 1] = ToByte(color.y);
    pixels[i + 2] = ToByte(color.z);
    pixels[i + 3] = ToByte(color.w);
}

TextureData TextureData::Grid(int size, int lineWidth, glm::vec4 line, glm::vec4 background) {
    TextureData texture(size, size, background);
    lineWidth = std::clamp(lineWidth, 0, size);
    // The low edge takes the larger half so an odd width still sums to lineWidth across a seam.
    const int low = (lineWidth + 1) / 2;
    // With size 64 and lineWidth 3, low is 2 and high is 1, so columns 0, 1 and 63 are line; the
    // neighbouring tile's 63 meets 0 and 1 to make three.
    const int high = lineWidth / 2;
    const auto onLine = [&](int i) { return i < low || i >= size - high; };
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            if (onLine(x) || onLine(y)) texture.SetPixel(x, y, line);
        }
    }
    return texture;
}

TextureData TextureData::SkyPanorama(int width, int height, glm::vec4 zenith, glm::vec4 horizon,
                                     glm::vec4 ground, glm::vec4 sunGlow, float sunHeadingDegrees) {
    TextureData texture(width, height);
    const float sunHeading = glm::radians(sunHeadingDegrees);
    for (int y = 0; y < texture.height; ++y) {
        // Elevation from -90 to +90 degrees, sampled at pixel centres.
        const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(texture.height);
        const float elevation = (v - 0.5f) * glm::pi<float>();
        glm::vec4 base;
        if (elevation >= 0.0f) {
            // The exponent below 1 brings the zenith colour in early: at 30 degrees up, sin is 0.5
            // and the blend is already about 0.66.
            base = glm::mix(horizon, zenith, std::pow(std::sin(elevation), 0.6f));
        } else {
            // The ground colour is reached in full where -sin is 0.15, roughly 9 degrees below the
            // horizon.
            base = glm::mix(horizon, ground, SmoothStep(0.0f, 0.15f, -std::sin(elevation)));
        }
        for (int x = 0; x < texture.width; ++x) {
            const float heading = glm::two_pi<float>() * (static_cast<float>(x) + 0.5f) / texture.width;
            // Runs from 1 facing the sun to 0 directly opposite. The eighth power below narrows
            // it: 90 degrees away, 0.5 drops to about 0.004.
            const float towardsSun = 0.5f + 0.5f * std::cos(heading - sunHeading);
            // Fades to nothing at 0.6 radians, about 34 degrees above or below the horizon.
            const float nearHorizon = 1.0f - std::min(std::abs(elevation) / 0.6f, 1.0f);
            const float glow = std::pow(towardsSun, 8.0f) * nearHorizon * sunGlow.w;
            // The glow's w is only its strength; the stored alpha comes from the base colour.
            texture.SetPixel(x, y, glm::vec4(glm::mix(glm::vec3(base), glm::vec3(sunGlow), glow), base.w));
        }
    }
    return texture;
}

TextureData TextureData::SoftCircle(int size, float hardness) {
    TextureData texture(size, size);
    // Stays below 1 so the fade to the rim keeps some width.
    hardness = std::clamp(hardness, 0.0f, 0.999f);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float alpha = 1.0f - SmoothStep(hardness, 1.0f, RadialDistance(x, y, size));
            texture.SetPixel(x, y, {1.0f, 1.0f, 1.0f, alpha});
        }
    }
    return texture;
}

TextureData TextureData::Ring(int size, float thickness) {
    TextureData texture(size, size);
    thickness = std::clamp(thickness, 0.01f, 1.0f);
    // About one and a half pixels of feathering on each edge.
    const float feather = 3.0f / std::max(size, 1);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float d = RadialDistance(x, y, size);
            const float outer = 1.0f - SmoothStep(1.0f - feather, 1.0f, d);
            // For size 64 and thickness 0.15 the feather is about 0.047, so alpha is full from
            // 0.85 to about 0.953 of the radius. At thickness 1 this factor is 1 everywhere and
            // the ring becomes a filled disc.
            const float inner = SmoothStep(1.0f - thickness - feather, 1.0f - thickness, d);
            texture.SetPixel(x, y, {1.0f, 1.0f, 1.0f, outer * inner});
        }
    }
    return texture;
}

}  // namespace td::engine
