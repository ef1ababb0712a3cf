#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <span>

#include "engine/render/DrawTypes.h"
#include "engine/render/MeshData.h"
#include "engine/render/TextLayout.h"
#include "engine/render/TextureData.h"
#include "engine/render/ViewProjection.h"

namespace td::engine {

// One copy of a mesh in a batch: placement and colour (RGBA, alpha < 1 only matters for
// transparent materials).
struct MeshInstance {
    glm::mat4 model{1.0f};
    glm::vec4 color{1.0f};
};

// A camera-facing quad. uvRect = (u0, v0, u1, v1) picks the part of the texture to show; swap
// u0 and u1 (or v0 and v1) to mirror it.
struct SpriteDraw {
    glm::vec3 center{0.0f};
    glm::vec2 size{1.0f};  // world units
    glm::vec4 color{1.0f};
    TextureHandle texture;         // none = plain colour
    float rotationDegrees = 0.0f;  // about the view direction
    glm::vec4 uvRect{0.0f, 0.0f, 1.0f, 1.0f};
};

// What scene drawing needs from a graphics backend, so code above the platform layer never
// includes GL. Implemented by the desktop GLRenderer and by RecordingRenderDevice (headless,
// for tests).
//
// A frame is BeginFrame, any number of draws, EndFrame. Draws only record requests; the device
// orders them at EndFrame: the sun's shadow map (when the quality has shadows), opaque meshes,
// the sky behind them, transparent meshes, ribbons and sprites (in submission order), then the
// interface overlay (in submission order). Mesh instances of the same mesh and material are drawn
// together however many calls they came in (in the shadow map, of the same mesh), so the number
// of draw calls depends on the variety of things drawn, not on their count.
//
// Handles stay valid until deleted; drawing a deleted or unknown handle draws nothing (meshes)
// or plain colour (textures).
class RenderDevice {
  public:
    virtual ~RenderDevice() = default;

    virtual MeshHandle UploadMesh(const MeshData& mesh) = 0;
    virtual void DeleteMesh(MeshHandle mesh) = 0;
    virtual TextureHandle UploadTexture(const TextureData& texture, const TextureSampling& sampling = {}) = 0;
    virtual void DeleteTexture(TextureHandle texture) = 0;

    virtual void BeginFrame(glm::ivec2 framebufferSize, glm::vec4 clearColor) = 0;
    // For the whole frame; the viewport is the framebuffer.
    virtual void SetCamera(const ViewProjection& camera) = 0;
    virtual void SetLight(const DirectionalLight& light) = 0;
    virtual void SetFog(const Fog& fog) = 0;
    // Kept across frames until changed.
    virtual void SetQuality(const RenderQuality& quality) = 0;
    virtual const RenderQuality& Quality() const = 0;

    // Equirectangular panorama (TextureData::SkyPanorama); rotation in degrees about +y, a
    // positive value moving sky features from +z towards +x.
    virtual void DrawSky(TextureHandle panorama, float rotationDegrees, glm::vec4 tint = glm::vec4(1.0f)) = 0;
    virtual void DrawMeshInstanced(MeshHandle mesh, const MeshMaterial& material,
                                   std::span<const MeshInstance> instances) = 0;
    // Camera-facing strip through the points (a line or a trail); fewer than two draw nothing.
    virtual void DrawRibbon(std::span<const RibbonPoint> points, const RibbonStyle& style = {}) = 0;
    virtual void DrawSprite(const SpriteDraw& sprite) = 0;

    // Interface, in framebuffer pixels with the origin at the bottom-left.
    // uvRect = (u0, v0, u1, v1) across the rectangle.
    virtual void DrawRect(const ScreenRect& rect, glm::vec4 color, TextureHandle texture = {},
                          glm::vec4 uvRect = glm::vec4(0.0f, 0.0f, 1.0f, 1.0f)) = 0;
    // A convex fan (first point, then the outline in order), e.g. a radial fill. Texture
    // coordinates are those of `uvFrame` mapped onto uvRect.
    virtual void DrawPolygon(std::span<const glm::vec2> fan, glm::vec4 color, TextureHandle texture,
                             const ScreenRect& uvFrame,
                             glm::vec4 uvRect = glm::vec4(0.0f, 0.0f, 1.0f, 1.0f)) = 0;
    // A layout from Font::Layout anchored at `anchor`; `fontAtlas` is Font::AtlasAsRgba uploaded.
    virtual void DrawText(const TextLayout& layout, glm::vec2 anchor, TextureHandle fontAtlas,
                          glm::vec4 tint = glm::vec4(1.0f)) = 0;
    // Interface draws after a push are cut to the intersection of every open clip rectangle.
    virtual void PushClipRect(const ScreenRect& rect) = 0;
    virtual void PopClipRect() = 0;

    virtual void EndFrame() = 0;
    // Counts of the last EndFrame.
    virtual const FrameStats& LastFrameStats() const = 0;
};

}  // namespace td::engine
