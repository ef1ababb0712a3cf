#pragma once

#include <optional>
#include <vector>

#include "engine/render/ClipStack.h"
#include "engine/render/RenderDevice.h"

namespace td::engine {

// A render device without a graphics context: it keeps what it was asked to upload and draw,
// so tests (and headless runs) can read back the frame. Its FrameStats follow the batching rules
// of the GL backend — one draw per distinct mesh and material in each of the opaque and
// transparent passes, one per run of ribbons and sprites sharing a texture, one per run of
// interface quads sharing a texture and clip rectangle, one for the sky, and with shadows on one
// per mesh that casts — so counts measured here are the draw calls a window would issue.
// Shadow-only draws count towards the shadow map alone, not towards instances or triangles.
class RecordingRenderDevice final : public RenderDevice {
  public:
    struct MeshCall {
        MeshHandle mesh;
        MeshMaterial material;
        std::vector<MeshInstance> instances;
    };
    struct Ribbon {
        std::vector<RibbonPoint> points;
        RibbonStyle style;
    };
    struct Sky {
        TextureHandle texture;
        float rotationDegrees = 0.0f;
        glm::vec4 tint{1.0f};
    };
    struct OverlayItem {
        enum class Kind { Rect, Polygon, Text };
        Kind kind = Kind::Rect;
        ScreenRect rect;                 // Rect
        std::vector<glm::vec2> polygon;  // Polygon
        TextLayout layout;               // Text
        glm::vec2 anchor{0.0f};          // Text
        glm::vec4 color{1.0f};           // colour (Rect, Polygon) or tint (Text)
        TextureHandle texture;
        glm::vec4 uvRect{0.0f, 0.0f, 1.0f, 1.0f};
        bool clipped = false;
        ScreenRect clip;
    };
    // Ribbons and sprites in submission order (they blend in that order).
    struct WorldItem {
        bool sprite = false;
        std::size_t index = 0;  // into ribbons or sprites
    };
    struct Frame {
        glm::ivec2 framebufferSize{0};
        glm::vec4 clearColor{0.0f};
        ViewProjection camera;
        DirectionalLight light;
        Fog fog;
        RenderQuality quality;
        std::optional<Sky> sky;
        std::vector<MeshCall> meshCalls;
        std::vector<Ribbon> ribbons;
        std::vector<SpriteDraw> sprites;
        std::vector<WorldItem> worldOrder;
        std::vector<OverlayItem> overlay;

        // Instances drawn in the view (shadow-only ones left out).
        int InstanceCount() const;
        // Instances of one mesh across all calls, in the view.
        int InstanceCount(MeshHandle mesh) const;
    };

    MeshHandle UploadMesh(const MeshData& mesh) override;
    void DeleteMesh(MeshHandle mesh) override;
    TextureHandle UploadTexture(const TextureData& texture, const TextureSampling& sampling = {}) override;
    void DeleteTexture(TextureHandle texture) override;

    void BeginFrame(glm::ivec2 framebufferSize, glm::vec4 clearColor) override;
    void SetCamera(const ViewProjection& camera) override;
    void SetLight(const DirectionalLight& light) override;
    void SetFog(const Fog& fog) override;
    void SetQuality(const RenderQuality& quality) override;
    const RenderQuality& Quality() const override { return quality_; }
    void DrawSky(TextureHandle panorama, float rotationDegrees, glm::vec4 tint = glm::vec4(1.0f)) override;
    void DrawMeshInstanced(MeshHandle mesh, const MeshMaterial& material,
                           std::span<const MeshInstance> instances) override;
    void DrawRibbon(std::span<const RibbonPoint> points, const RibbonStyle& style = {}) override;
    void DrawSprite(const SpriteDraw& sprite) override;
    void DrawRect(const ScreenRect& rect, glm::vec4 color, TextureHandle texture = {},
                  glm::vec4 uvRect = glm::vec4(0.0f, 0.0f, 1.0f, 1.0f)) override;
    void DrawPolygon(std::span<const glm::vec2> fan, glm::vec4 color, TextureHandle texture,
                     const ScreenRect& uvFrame,
                     glm::vec4 uvRect = glm::vec4(0.0f, 0.0f, 1.0f, 1.0f)) override;
    void DrawText(const TextLayout& layout, glm::vec2 anchor, TextureHandle fontAtlas,
                  glm::vec4 tint = glm::vec4(1.0f)) override;
    void PushClipRect(const ScreenRect& rect) override;
    void PopClipRect() override;
    void EndFrame() override;
    const FrameStats& LastFrameStats() const override { return lastStats_; }

    // The frame being recorded, or the last one once EndFrame ran.
    const Frame& frame() const { return frame_; }
    int framesEnded() const { return framesEnded_; }

    // Uploaded data by handle; null once deleted or for a handle never issued.
    const MeshData* Mesh(MeshHandle mesh) const;
    const TextureData* Texture(TextureHandle texture) const;
    TextureSampling Sampling(TextureHandle texture) const;
    int LiveMeshCount() const;
    int LiveTextureCount() const;

  private:
    bool ValidMesh(MeshHandle mesh) const;
    void AddOverlay(OverlayItem item);
    FrameStats Count() const;

    struct StoredTexture {
        bool live = false;
        TextureData data;
        TextureSampling sampling;
    };
    std::vector<std::optional<MeshData>> meshes_;  // index = handle id - 1
    std::vector<StoredTexture> textures_;
    ClipStack clipStack_;
    Frame frame_;
    Fog fog_;
    RenderQuality quality_;
    bool inFrame_ = false;
    int framesEnded_ = 0;
    FrameStats lastStats_;
};

}  // namespace td::engine
