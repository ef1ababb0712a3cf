#pragma once

#include <array>
#include <glm/vec2.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/render/DrawTypes.h"
#include "engine/render/Frustum.h"
#include "engine/render/PrimitiveMesh.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/ShadowView.h"
#include "engine/render/ViewProjection.h"

namespace td::engine {

class Camera;
class Font;
class LineRenderer;
class Material;
class MeshRenderer;
class SpriteRenderer;
class TrailRenderer;
struct UiDrawCommand;

// Draws the running scene through a RenderDevice: what Camera::main() sees of the enabled
// renderers on its culling mask, the sky, then the interface (UiDrawList). Drawing reads the
// scene and changes nothing in it. It stands above render and ui, whose work it puts together.
//
// - Culling: a mesh whose bounding sphere lies outside the camera's view is not drawn; with
//   the device's shadows on, one that may still shade what the view shows goes to the shadow
//   map only. Renderers with castShadows off (and transparent ones) never cast;
//   receiveShadows off keeps a surface in full sun.
// - MeshRenderer: its primitive at the object's world placement in renderer colour x material
//   colour. Renderers of the same mesh and material go to the device as one batch, so a thousand
//   copies of a template cost what one does. Transparent when the colour's alpha is below 1 or
//   the material float "_Transparent" is set; "_Unlit" set ignores the light.
// - Material textures: mainTexture names a TextureLibrary picture, placed by the main texture's
//   offset and scale (a platform's grid). Unknown names are reported once and drawn plain.
// - LineRenderer: a camera-facing strip through its points (world or local), width from
//   startWidth to endWidth, joined back to the start with `loop`. The texture is stretched
//   over the whole line, or repeated once per world unit when the material float "_Tile" is
//   set; the main texture offset scrolls it.
// - TrailRenderer: its points oldest first then the object itself, endWidth at the oldest
//   point and startWidth at the newest.
// - SpriteRenderer: a camera-facing quad of `size` x the object's scale with `billboard`,
//   otherwise a quad in the object's x/y plane; the sprite is a TextureLibrary name (an
//   unknown name gets a generated icon).
// - Sky: with the camera's clear flags on Skybox, RenderSettings::skybox() — its mainTexture
//   (default "sky"), colour as tint, and "_Rotation" in degrees about the vertical.
// - Light: the scene's Light (Light::main()), else `light` below; ambient from the sky and the
//   ground and the fog from RenderSettings.
// - Interface: images as rectangles (radial fills as fans) and texts laid out with the font.
//
// Owns what it uploads and deletes it when destroyed; the device must outlive it.
class SceneRenderer {
  public:
    // `font` draws interface text (null: no text); it must outlive the renderer.
    explicit SceneRenderer(RenderDevice& device, const Font* font = nullptr);
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Draws a frame at the end of every Engine::Tick (a render hook), at the Screen's size.
    void Attach();
    void Detach();
    bool attached() const { return hookToken_ != 0; }

    // One frame, BeginFrame to EndFrame.
    void Render(glm::ivec2 framebufferSize);

    // Work that only matters to the picture (a walk's bob, a barrel's recoil), run at the start
    // of every Render of every scene renderer and nowhere else, so headless runs skip it.
    // Process-wide and kept across resets: register once, at start-up.
    using PoseHook = void (*)();
    static void AddPoseHook(PoseHook hook);

    RenderDevice& device() const { return device_; }
    const FrameStats& LastFrameStats() const { return device_.LastFrameStats(); }
    // Handles of uploaded data, made on first use.
    MeshHandle MeshFor(PrimitiveMesh mesh);
    // A material texture by name; none (and a warning, once per name) when unknown.
    TextureHandle TextureFor(std::string_view name);
    // A sprite by name; unknown names get a generated icon.
    TextureHandle SpriteFor(std::string_view name);

    // Direction and colour when the scene has no Light; ambient comes from RenderSettings.
    DirectionalLight light;

  private:
    struct CachedTexture {
        TextureHandle handle;
        int revision = 0;
    };
    struct BatchKey {
        std::uint32_t mesh;
        MeshMaterial material;
        bool operator==(const BatchKey&) const = default;
    };
    struct BatchKeyHash {
        std::size_t operator()(const BatchKey& key) const;
    };
    struct CachedLayout;

    MeshMaterial MaterialOf(const Material& material, glm::vec4 color);
    void AddMesh(const MeshRenderer& renderer);
    void AddInstance(const BatchKey& key, const MeshInstance& instance);
    void DrawLine(const LineRenderer& line);
    void DrawTrail(const TrailRenderer& trail);
    void DrawSpriteRenderer(const SpriteRenderer& sprite);
    void DrawSky(const Camera& camera);
    void DrawInterface();
    void DrawInterfaceCommand(const UiDrawCommand& command);
    const TextLayout& LayoutFor(const UiDrawCommand& command);
    TextureHandle Resolve(std::string_view name, bool sprite);

    RenderDevice& device_;
    const Font* font_ = nullptr;
    TextureHandle fontAtlas_;
    int hookToken_ = 0;
    std::array<MeshHandle, kPrimitiveMeshCount> meshes_{};
    std::array<Sphere, kPrimitiveMeshCount> meshBounds_{};
    // This frame's view and, with shadows on, the sun's map.
    Frustum frustum_;
    bool shadows_ = false;
    ShadowView shadowView_;
    std::unordered_map<std::string, CachedTexture> textures_;
    std::vector<std::string> reportedTextures_;
    bool reportedNoCamera_ = false;

    // Reused every frame so a steady scene does not allocate.
    std::unordered_map<BatchKey, std::size_t, BatchKeyHash> batchIndex_;
    std::vector<std::pair<BatchKey, std::vector<MeshInstance>>> batches_;  // the first batchCount_ in use
    std::size_t batchCount_ = 0;
    std::vector<RibbonPoint> ribbon_;
    std::unordered_map<std::string, std::unique_ptr<CachedLayout>> layouts_;
    int frame_ = 0;
};

}  // namespace td::engine
