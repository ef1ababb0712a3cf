/*
 * Keeps uploads and draw requests in memory and derives each frame's statistics from them.
 * BeginFrame empties the frame, the draw methods append to it, and EndFrame runs Count over the
 * result, which stays readable until the next BeginFrame. Meshes and textures live outside the
 * frame in slots found by handle id - 1, and slots are not reused, so an old handle cannot come to
 * mean a newer upload. Fog and quality also carry over between frames, while camera and light
 * return to their defaults.
 */
#include "engine/render/RecordingRenderDevice.h"

#include <algorithm>
#include <utility>

namespace td::engine {

int RecordingRenderDevice::Frame::InstanceCount() const {
    int count = 0;
    for (const MeshCall& call : meshCalls)
        if (!call.material.shadowOnly) count += static_cast<int>(call.instances.size());
    return count;
}

int RecordingRenderDevice::Frame::InstanceCount(MeshHandle mesh) const {
    int count = 0;
    for (const MeshCall& call : meshCalls)
        if (call.mesh == mesh && !call.material.shadowOnly) count += static_cast<int>(call.instances.size());
    return count;
}

MeshHandle RecordingRenderDevice::UploadMesh(const MeshData& mesh) {
    meshes_.emplace_back(mesh);
    return {static_cast<std::uint32_t>(meshes_.size())};
}

void RecordingRenderDevice::DeleteMesh(MeshHandle mesh) {
    // Only the slot's content goes; erasing the slot would shift later meshes under ids already
    // handed out. A second delete does nothing.
    if (ValidMesh(mesh)) meshes_[mesh.id - 1].reset();
}

TextureHandle RecordingRenderDevice::UploadTexture(const TextureData& texture,
                                                   const TextureSampling& sampling) {
    if (texture.Empty()) return {};
    textures_.push_back({true, texture, sampling});
    return {static_cast<std::uint32_t>(textures_.size())};
}

void RecordingRenderDevice::DeleteTexture(TextureHandle texture) {
    if (!texture.valid() || texture.id > textures_.size()) return;
    textures_[texture.id - 1] = StoredTexture{};
}

bool RecordingRenderDevice::ValidMesh(MeshHandle mesh) const {
    return mesh.valid() && mesh.id <= meshes_.size() && meshes_[mesh.id - 1].has_value();
}

// The pointer leads into meshes_, so a later UploadMesh may move the data and DeleteMesh destroys
// it. Fetch it again rather than keeping it.
const MeshData* RecordingRenderDevice::Mesh(MeshHandle mesh) const {
    return ValidMesh(mesh) ? &*meshes_[mesh.id - 1] : nullptr;
}

const TextureData* RecordingRenderDevice::Texture(TextureHandle texture) const {
    if (!texture.valid() || texture.id > textures_.size() || !textures_[texture.id - 1].live) return nullptr;
    return &textures_[texture.id - 1].data;
}

TextureSampling RecordingRenderDevice::Sampling(TextureHandle texture) const {
    if (!Texture(texture)) return {};
    return textures_[texture.id - 1].sampling;
}

int RecordingRenderDevice::LiveMeshCount() const {
    return static_cast<int>(
        std::count_if(meshes_.begin(), meshes_.end(), [](const auto& m) { return m.has_value(); }));
}

int RecordingRenderDevice::LiveTextureCount() const {
    return static_cast<int>(
        std::count_if(textures_.begin(), textures_.end(), [](const StoredTexture& t) { return t.live; }));
}

void RecordingRenderDevice::BeginFrame(glm::ivec2 framebufferSize, glm::vec4 clearColor) {
    inFrame_ = true;
    frame_ = Frame{};
    // A 0 x 0 framebuffer is recorded as 1 x 1, so the viewport size taken from it is never zero.
    frame_.framebufferSize = glm::max(framebufferSize, glm::ivec2(1));
    frame_.clearColor = clearColor;
    frame_.camera.viewportSize = glm::vec2(frame_.framebufferSize);
    frame_.fog = fog_;
    frame_.quality = quality_;
    clipStack_.Clear();
}

void RecordingRenderDevice::SetCamera(const ViewProjection& camera) {
    frame_.camera = camera;
    frame_.camera.viewportSize = glm::vec2(frame_.framebufferSize);
}

void RecordingRenderDevice::SetLight(const DirectionalLight& light) {
    frame_.light = light;
}

void RecordingRenderDevice::SetFog(const Fog& fog) {
    fog_ = fog;
    frame_.fog = fog;
}

void RecordingRenderDevice::SetQuality(const RenderQuality& quality) {
    quality_ = quality;
    // A single sample is no multisampling, so 1 and negative counts become 0, and Quality()
    // reports the 0 as well.
    if (quality_.samples < 2) quality_.samples = 0;
    frame_.quality = quality_;
}

void RecordingRenderDevice::DrawSky(TextureHandle panorama, float rotationDegrees, glm::vec4 tint) {
    frame_.sky = Sky{panorama, rotationDegrees, tint};
}

void RecordingRenderDevice::DrawMeshInstanced(MeshHandle mesh, const MeshMaterial& material,
                                              std::span<const MeshInstance> instances) {
    if (!ValidMesh(mesh) || instances.empty()) return;
    // The span only borrows the caller's instances, so they are copied to stay readable after the
    // call.
    frame_.meshCalls.push_back({mesh, material, {instances.begin(), instances.end()}});
}

void RecordingRenderDevice::DrawRibbon(std::span<const RibbonPoint> points, const RibbonStyle& style) {
    // One point makes no segment. Count relies on this too: its points.size() - 1 is unsigned and
    // would wrap for an empty ribbon.
    if (points.size() < 2) return;
    // The size before the push is the index the new ribbon is about to get, so this line must come
    // first.
    frame_.worldOrder.push_back({false, frame_.ribbons.size()});
    frame_.ribbons.push_back({{points.begin(), points.end()}, style});
}

void RecordingRenderDevice::DrawSprite(const SpriteDraw& sprite) {
    frame_.worldOrder.push_back({true, frame_.sprites.size()});
    frame_.sprites.push_back(sprite);
}

void RecordingRenderDevice::AddOverlay(OverlayItem item) {
    if (clipStack_.HidesAll()) return;
    item.clipped = clipStack_.Open();
    // The clip is stored with the item because later pushes and pops change the stack long before
    // Count compares clips.
    item.clip = clipStack_.Current();
    frame_.overlay.push_back(std::move(item));
}

void RecordingRenderDevice::DrawRect(const ScreenRect& rect, glm::vec4 color, TextureHandle texture,
                                     glm::vec4 uvRect) {
    OverlayItem item;
    item.rect = rect;
    item.color = color;
    item.texture = texture;
    item.uvRect = uvRect;
    AddOverlay(std::move(item));
}

void RecordingRenderDevice::DrawPolygon(std::span<const glm::vec2> fan, glm::vec4 color,
                                        TextureHandle texture, const ScreenRect& uvFrame, glm::vec4 uvRect) {
    if (fan.size() < 3) return;
    OverlayItem item;
    item.kind = OverlayItem::Kind::Polygon;
    item.polygon.assign(fan.begin(), fan.end());
    item.rect = uvFrame;
    item.color = color;
    item.texture = texture;
    item.uvRect = uvRect;
    AddOverlay(std::move(item));
}

void RecordingRenderDevice::DrawText(const TextLayout& layout, glm::vec2 anchor, TextureHandle fontAtlas,
                                     glm::vec4 tint) {
    // An item without quads would still cost a draw call in Count and could split a batch in two.
    if (layout.quads.empty()) return;
    OverlayItem item;
    item.kind = OverlayItem::Kind::Text;
    item.layout = layout;
    item.anchor = anchor;
    item.color = tint;
    item.texture = fontAtlas;
    AddOverlay(std::move(item));
}

void RecordingRenderDevice::PushClipRect(const ScreenRect& rect) {
    clipStack_.Push(rect);
}

void RecordingRenderDevice::PopClipRect() {
    clipStack_.Pop();
}

FrameStats RecordingRenderDevice::Count() const {
    FrameStats stats;
    if (frame_.sky) ++stats.drawCalls;
    if (frame_.quality.shadows) {
        std::vector<MeshHandle> casters;
        // Casters are grouped by mesh alone: one mesh drawn in red and in blue makes two groups
        // below but one shadow draw. Shadow-only calls count here, transparent ones do not.
        for (const MeshCall& call : frame_.meshCalls)
            if (call.material.castShadows && !call.material.transparent &&
                std::find(casters.begin(), casters.end(), call.mesh) == casters.end())
                casters.push_back(call.mesh);
        stats.shadowDrawCalls = static_cast<int>(casters.size());
        stats.drawCalls += stats.shadowDrawCalls;
    }
    for (bool transparent : {false, true}) {
        std::vector<std::pair<MeshHandle, MeshMaterial>> groups;
        for (const MeshCall& call : frame_.meshCalls) {
            if (call.material.transparent != transparent || call.material.shadowOnly) continue;
            const auto key = std::pair(call.mesh, call.material);
            // The search covers all groups, not just the latest, so calls for A, B, A make two
            // draws: order does not matter within a pass.
            if (std::find(groups.begin(), groups.end(), key) == groups.end()) groups.push_back(key);
            // A mesh deleted since it was drawn gives null here; its triangles count as 0, but its
            // instances and draw call remain.
            const MeshData* mesh = Mesh(call.mesh);
            const auto count = static_cast<long long>(call.instances.size());
            stats.instances += static_cast<int>(count);
            stats.triangles += static_cast<long long>(mesh ? mesh->TriangleCount() : 0) * count;
        }
        stats.drawCalls += static_cast<int>(groups.size());
    }
    std::optional<TextureHandle> lastWorldTexture;
    for (const WorldItem& item : frame_.worldOrder) {
        const TextureHandle texture =
            item.sprite ? frame_.sprites[item.index].texture : frame_.ribbons[item.index].style.texture;
        // Only neighbours merge, because blending fixes the order: textures A, A, B, A make three
        // draws. The optional starts empty, so the first item counts even with a default texture
        // handle.
        if (lastWorldTexture != texture) ++stats.drawCalls;
        lastWorldTexture = texture;
        stats.triangles +=
            item.sprite ? 2 : 2 * static_cast<long long>(frame_.ribbons[item.index].points.size() - 1);
    }
    const OverlayItem* last = nullptr;
    for (const OverlayItem& item : frame_.overlay) {
        // The kind is not compared, so a rectangle and a text sharing texture and clip form one
        // batch.
        const bool sameBatch = last && last->texture == item.texture &&
                               ClipStack::SameCut(last->clipped, last->clip, item.clipped, item.clip);
        if (!sameBatch) ++stats.drawCalls;
        last = &item;
        switch (item.kind) {
            case OverlayItem::Kind::Rect:
                stats.triangles += 2;
                break;
            case OverlayItem::Kind::Polygon:
                // A fan of n corners has n - 2 triangles, so 5 corners give 3; DrawPolygon has
                // already turned away fewer than 3.
                stats.triangles += static_cast<long long>(item.polygon.size()) - 2;
                break;
            case OverlayItem::Kind::Text:
                stats.triangles += 2 * static_cast<long long>(item.layout.quads.size());
                break;
        }
    }
    return stats;
}

void RecordingRenderDevice::EndFrame() {
    // Without an open frame nothing happens, so a repeated EndFrame neither recounts nor raises
    // framesEnded_.
    if (!inFrame_) return;
    inFrame_ = false;
    lastStats_ = Count();
    ++framesEnded_;
}

}  // namespace td::engine
