#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/platform/gl/ShaderProgram.h"
#include "engine/render/ClipStack.h"
#include "engine/render/DrawTypes.h"
#include "engine/render/MeshData.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/TextLayout.h"
#include "engine/render/TextureData.h"
#include "engine/render/ViewProjection.h"

namespace td::engine {

// OpenGL 3.3 core / OpenGL ES 3.0 renderer. Draw calls between BeginFrame and EndFrame only record
// requests; EndFrame sorts them into batches and issues GL work in this order: with shadows on,
// the sun's shadow map (one depth-only instanced draw per mesh that casts); opaque meshes
// (one instanced draw per mesh and material, however many instances), the sky behind them (by
// depth, so it shades only what shows), transparent meshes, ribbons and sprites (blended, in submission
// order) — into a multisampled target resolved onto the window when the quality asks for
// samples — then the interface overlay (in submission order, one draw per run of quads sharing a
// texture and clip rectangle). Needs the GL context it was created in to be current for every
// call, including destruction.
class GLRenderer final : public RenderDevice {
  public:
    // Builds the shaders for the context's dialect (desktop GL or ES, detected at run time).
    static std::unique_ptr<GLRenderer> Create(std::string& error);
    ~GLRenderer();
    GLRenderer(const GLRenderer&) = delete;
    GLRenderer& operator=(const GLRenderer&) = delete;

    ShaderDialect Dialect() const { return dialect_; }

    MeshHandle UploadMesh(const MeshData& mesh) override;
    void DeleteMesh(MeshHandle mesh) override;
    TextureHandle UploadTexture(const TextureData& texture, const TextureSampling& sampling = {}) override;
    void DeleteTexture(TextureHandle texture) override;
    TextureHandle WhiteTexture() const { return white_; }

    void BeginFrame(glm::ivec2 framebufferSize, glm::vec4 clearColor) override;
    // For the whole frame; the viewport is forced to the framebuffer.
    void SetCamera(const ViewProjection& camera) override;
    void SetLight(const DirectionalLight& light) override;
    void SetFog(const Fog& fog) override;
    // Kept until changed; samples are clamped to what the context offers (GL_MAX_SAMPLES).
    void SetQuality(const RenderQuality& quality) override;
    const RenderQuality& Quality() const override { return quality_; }
    // Samples the last frame was drawn with (0: straight into the window).
    int ActiveSamples() const { return multisampling_ ? msaaSamples_ : 0; }

    // Equirectangular panorama (TextureData::SkyPanorama); rotation in degrees about +y, a
    // positive value moving sky features from +z towards +x.
    void DrawSky(TextureHandle panorama, float rotationDegrees, glm::vec4 tint = glm::vec4(1.0f)) override;
    void DrawMesh(MeshHandle mesh, const glm::mat4& model, glm::vec4 color,
                  const MeshMaterial& material = {});
    void DrawMeshInstanced(MeshHandle mesh, const MeshMaterial& material,
                           std::span<const MeshInstance> instances) override;
    // Camera-facing strip through the points (a line or a trail); fewer than two points draw nothing.
    void DrawRibbon(std::span<const RibbonPoint> points, const RibbonStyle& style = {}) override;
    // Quad parallel to the view plane, rotated by `rotationDegrees` about the view direction.
    void DrawSprite(glm::vec3 center, glm::vec2 size, glm::vec4 color, TextureHandle texture = {},
                    float rotationDegrees = 0.0f);
    void DrawSprite(const SpriteDraw& sprite) override;

    // Interface, in framebuffer pixels with the origin at the bottom-left. uvRect = (u0, v0, u1, v1).
    void DrawRect(const ScreenRect& rect, glm::vec4 color, TextureHandle texture = {},
                  glm::vec4 uvRect = glm::vec4(0.0f, 0.0f, 1.0f, 1.0f)) override;
    void DrawPolygon(std::span<const glm::vec2> fan, glm::vec4 color, TextureHandle texture,
                     const ScreenRect& uvFrame,
                     glm::vec4 uvRect = glm::vec4(0.0f, 0.0f, 1.0f, 1.0f)) override;
    // A layout from Font::Layout, anchored at `anchor`; `fontAtlas` is Font::AtlasAsRgba uploaded.
    void DrawText(const TextLayout& layout, glm::vec2 anchor, TextureHandle fontAtlas,
                  glm::vec4 tint = glm::vec4(1.0f)) override;
    // Interface draws after a push are cut to the intersection of every open clip rectangle.
    void PushClipRect(const ScreenRect& rect) override;
    void PopClipRect() override;

    void EndFrame() override;
    // Counts of the last EndFrame.
    const FrameStats& LastFrameStats() const override { return lastStats_; }

    // Colour buffer as drawn by the last EndFrame (call before swapping), rows bottom first,
    // alpha forced opaque.
    TextureData ReadPixels() const;

  private:
    struct GpuMesh;
    struct MeshDraw {
        MeshHandle mesh;
        MeshMaterial material;
        glm::mat4 model;
        glm::vec4 color;
    };
    // Ribbons and sprites are kept as requested and expanded at EndFrame, when the camera that
    // they face is final.
    struct WorldItem {
        bool sprite = false;
        std::size_t firstPoint = 0, pointCount = 0;  // ribbon points
        RibbonStyle style;
        glm::vec3 center{0.0f};  // sprite
        glm::vec2 size{0.0f};
        glm::vec4 color{1.0f};
        TextureHandle texture;
        float rotationDegrees = 0.0f;
        glm::vec4 uvRect{0.0f, 0.0f, 1.0f, 1.0f};
    };
    struct WorldVertex {
        glm::vec3 position;
        glm::vec2 uv;
        glm::vec4 color;
    };
    struct OverlayVertex {
        glm::vec2 position;
        glm::vec2 uv;
        glm::vec4 color;
    };
    // A run of indices drawn with one texture (and, for the overlay, one clip rectangle).
    struct Batch {
        TextureHandle texture;
        std::size_t firstIndex = 0;
        std::size_t indexCount = 0;
        bool clipped = false;
        ScreenRect clip;
    };
    struct DynamicGeometry {
        unsigned int vao = 0, vbo = 0, ibo = 0;
    };

    GLRenderer() = default;
    bool Initialise(std::string& error);
    unsigned int TextureId(TextureHandle texture) const;
    void AddWorldGeometry(std::span<const WorldVertex> vertices, std::span<const unsigned int> indices,
                          TextureHandle texture);
    void ExpandRibbon(const WorldItem& item);
    void ExpandSprite(const WorldItem& item);
    void AddOverlayQuad(const OverlayVertex (&corners)[4], TextureHandle texture);
    // Triangles (i0, i1, i2) over `vertices`, which are appended.
    void AddOverlayTriangles(std::span<const OverlayVertex> vertices, std::span<const unsigned int> indices,
                             TextureHandle texture);
    void FlushSky();
    // Opaque draws sorted by mesh, casters first, then material; one instance buffer for the
    // shadow and opaque passes.
    void PrepareOpaque();
    void FlushShadowMap();
    void FlushOpaque();
    void FlushTransparent();
    void DrawMeshRuns(std::span<const MeshDraw* const> draws, std::size_t instanceBase);
    void UploadInstances(std::span<const MeshDraw* const> draws);
    void UseLitShader();
    void BindWorldTarget();
    void ResolveWorldTarget();
    void EnsureShadowMap(int size);
    // Makes the multisampled target for `samples` > 0 at the size; 0 keeps the one there is.
    void EnsureMultisampleTarget(glm::ivec2 size, int samples);
    void ReleaseMultisampleTarget();
    void FlushWorldBatches();
    void FlushOverlay();
    void Upload(DynamicGeometry& geometry, const void* vertices, std::size_t vertexBytes,
                const std::vector<unsigned int>& indices);

    ShaderDialect dialect_ = ShaderDialect::Glsl330;
    std::unique_ptr<ShaderProgram> litShader_, unlitShader_, skyShader_, overlayShader_, depthShader_;
    std::vector<std::unique_ptr<GpuMesh>> meshes_;  // index = handle id - 1; null once deleted
    std::vector<unsigned int> textures_;            // same indexing; 0 once deleted
    TextureHandle white_;
    unsigned int instanceBuffer_ = 0;
    unsigned int skyVao_ = 0, skyVbo_ = 0;
    DynamicGeometry world_, overlay_;
    RenderQuality quality_;
    int maxSamples_ = 0;
    unsigned int shadowFbo_ = 0, shadowTexture_ = 0;
    int shadowSize_ = 0;  // texels of the allocated map; 1 until shadows are first drawn
    unsigned int msaaFbo_ = 0, msaaColor_ = 0, msaaDepth_ = 0;
    glm::ivec2 msaaSize_{0};
    int msaaSamples_ = 0;
    bool multisampling_ = false;  // this frame draws into the multisampled target
    int refusedSamples_ = 0;      // a sample count the context could not make a target for

    // Frame state.
    bool inFrame_ = false;
    glm::ivec2 framebufferSize_{0};
    glm::vec4 clearColor_{0.0f};
    ViewProjection camera_;
    DirectionalLight light_;
    Fog fog_;
    bool shadowsThisFrame_ = false;
    glm::mat4 shadowViewProjection_{1.0f};
    float shadowTexel_ = 0.0f;
    bool hasSky_ = false;
    TextureHandle skyTexture_;
    float skyRotation_ = 0.0f;
    glm::vec4 skyTint_{1.0f};
    std::vector<MeshDraw> meshDraws_;
    std::vector<const MeshDraw*> opaque_;  // sorted as PrepareOpaque says
    std::size_t opaqueCasters_ = 0;        // the casters among them, counted per mesh below
    std::vector<const MeshDraw*> sorted_;
    std::vector<WorldItem> worldItems_;
    std::vector<RibbonPoint> ribbonPoints_;
    std::vector<float> instanceData_;
    std::vector<WorldVertex> worldVertices_;
    std::vector<unsigned int> worldIndices_;
    std::vector<Batch> worldBatches_;
    std::vector<OverlayVertex> overlayVertices_;
    std::vector<unsigned int> overlayIndices_;
    std::vector<Batch> overlayBatches_;
    ClipStack clipStack_;
    FrameStats stats_, lastStats_;
};

}  // namespace td::engine
