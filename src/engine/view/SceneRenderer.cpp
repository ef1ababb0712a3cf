/*
 * Turns the enabled renderers and the interface into device calls, one frame per Render. Render
 * first fixes the frame's camera, light, frustum and shadow view, because AddMesh culls against
 * them. Meshes are then gathered into batches by mesh and material and submitted after the walk
 * over the renderers, while lines, trails and sprites go to the device as they are met. Meshes,
 * textures and text layouts are made on first use and kept in caches shared by these paths. The
 * interface comes last and is drawn even without a camera.
 */
#include "engine/view/SceneRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <glm/ext/matrix_transform.hpp>

#include "engine/Engine.h"
#include "engine/log/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Font.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PrimitiveMeshData.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Screen.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextureLibrary.h"
#include "engine/render/TrailRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiDrawList.h"

namespace td::engine {
namespace {

constexpr const char* kDefaultSky = "sky";

// The list is created on first use, so registering works even during static initialisation, and it
// is never destroyed, so it stays usable during shutdown.
std::vector<SceneRenderer::PoseHook>& PoseHooks() {
    static auto* hooks = new std::vector<SceneRenderer::PoseHook>();
    return *hooks;
}

// The range test comes first because shifting by a negative count or by 32 is undefined. With mask
// 5 (bits 0 and 2), layer 2 gives 5 >> 2 & 1 = 1 and passes, while layer 1 gives 0.
bool OnMask(int cullingMask, int layer) {
    return layer >= 0 && layer < 32 && (static_cast<unsigned>(cullingMask) >> layer & 1u) != 0;
}

void HashCombine(std::size_t& seed, std::size_t value) {
    seed ^= value + 0x9e3779b97f4a7c15ull + (seed << 6) + (seed >> 2);
}

// Copies the bits with memcpy, since reading a float through an integer pointer would break the
// aliasing rules.
std::size_t HashFloat(float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Swapping the ends of a uv range mirrors the picture.
glm::vec4 FlippedUvs(bool flipX, bool flipY) {
    // Holds one corner's u and v, then the opposite corner's: no flip gives (0, 0, 1, 1) and flipX
    // alone gives (1, 0, 0, 1).
    return {flipX ? 1.0f : 0.0f, flipY ? 1.0f : 0.0f, flipX ? 0.0f : 1.0f, flipY ? 0.0f : 1.0f};
}

}  // namespace

// A laid out text with the frame number of its last use, which DrawInterface reads to drop stale
// ones.
struct SceneRenderer::CachedLayout {
    TextLayout layout;
    int lastUsed = 0;
};

// The hash only picks the bucket; BatchKey's equality decides whether two renderers share a batch.
// A material field left out here would therefore cost collisions, not wrong merges. The flags take
// one bit each, so lit plus castShadows gives 1 | 4 = 5.
std::size_t SceneRenderer::BatchKeyHash::operator()(const BatchKey& key) const {
    std::size_t seed = key.mesh;
    const MeshMaterial& m = key.material;
    for (float f : {m.textureOffset.x, m.textureOffset.y, m.textureScale.x, m.textureScale.y})
        HashCombine(seed, HashFloat(f));
    HashCombine(seed, m.texture.id);
    HashCombine(seed, (m.lit ? 1u : 0u) | (m.transparent ? 2u : 0u) | (m.castShadows ? 4u : 0u) |
                          (m.receiveShadows ? 8u : 0u) | (m.shadowOnly ? 16u : 0u));
    return seed;
}

SceneRenderer::SceneRenderer(RenderDevice& device, const Font* font) : device_(device), font_(font) {
    if (font_) fontAtlas_ = device_.UploadTexture(font_->AtlasAsRgba(), {false, true, false});
}

// Detaching comes first because the hook captures `this` and must not run once the resources are
// going. Slots that were never used hold no valid handle and are skipped.
SceneRenderer::~SceneRenderer() {
    Detach();
    for (MeshHandle mesh : meshes_)
        if (mesh.valid()) device_.DeleteMesh(mesh);
    for (const auto& [name, texture] : textures_)
        if (texture.handle.valid()) device_.DeleteTexture(texture.handle);
    if (fontAtlas_.valid()) device_.DeleteTexture(fontAtlas_);
}

// A second call does nothing, so one renderer never draws twice per tick or counts twice as a
// scene drawer. The lambda reads the Screen's size at each call, so a resize takes effect on the
// next frame.
void SceneRenderer::Attach() {
    if (hookToken_) return;
    hookToken_ = Engine::AddRenderHook([this] { Render({Screen::width(), Screen::height()}); });
    Renderer::CountSceneDrawer(1);
}

void SceneRenderer::Detach() {
    if (!hookToken_) return;
    Engine::RemoveHook(hookToken_);
    // Clearing the token makes a repeated Detach harmless: the destructor's call after an explicit
    // one does not lower the drawer count again.
    hookToken_ = 0;
    Renderer::CountSceneDrawer(-1);
}

// Uploads the primitive on first request and measures its bounding sphere at the same time, so
// meshBounds_ is only meaningful after this call. The centre is the middle of the box and the
// radius reaches the farthest vertex: for a cube from -0.5 to 0.5 that is the origin and about
// 0.866.
MeshHandle SceneRenderer::MeshFor(PrimitiveMesh mesh) {
    const auto index = static_cast<std::size_t>(mesh);
    if (index >= meshes_.size()) return {};
    if (!meshes_[index].valid()) {
        const MeshData& data = PrimitiveMeshData(mesh);
        meshes_[index] = device_.UploadMesh(data);
        const MeshData::Bounds bounds = data.ComputeBounds();
        Sphere& sphere = meshBounds_[index];
        sphere.center = (bounds.min + bounds.max) * 0.5f;
        for (const glm::vec3& p : data.positions)
            sphere.radius = std::max(sphere.radius, glm::distance(p, sphere.center));
    }
    return meshes_[index];
}

// Gives the uploaded handle for a name, uploading again when the library's revision differs from
// the cached one. The old texture is deleted then, so callers should ask again each frame rather
// than keep a handle. Sprites and material textures share one cache by name. Only the material
// path can find no entry, since the sprite lookup returns a reference.
TextureHandle SceneRenderer::Resolve(std::string_view name, bool sprite) {
    const TextureLibrary::Entry* entry =
        sprite ? &TextureLibrary::FindOrMakeIcon(name) : TextureLibrary::Find(name);
    auto it = textures_.find(std::string(name));
    if (!entry) {
        if (std::find(reportedTextures_.begin(), reportedTextures_.end(), name) == reportedTextures_.end()) {
            reportedTextures_.emplace_back(name);
            Log::Warning("RENDER: unknown texture '" + std::string(name) + "'; drawn in plain colour");
        }
        return {};
    }
    if (it != textures_.end() && it->second.revision == entry->revision) return it->second.handle;
    if (it == textures_.end()) it = textures_.emplace(std::string(name), CachedTexture{}).first;
    if (it->second.handle.valid()) device_.DeleteTexture(it->second.handle);
    it->second = {device_.UploadTexture(entry->image, entry->sampling), entry->revision};
    return it->second.handle;
}

// An empty name means untextured, so it gives an empty handle without a lookup or a warning.
TextureHandle SceneRenderer::TextureFor(std::string_view name) {
    return name.empty() ? TextureHandle{} : Resolve(name, false);
}

TextureHandle SceneRenderer::SpriteFor(std::string_view name) {
    return name.empty() ? TextureHandle{} : Resolve(name, true);
}

// Fills what follows from the material and the colour; AddMesh sets the shadow flags afterwards.
// An alpha of 0.5 makes the result transparent even when the material float is not set.
MeshMaterial SceneRenderer::MaterialOf(const Material& material, glm::vec4 color) {
    MeshMaterial m;
    m.texture = TextureFor(material.mainTexture);
    m.textureOffset = material.mainTextureOffset();
    m.textureScale = material.mainTextureScale();
    m.lit = !(material.GetFloat("_Unlit") > 0.0f);
    m.transparent = color.w < 1.0f || material.GetFloat("_Transparent") > 0.0f;
    return m;
}

// Finds or opens the batch for a key. For keys A, B, A the first two open slots 0 and 1, and the
// third finds slot 0 and appends to it. A slot left from an earlier frame is taken over with its
// vector's capacity, which relies on Render having emptied it.
void SceneRenderer::AddInstance(const BatchKey& key, const MeshInstance& instance) {
    auto [it, added] = batchIndex_.try_emplace(key, batchCount_);
    if (added) {
        if (batchCount_ == batches_.size()) batches_.emplace_back();
        batches_[batchCount_].first = key;
        ++batchCount_;
    }
    batches_[it->second].second.push_back(instance);
}

void SceneRenderer::AddMesh(const MeshRenderer& renderer) {
    const glm::vec4 color = renderer.drawColor();
    // Written as a negated comparison so that a NaN alpha is rejected too. An invisible mesh
    // leaves here and so casts no shadow either.
    if (!(color.w > 0.0f)) return;
    // Must precede the read of meshBounds_ below, because the first call is what measures the
    // sphere.
    const MeshHandle mesh = MeshFor(renderer.mesh);
    const glm::mat4 model = renderer.transform()->localToWorldMatrix();
    const Sphere bounds = TransformSphere(model, meshBounds_[static_cast<std::size_t>(renderer.mesh)]);
    BatchKey key{mesh.id, MaterialOf(renderer.material, color)};
    key.material.castShadows = renderer.castShadows && !key.material.transparent;
    key.material.receiveShadows = renderer.receiveShadows;
    // A shadow only matters where it falls within the map's box: elsewhere, casting is wasted.
    const bool shades = shadows_ && key.material.castShadows && shadowView_.Covers(bounds);
    if (!frustum_.Intersects(bounds)) {
        // Out of sight, but its shadow may still fall where the camera looks.
        if (!shades) return;
        // The flag is part of the key, so copies out of sight form their own batch apart from the
        // visible ones.
        key.material.shadowOnly = true;
    } else if (shadows_ && !shades) {
        // A visible mesh outside the shadow map's reach is still drawn, in a batch that does not
        // cast.
        key.material.castShadows = false;
    }
    AddInstance(key, {model, color});
}

// Builds the ribbon point by point, blending the width evenly by index rather than by distance. A
// loop repeats the first point at the end: 3 points give a total of 4, and index 3 % 3 returns to
// point 0. Two points cannot form a loop. The early return for fewer than 2 points also keeps
// total - 1 above zero.
void SceneRenderer::DrawLine(const LineRenderer& line) {
    const int count = line.positionCount();
    if (count < 2) return;
    const bool closed = line.loop && count > 2;
    const int total = count + (closed ? 1 : 0);
    const glm::vec4 color = line.drawColor();
    ribbon_.clear();
    for (int i = 0; i < total; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(total - 1);
        ribbon_.push_back(
            {line.WorldPosition(i % count), line.startWidth + (line.endWidth - line.startWidth) * t, color});
    }
    RibbonStyle style;
    style.texture = TextureFor(line.material.mainTexture);
    style.tileTexture = line.material.GetFloat("_Tile") > 0.0f;
    style.textureOffset = line.material.mainTextureOffset();
    style.textureScale = line.material.mainTextureScale();
    device_.DrawRibbon(ribbon_, style);
}

void SceneRenderer::DrawTrail(const TrailRenderer& trail) {
    ribbon_.clear();
    for (const TrailRenderer::Point& point : trail.points())
        ribbon_.push_back({point.position, 0.0f, trail.drawColor()});
    // The trail reaches the object itself, not only the last point it dropped.
    const glm::vec3 head = trail.transform()->position();
    // The head is skipped when it practically coincides with the last point, which would add a
    // segment of no length.
    if (ribbon_.empty() || glm::distance(ribbon_.back().position, head) > 1e-4f)
        ribbon_.push_back({head, 0.0f, trail.drawColor()});
    if (ribbon_.size() < 2) return;
    // Widths are set in a second pass because the head may have changed the number of points. With
    // three points, endWidth 0 and startWidth 1, they become 0, 0.5 and 1.
    for (std::size_t i = 0; i < ribbon_.size(); ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(ribbon_.size() - 1);
        ribbon_[i].width = trail.endWidth + (trail.startWidth - trail.endWidth) * t;
    }
    RibbonStyle style;
    style.texture = TextureFor(trail.material.mainTexture);
    style.textureOffset = trail.material.mainTextureOffset();
    style.textureScale = trail.material.mainTextureScale();
    device_.DrawRibbon(ribbon_, style);
}

void SceneRenderer::DrawSpriteRenderer(const SpriteRenderer& sprite) {
    const glm::vec4 color = sprite.drawColor();
    if (!(color.w > 0.0f)) return;
    const Transform* t = sprite.transform();
    if (sprite.billboard) {
        SpriteDraw draw;
        draw.center = t->position();
        // The absolute value keeps the size positive under a negative scale, so only flipX and
        // flipY mirror a billboard.
        draw.size = sprite.size * glm::abs(glm::vec2(t->lossyScale()));
        draw.color = color;
        draw.texture = SpriteFor(sprite.sprite);
        draw.uvRect = FlippedUvs(sprite.flipX, sprite.flipY);
        device_.DrawSprite(draw);
        return;
    }
    MeshMaterial material;
    material.texture = SpriteFor(sprite.sprite);
    material.lit = false;
    material.transparent = true;
    // A flip pairs a scale of -1 with an offset of 1 to stay within the picture: u * scale +
    // offset takes 0.25 to 0.75.
    material.textureScale = {sprite.flipX ? -1.0f : 1.0f, sprite.flipY ? -1.0f : 1.0f};
    material.textureOffset = {sprite.flipX ? 1.0f : 0.0f, sprite.flipY ? 1.0f : 0.0f};
    // The size is multiplied in on the right, so it stretches the quad along its own axes before
    // the object's rotation and placement apply.
    const MeshInstance instance{glm::scale(t->localToWorldMatrix(), glm::vec3(sprite.size, 1.0f)), color};
    device_.DrawMeshInstanced(MeshFor(PrimitiveMesh::Quad), material, std::span(&instance, 1));
}

void SceneRenderer::DrawSky(const Camera& camera) {
    if (camera.clearFlags != CameraClearFlags::Skybox) return;
    const Material& sky = RenderSettings::skybox();
    const TextureHandle panorama = TextureFor(sky.mainTexture.empty() ? kDefaultSky : sky.mainTexture);
    if (!panorama.valid()) return;
    device_.DrawSky(panorama, sky.GetFloat("_Rotation"), sky.color);
}

// Needs a font, which DrawInterfaceCommand checks before calling. The key holds everything the
// layout depends on; the command's alpha is left out and applied when drawing, so a fade reuses
// the same layout. The result lives behind a unique_ptr, so the reference survives growth of the
// map and lasts until DrawInterface drops the entry.
const TextLayout& SceneRenderer::LayoutFor(const UiDrawCommand& command) {
    // Interface texts rarely change between frames: lay each out once while it stays the same.
    std::string key = command.text;
    // All that follows the text has a fixed length, so texts of different lengths cannot run into
    // the other values and yield the same key.
    key.push_back('\x1f');
    for (float value : {command.fontSize, command.wrapWidth, command.color.x, command.color.y,
                        command.color.z, command.color.w})
        key.append(reinterpret_cast<const char*>(&value), sizeof value);
    key.push_back(static_cast<char>(command.horizontalAlignment));
    key.push_back(command.richText ? 'r' : 'p');
    // Indexing inserts a null pointer for a new key, and that null marks a layout still to be
    // made.
    auto& cached = layouts_[key];
    if (!cached) {
        cached = std::make_unique<CachedLayout>();
        TextLayoutOptions options;
        options.size = command.fontSize;
        options.alignment = command.horizontalAlignment;
        options.richText = command.richText;
        options.wrapWidth = command.wrapWidth;
        options.color = command.color;
        cached->layout = font_->Layout(command.text, options);
    }
    cached->lastUsed = frame_;
    return cached->layout;
}

// The clip pushed here must be popped before leaving, so any new branch in between should not
// return early.
void SceneRenderer::DrawInterfaceCommand(const UiDrawCommand& command) {
    if (command.clipped) device_.PushClipRect(command.clip);
    if (command.kind == UiDrawCommand::Kind::Text) {
        if (font_)
            device_.DrawText(LayoutFor(command), command.anchor, fontAtlas_,
                             glm::vec4(1.0f, 1.0f, 1.0f, command.alpha));
    } else {
        const TextureHandle texture = SpriteFor(command.sprite);
        if (command.imageType == Image::Type::Filled && command.fillMethod == Image::FillMethod::Radial360) {
            const std::vector<glm::vec2> fan = command.FillPolygon();
            device_.DrawPolygon(fan, command.FinalColor(), texture, command.drawRect);
        } else {
            device_.DrawRect(command.drawRect, command.FinalColor(), texture, command.uvRect);
        }
    }
    if (command.clipped) device_.PopClipRect();
}

void SceneRenderer::DrawInterface() {
    if (Canvas::RootCanvasesInDrawOrder().empty()) return;
    const UiDrawList list = UiDrawList::Build();
    for (const UiDrawCommand& command : list.commands) DrawInterfaceCommand(command);
    // Keeps layouts used in this frame or the one before: at frame 10, a last use of 9 stays and 8
    // goes. The sweep is not reached on frames without a root canvas.
    std::erase_if(layouts_, [this](const auto& entry) { return entry.second->lastUsed < frame_ - 1; });
}

// Null and already registered hooks are ignored. The duplicate test works because hooks are plain
// function pointers, which can be compared.
void SceneRenderer::AddPoseHook(PoseHook hook) {
    if (hook && std::find(PoseHooks().begin(), PoseHooks().end(), hook) == PoseHooks().end())
        PoseHooks().push_back(hook);
}

void SceneRenderer::Render(glm::ivec2 framebufferSize) {
    ++frame_;
    // Hooks run before the camera and the renderers are read, so the poses they set show in this
    // same frame.
    for (PoseHook hook : PoseHooks()) hook();
    const Camera* camera = Camera::main();
    device_.BeginFrame(framebufferSize, camera ? camera->backgroundColor : glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
    if (camera) {
        ViewProjection view = camera->viewProjection();
        // A framebuffer of 0 by 0 becomes a viewport of 1 by 1, which keeps later divisions by its
        // size finite.
        view.viewportSize = glm::vec2(glm::max(framebufferSize, glm::ivec2(1)));
        device_.SetCamera(view);
        // Works on a copy, so the public `light` keeps its values while the scene's light and the
        // ambient settings replace them for this frame.
        DirectionalLight frameLight = light;
        if (const Light* sun = Light::main()) frameLight = sun->AsDirectional();
        const glm::vec3 sky(RenderSettings::ambientLight()), ground(RenderSettings::groundAmbientLight());
        // Splits the two ambient colours into a mean and half their difference: sky 0.6 and ground
        // 0.2 give 0.4 and 0.2, so mean plus tilt returns the sky and mean minus tilt the ground.
        frameLight.ambient = (sky + ground) * 0.5f;
        frameLight.ambientTilt = (sky - ground) * 0.5f;
        device_.SetFog(RenderSettings::fog());
        frustum_ = Frustum(view.ViewProjectionMatrix());
        shadows_ = device_.Quality().shadows;
        // Set before both SetLight and FitFor, so the device and the culling here work from the
        // same shadow area.
        frameLight.shadowArea = RenderSettings::shadowArea();
        device_.SetLight(frameLight);
        if (shadows_)
            shadowView_ =
                FitShadowView(view, frameLight.direction, FitFor(frameLight, ShadowFit{}.resolution));
        DrawSky(*camera);

        // Empties the inner vectors but keeps them and their capacity. The index and the count
        // must be reset together with them, or keys would point at slots of the last frame.
        for (auto& batch : batches_) batch.second.clear();
        batchIndex_.clear();
        batchCount_ = 0;
        for (const Renderer* renderer : Renderer::allRenderers()) {
            if (!OnMask(camera->cullingMask, renderer->gameObject()->layer)) continue;
            if (const auto* mesh = dynamic_cast<const MeshRenderer*>(renderer)) {
                AddMesh(*mesh);
            } else if (const auto* line = dynamic_cast<const LineRenderer*>(renderer)) {
                DrawLine(*line);
            } else if (const auto* trail = dynamic_cast<const TrailRenderer*>(renderer)) {
                DrawTrail(*trail);
            } else if (const auto* sprite = dynamic_cast<const SpriteRenderer*>(renderer)) {
                DrawSpriteRenderer(*sprite);
            }
        }
        // Stops at batchCount_, because the slots beyond it are empty leftovers from busier
        // frames.
        for (std::size_t i = 0; i < batchCount_; ++i)
            device_.DrawMeshInstanced({batches_[i].first.mesh}, batches_[i].first.material,
                                      batches_[i].second);
    } else if (!reportedNoCamera_) {
        // The flag is never cleared, so each renderer warns once in its lifetime, even if a camera
        // appears and vanishes again.
        reportedNoCamera_ = true;
        Log::Warning("RENDER: the scene has no enabled camera; only the interface is drawn");
    }
    DrawInterface();
    device_.EndFrame();
}

}  // namespace td::engine
