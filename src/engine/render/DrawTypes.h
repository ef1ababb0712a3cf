#pragma once

#include <cstdint>
#include <glm/geometric.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

// Plain values passed to a renderer backend. They carry no GL types so scene code and headless
// backends can build draw requests without a graphics context.
namespace td::engine {

// Handles issued by a renderer for uploaded data; id 0 means "none".
struct MeshHandle {
    std::uint32_t id = 0;
    bool valid() const { return id != 0; }
    bool operator==(const MeshHandle&) const = default;
};

struct TextureHandle {
    std::uint32_t id = 0;
    bool valid() const { return id != 0; }
    bool operator==(const TextureHandle&) const = default;
};

struct TextureSampling {
    bool repeat = true;   // wrap uvs outside 0..1 (tiling grids, scrolling lines); else clamp
    bool smooth = true;   // bilinear; false for crisp pixels
    bool mipmaps = true;  // for textures seen at a distance; off for the sky (its seam) and UI
};

// Surface of a mesh draw. The texture is multiplied with the per-instance colour; for opaque
// materials its alpha masks it over the colour (a grid drawn on a coloured platform), for
// transparent ones it is the alpha of the surface.
struct MeshMaterial {
    TextureHandle texture;          // none = plain colour
    glm::vec2 textureOffset{0.0f};  // added after scaling; animate it to scroll
    glm::vec2 textureScale{1.0f};
    bool lit = true;
    bool transparent = false;  // blended after opaque geometry, no depth writes
    // Shadows: transparent surfaces never cast. A shadow-only draw is outside the view but may
    // throw a shadow into it, so it goes to the shadow map and nowhere else.
    bool castShadows = true;
    bool receiveShadows = true;
    bool shadowOnly = false;

    bool operator==(const MeshMaterial&) const = default;
};

// One point of a line or trail ribbon: world position, full width, colour.
struct RibbonPoint {
    glm::vec3 position{0.0f};
    float width = 0.1f;
    glm::vec4 color{1.0f};
};

struct RibbonStyle {
    TextureHandle texture;  // none = plain colour
    // u runs along the ribbon: 0..1 over its length (stretch) or one repeat per world unit
    // (tile); v runs across it. u' = u * textureScale.x + textureOffset.x.
    bool tileTexture = false;
    glm::vec2 textureOffset{0.0f};
    glm::vec2 textureScale{1.0f};
};

// Rectangle in framebuffer pixels, origin at the bottom-left.
struct ScreenRect {
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};

    glm::vec2 Size() const { return max - min; }
    bool Contains(glm::vec2 p) const { return p.x >= min.x && p.y >= min.y && p.x < max.x && p.y < max.y; }
};

struct DirectionalLight {
    glm::vec3 direction = glm::normalize(glm::vec3(-0.4f, -1.0f, 0.3f));  // the way the light travels
    glm::vec3 color{1.0f};
    // Light from the surroundings: `ambient` on upright faces, plus `ambientTilt` on faces
    // turned to the sky and minus it on faces turned to the ground (blended in between), so
    // shaded sides keep their form instead of going flat.
    glm::vec3 ambient{0.35f};
    glm::vec3 ambientTilt{0.0f};
    // Where shadows fall, x and z (min x, min z, max x, max z): the part of the view that gets
    // the shadow map's texels, and the only casters drawn into it. Empty: all the camera sees.
    glm::vec4 shadowArea{0.0f};
};

// Distance fog: surfaces blend into `color` from `start` to `end` world units from the eye.
// Off while end <= start.
struct Fog {
    glm::vec3 color{0.7f, 0.8f, 0.9f};
    float start = 0.0f;
    float end = 0.0f;

    bool enabled() const { return end > start; }
    bool operator==(const Fog&) const = default;
};

// What a device may spend on a frame: a shadow map for the sun, and multisampled edges
// (samples 0 or 1 = off; devices clamp to what the context offers).
struct RenderQuality {
    bool shadows = false;
    int samples = 0;

    bool operator==(const RenderQuality&) const = default;
};

// Work of one rendered frame; draw calls is what batching keeps flat as object counts grow.
struct FrameStats {
    int drawCalls = 0;  // every pass, the shadow map's included
    int shadowDrawCalls = 0;
    long long shadowTriangles = 0;  // drawn into the shadow map
    int instances = 0;              // mesh instances drawn
    long long triangles = 0;
};

}  // namespace td::engine
