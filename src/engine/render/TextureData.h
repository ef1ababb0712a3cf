#pragma once

#include <cstdint>
#include <glm/vec4.hpp>
#include <vector>

namespace td::engine {

// RGBA8 pixel buffer on the CPU: generated textures and screenshots.
// Rows run bottom to top (row 0 is v = 0), which is what GL uploads and reads back; PNG writers
// flip it.
struct TextureData {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // width * height * 4 bytes

    TextureData() = default;
    TextureData(int width, int height, glm::vec4 fill = glm::vec4(0.0f));

    bool Empty() const { return width <= 0 || height <= 0; }
    // Colours are linear 0..1 floats; stored values are rounded to bytes. Out of range reads
    // return transparent black, out of range writes are ignored.
    glm::vec4 GetPixel(int x, int y) const;
    void SetPixel(int x, int y, glm::vec4 color);

    // Tiling grid for build platforms: one cell per texture, `lineWidth` pixels of `line` along
    // the cell border (split between opposite edges so tiles join into one line) over
    // `background` (transparent for an overlay, opaque for a solid platform).
    static TextureData Grid(int size, int lineWidth, glm::vec4 line, glm::vec4 background);

    // Sky panorama for an equirectangular lookup: u is the heading (0..1 = 0..360 degrees from
    // +z towards +x), v the elevation (0 = straight down, 0.5 = horizon, 1 = straight up).
    // Colours blend ground -> horizon -> zenith, with a warm glow around the heading
    // `sunHeadingDegrees` near the horizon so a rotation of the sky is visible.
    static TextureData SkyPanorama(int width, int height, glm::vec4 zenith, glm::vec4 horizon,
                                   glm::vec4 ground, glm::vec4 sunGlow, float sunHeadingDegrees);

    // White disc whose alpha falls from 1 at `hardness` * radius to 0 at the rim: sprites, range
    // rings (hardness near 1 gives a crisp edge) and soft particles (hardness 0).
    static TextureData SoftCircle(int size, float hardness);

    // Disc outline of relative `thickness` (0..1 of the radius) with soft edges: range rings.
    static TextureData Ring(int size, float thickness);
};

}  // namespace td::engine
