/*
 * Records a frame's draw calls as plain data and turns them into OpenGL work in EndFrame, in a
 * fixed order of passes: shadow depth, opaque meshes, sky, transparent meshes, ribbons and
 * sprites, then the 2D overlay. Meshes and textures are uploaded separately and named by handles
 * whose id is the slot index plus one. The mesh passes share one instance buffer, filled for the
 * opaque draws and refilled for the transparent ones, so the flushes cannot be reordered freely.
 * Ribbon, sprite and overlay triangles are built on the CPU and merged into batches while
 * neighbours share a texture. Everything that touches GL, the destructor included, needs the
 * context to be current.
 */
#include "engine/platform/gl/GLRenderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <glm/geometric.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/matrix.hpp>
#include <glm/trigonometric.hpp>
#include <tuple>

#include "engine/platform/gl/GLShaderSources.h"
#include "engine/render/ShadowView.h"

namespace td::engine {

// Plain names without a destructor: dropping a GpuMesh frees nothing on the GPU, so DeleteMesh has
// to release the three objects before it resets the slot.
struct GLRenderer::GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0;
};

namespace {

constexpr GLuint kInstanceFirstLocation = 3;  // model matrix columns 3..6, colour 7
// 16 floats of matrix and 4 of colour, 80 bytes per instance. UploadInstances writes this layout
// and the pointer loops in FlushShadowMap and DrawMeshRuns read it as five vec4 columns, so all
// three change together.
constexpr std::size_t kInstanceFloats = 20;

// Enough texels over a board-sized shadow area for soft, steady edges, and a quarter of the fill
// of 2048 on a software rasteriser.
const int kShadowMapSize = ShadowFit{}.resolution;
// Texels the shadow lookup moves out along the surface normal, so a face does not shade itself.
constexpr float kShadowNormalOffsetTexels = 1.5f;
// Unit 0 carries the material's texture, which changes from run to run; the shadow map stays bound
// on its own unit meanwhile.
constexpr GLint kShadowTextureUnit = 1;

// Sort key that brings equal materials side by side. DrawMeshRuns cuts its runs by comparing the
// materials themselves, so this key decides how well draws are grouped, not which ones are merged.
auto MaterialKey(const MeshMaterial& m) {
    return std::tuple(m.texture.id, m.textureOffset.x, m.textureOffset.y, m.textureScale.x, m.textureScale.y,
                      m.lit, m.transparent, m.castShadows, m.receiveShadows, m.shadowOnly);
}

// Within a mesh: casters drawn in the view, casters drawn only into the shadow map, then the rest,
// so one shadow draw covers a mesh's casters and the view skips the shadow-only run.
int CasterRank(const MeshMaterial& m) {
    // A shadow-only material that does not cast would rank 2, but PrepareOpaque drops such draws
    // before the sort.
    if (m.castShadows) return m.shadowOnly ? 1 : 0;
    return 2;
}

// Describes tightly packed float attributes in the order given, adding up the offsets: {0, 3}, {1,
// 3}, {2, 2} land at bytes 0, 12 and 24. The vertex array and its GL_ARRAY_BUFFER must be bound
// first, because glVertexAttribPointer records whichever buffer is bound at the call.
void SetVertexLayout(std::initializer_list<std::pair<GLuint, GLint>> attributes, GLsizei stride) {
    std::size_t offset = 0;
    for (auto [location, components] : attributes) {
        glEnableVertexAttribArray(location);
        glVertexAttribPointer(location, components, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offset));
        offset += static_cast<std::size_t>(components) * sizeof(float);
    }
}

void ReportGlErrors(const char* where) {
    // GL may hold several error flags and hands out one per call, so the loop runs until none is
    // left. Errors raised by earlier, unchecked calls are also reported under this name.
    for (GLenum error = glGetError(); error != GL_NO_ERROR; error = glGetError()) {
        std::fprintf(stderr, "RENDER: GL error 0x%04x in %s\n", error, where);
    }
}

}  // namespace

// Construction and set-up are separate so that a failure can be returned. The half-built renderer
// is then destroyed here, which means the destructor also runs after a set-up that stopped early.
std::unique_ptr<GLRenderer> GLRenderer::Create(std::string& error) {
    std::unique_ptr<GLRenderer> renderer(new GLRenderer());
    if (!renderer->Initialise(error)) return nullptr;
    return renderer;
}

bool GLRenderer::Initialise(std::string& error) {
    // This asks the current context, so one must be current before Create is called.
    dialect_ = epoxy_is_desktop_gl() ? ShaderDialect::Glsl330 : ShaderDialect::GlslEs300;
    for (auto [program, source] :
         {std::pair{&litShader_, &kLitMeshShader}, std::pair{&unlitShader_, &kUnlitShader},
          std::pair{&skyShader_, &kSkyShader}, std::pair{&overlayShader_, &kOverlayShader},
          std::pair{&depthShader_, &kDepthShader}}) {
        *program = ShaderProgram::Build(dialect_, source->name, source->vertex, source->fragment, error);
        // Stopping at the first failure lets the passes use the shader pointers without testing
        // them.
        if (!*program) return false;
    }

    // TextureId falls back to this texture for draws without a usable one, so it must exist before
    // the first frame.
    white_ = UploadTexture(TextureData(1, 1, glm::vec4(1.0f)), {true, false, false});
    glGenBuffers(1, &instanceBuffer_);
    // The limit depends on the driver; SetQuality clamps requested sample counts to it.
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples_);
    // The lit shader always samples a shadow map; a one-texel one stands in until shadows are on.
    glGenFramebuffers(1, &shadowFbo_);
    glGenTextures(1, &shadowTexture_);
    // Both shadow names must have been generated by now, since this call binds them and attaches
    // one to the other.
    EnsureShadowMap(1);

    // One triangle covering the screen; the sky shader derives directions from its corners.
    const float skyCorners[] = {-1.0f, -1.0f, 3.0f, -1.0f, -1.0f, 3.0f};
    glGenVertexArrays(1, &skyVao_);
    glGenBuffers(1, &skyVbo_);
    glBindVertexArray(skyVao_);
    glBindBuffer(GL_ARRAY_BUFFER, skyVbo_);
    // The slanted edge from (3, -1) to (-1, 3) passes through (1, 1), so the whole -1..1 square is
    // covered without a diagonal seam.
    glBufferData(GL_ARRAY_BUFFER, sizeof(skyCorners), skyCorners, GL_STATIC_DRAW);
    SetVertexLayout({{0, 2}}, 2 * sizeof(float));

    // The layouts are recorded once here. Upload later replaces the contents of the same buffers,
    // so the vertex arrays stay correct from frame to frame.
    for (DynamicGeometry* geometry : {&world_, &overlay_}) {
        glGenVertexArrays(1, &geometry->vao);
        glGenBuffers(1, &geometry->vbo);
        glGenBuffers(1, &geometry->ibo);
        glBindVertexArray(geometry->vao);
        glBindBuffer(GL_ARRAY_BUFFER, geometry->vbo);
        // The index buffer binding belongs to the vertex array, so it must be made while that
        // array is bound.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, geometry->ibo);
        if (geometry == &world_) {
            // Offsets come out as 0, 12 and 20 bytes here and 0, 8 and 16 for the overlay. They
            // assume that the vertex structs hold position, texture coordinates and colour in this
            // order with no padding.
            SetVertexLayout({{0, 3}, {1, 2}, {2, 4}}, sizeof(WorldVertex));
        } else {
            SetVertexLayout({{0, 2}, {1, 2}, {2, 4}}, sizeof(OverlayVertex));
        }
    }
    glBindVertexArray(0);
    ReportGlErrors("renderer set-up");
    return true;
}

GLRenderer::~GLRenderer() {
    // Ids are slot + 1. DeleteMesh passes over slots that were already emptied.
    for (std::size_t i = 0; i < meshes_.size(); ++i) DeleteMesh({static_cast<std::uint32_t>(i + 1)});
    // Works on the raw names rather than through DeleteTexture, which refuses the white texture.
    for (GLuint texture : textures_) {
        if (texture) glDeleteTextures(1, &texture);
    }
    for (DynamicGeometry* geometry : {&world_, &overlay_}) {
        glDeleteVertexArrays(1, &geometry->vao);
        glDeleteBuffers(1, &geometry->vbo);
        glDeleteBuffers(1, &geometry->ibo);
    }
    glDeleteVertexArrays(1, &skyVao_);
    glDeleteBuffers(1, &skyVbo_);
    glDeleteBuffers(1, &instanceBuffer_);
    glDeleteFramebuffers(1, &shadowFbo_);
    glDeleteTextures(1, &shadowTexture_);
    ReleaseMultisampleTarget();
}

// Allocates the depth texture again only when the size changes: one texel from Initialise, then
// the full size in the first frame with shadows, which is kept. It leaves framebuffer 0 bound, so
// a caller must bind its own target afterwards.
void GLRenderer::EnsureShadowMap(int size) {
    if (shadowSize_ == size) return;
    shadowSize_ = size;
    glBindTexture(GL_TEXTURE_2D, shadowTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
                 nullptr);
    // Comparison with linear filtering: each lookup is already a 2 x 2 blend of lit and shaded.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Lookups past the edge repeat the border texel instead of wrapping to the far side of the
    // map.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // A shadow sampler then returns the result of a comparison instead of a depth: 1 where the
    // reference depth is no greater than the stored one, so nothing nearer the light covers the
    // point.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture_, 0);
    // There is no colour image to draw to or read from. Unless both buffers are set to none,
    // desktop GL can treat a depth-only framebuffer as incomplete.
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        std::fprintf(stderr, "RENDER: the shadow map framebuffer is incomplete; shadows are not drawn\n");
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Keeps one multisampled colour and depth pair in step with the frame's size and sample count, and
// rebuilds it when either changes, as on a window resize. If the build fails, msaaFbo_ is left at
// 0 and BindWorldTarget draws straight to the window.
void GLRenderer::EnsureMultisampleTarget(glm::ivec2 size, int samples) {
    // Switching multisampling off keeps the target, so turning it back on costs nothing.
    if (samples == 0 || samples == refusedSamples_ ||
        (samples == msaaSamples_ && size == msaaSize_ && msaaFbo_))
        return;
    ReleaseMultisampleTarget();
    msaaSamples_ = samples;
    msaaSize_ = size;
    if (samples == 0) return;
    glGenFramebuffers(1, &msaaFbo_);
    glGenRenderbuffers(1, &msaaColor_);
    glGenRenderbuffers(1, &msaaDepth_);
    glBindRenderbuffer(GL_RENDERBUFFER, msaaColor_);
    // Renderbuffers are enough, since no shader reads the samples: ResolveWorldTarget blits the
    // colour and the depth is dropped.
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, size.x, size.y);
    glBindRenderbuffer(GL_RENDERBUFFER, msaaDepth_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, size.x, size.y);
    glBindFramebuffer(GL_FRAMEBUFFER, msaaFbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msaaColor_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, msaaDepth_);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
        std::fprintf(stderr, "RENDER: no %d-sample framebuffer here; edges are drawn without multisampling\n",
                     samples);
        // The release resets msaaSamples_ but not refusedSamples_, so the refusal noted next
        // outlives it.
        ReleaseMultisampleTarget();
        refusedSamples_ = samples;  // asked once, not every frame
    }
}

void GLRenderer::ReleaseMultisampleTarget() {
    // The three names are created and deleted together, so msaaFbo_ stands for all of them.
    // Zeroing them below makes a second call do nothing.
    if (msaaFbo_) {
        glDeleteFramebuffers(1, &msaaFbo_);
        glDeleteRenderbuffers(1, &msaaColor_);
        glDeleteRenderbuffers(1, &msaaDepth_);
    }
    msaaFbo_ = msaaColor_ = msaaDepth_ = 0;
    msaaSamples_ = 0;
}

void GLRenderer::SetQuality(const RenderQuality& quality) {
    quality_ = quality;
    // The count ends up as 0 or at least 2. A request for 8 with a limit of 4 gives 4; with a
    // limit of 1 it gives 1, which the next line turns into 0. The new quality is read in
    // EndFrame, so a change during recording applies to that whole frame.
    quality_.samples = quality.samples > 1 ? std::min(quality.samples, maxSamples_) : 0;
    if (quality_.samples < 2) quality_.samples = 0;
}

// Stays in force until the next call; BeginFrame does not reset it. The light and the quality
// behave the same way.
void GLRenderer::SetFog(const Fog& fog) {
    fog_ = fog;
}

// Interleaves the mesh into 8 floats per vertex (position, normal, texture coordinates) and
// records its layout in a vertex array of its own, so that a draw has only the instance pointers
// left to set.
MeshHandle GLRenderer::UploadMesh(const MeshData& mesh) {
    auto gpu = std::make_unique<GpuMesh>();
    std::vector<float> interleaved;
    interleaved.reserve(mesh.VertexCount() * 8);
    for (std::size_t i = 0; i < mesh.VertexCount(); ++i) {
        // Normals and texture coordinates may be missing or shorter than the positions: the
        // vertices left over get an upward normal and (0, 0).
        const glm::vec3 n = i < mesh.normals.size() ? mesh.normals[i] : glm::vec3(0, 1, 0);
        const glm::vec2 uv = i < mesh.uvs.size() ? mesh.uvs[i] : glm::vec2(0.0f);
        interleaved.insert(interleaved.end(), {mesh.positions[i].x, mesh.positions[i].y, mesh.positions[i].z,
                                               n.x, n.y, n.z, uv.x, uv.y});
    }
    glGenVertexArrays(1, &gpu->vao);
    glGenBuffers(1, &gpu->vbo);
    glGenBuffers(1, &gpu->ibo);
    glBindVertexArray(gpu->vao);
    glBindBuffer(GL_ARRAY_BUFFER, gpu->vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(interleaved.size() * sizeof(float)),
                 interleaved.data(), GL_STATIC_DRAW);
    SetVertexLayout({{0, 3}, {1, 3}, {2, 2}}, 8 * sizeof(float));
    // Recorded by the mesh's vertex array, which is still bound. The draws pass a null index
    // pointer, meaning the start of this buffer.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu->ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(std::uint32_t)), mesh.indices.data(),
                 GL_STATIC_DRAW);
    // Instance attributes step once per instance; their buffer offsets are set per batch.
    for (GLuint location = kInstanceFirstLocation; location < kInstanceFirstLocation + 5; ++location) {
        glEnableVertexAttribArray(location);
        glVertexAttribDivisor(location, 1);
    }
    // Unbinding keeps a later index buffer binding from changing this mesh.
    glBindVertexArray(0);
    gpu->indexCount = static_cast<GLsizei>(mesh.indices.size());
    meshes_.push_back(std::move(gpu));
    // The size after the push is the slot index plus one: the first mesh sits in slot 0 and gets
    // id 1. Slots are not reused, so an old handle cannot come to name a newer mesh.
    return {static_cast<std::uint32_t>(meshes_.size())};
}

// Empties the slot but keeps it, so the other ids stay right; unknown and already deleted handles
// are ignored. Call it outside a frame, not between a mesh's draw and EndFrame, because the
// flushes reach into the slot without testing it again.
void GLRenderer::DeleteMesh(MeshHandle mesh) {
    if (!mesh.valid() || mesh.id > meshes_.size() || !meshes_[mesh.id - 1]) return;
    GpuMesh& gpu = *meshes_[mesh.id - 1];
    glDeleteVertexArrays(1, &gpu.vao);
    glDeleteBuffers(1, &gpu.vbo);
    glDeleteBuffers(1, &gpu.ibo);
    meshes_[mesh.id - 1].reset();
}

TextureHandle GLRenderer::UploadTexture(const TextureData& texture, const TextureSampling& sampling) {
    // An empty image creates no GL texture and takes no slot.
    if (texture.Empty()) return {};
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    // The pixel rows follow each other without padding. With an alignment of 8 left by other code,
    // a row 3 pixels wide (12 bytes) would be read as 16.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture.width, texture.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 texture.pixels.data());
    const GLint wrap = sampling.repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, sampling.smooth ? GL_LINEAR : GL_NEAREST);
    GLint minFilter = sampling.smooth ? GL_LINEAR : GL_NEAREST;
    if (sampling.mipmaps) {
        // Must follow the upload of the base level, from which the smaller levels are computed.
        // Magnification has no mipmapped modes, so only the minifying filter changes.
        glGenerateMipmap(GL_TEXTURE_2D);
        minFilter = sampling.smooth ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST;
    }
    // Set in every case: GL's default minifying filter expects mipmaps, and a texture without them
    // would be incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
    textures_.push_back(id);
    return {static_cast<std::uint32_t>(textures_.size())};
}

void GLRenderer::DeleteTexture(TextureHandle texture) {
    // The white texture is refused because TextureId needs it as its fallback.
    if (!texture.valid() || texture.id > textures_.size() || texture == white_) return;
    GLuint& id = textures_[texture.id - 1];
    if (id) glDeleteTextures(1, &id);
    // With the name zeroed, a second deletion does nothing and draws that still hold the handle
    // come out with the white texture.
    id = 0;
}

// Handles are resolved when a batch is drawn, not when it is recorded. Invalid, out-of-range and
// deleted ones all give the white texture, so untextured draws need no shader path of their own.
GLuint GLRenderer::TextureId(TextureHandle texture) const {
    if (texture.valid() && texture.id <= textures_.size() && textures_[texture.id - 1]) {
        return textures_[texture.id - 1];
    }
    return textures_[white_.id - 1];
}

void GLRenderer::BeginFrame(glm::ivec2 framebufferSize, glm::vec4 clearColor) {
    inFrame_ = true;
    // A minimised window can report 0 x 0; at least one pixel each way keeps the render target
    // storage and the sizes sent to the shaders from being zero.
    framebufferSize_ = glm::max(framebufferSize, glm::ivec2(1));
    clearColor_ = clearColor;
    // The camera carries over from the last frame, while the window may have been resized since.
    camera_.viewportSize = glm::vec2(framebufferSize_);
    hasSky_ = false;
    meshDraws_.clear();
    worldItems_.clear();
    ribbonPoints_.clear();
    overlayVertices_.clear();
    overlayIndices_.clear();
    overlayBatches_.clear();
    // A clip rectangle left unpopped in one frame must not cut the next.
    clipStack_.Clear();
    stats_ = {};
}

void GLRenderer::SetCamera(const ViewProjection& camera) {
    // One camera serves the whole frame: the passes read it in EndFrame, so the last one set also
    // applies to draws recorded before it. The caller's viewport size is replaced by the
    // framebuffer's.
    camera_ = camera;
    camera_.viewportSize = glm::vec2(framebufferSize_);
}

void GLRenderer::SetLight(const DirectionalLight& light) {
    light_ = light;
    // Normalising a zero vector would give NaN, so a direction too short to use is replaced by the
    // default one; the caller's colours are kept.
    if (glm::length(light_.direction) < 1e-6f) light_.direction = DirectionalLight{}.direction;
    light_.direction = glm::normalize(light_.direction);
}

void GLRenderer::DrawSky(TextureHandle panorama, float rotationDegrees, glm::vec4 tint) {
    // There is one sky per frame: a later call replaces an earlier one, and without a call the
    // clear colour shows.
    hasSky_ = true;
    skyTexture_ = panorama;
    skyRotation_ = rotationDegrees;
    skyTint_ = tint;
}

void GLRenderer::DrawMesh(MeshHandle mesh, const glm::mat4& model, glm::vec4 color,
                          const MeshMaterial& material) {
    // Unknown handles are dropped here, which is why the flushes can index meshes_ directly.
    if (!mesh.valid() || mesh.id > meshes_.size() || !meshes_[mesh.id - 1]) return;
    meshDraws_.push_back({mesh, material, model, color});
}

void GLRenderer::DrawRibbon(std::span<const RibbonPoint> points, const RibbonStyle& style) {
    // A strip needs at least one segment, and ExpandRibbon relies on there being points when it
    // reads the last distance.
    if (points.size() < 2) return;
    WorldItem item;
    // An index rather than a pointer, since ribbonPoints_ may move when later ribbons are
    // appended. The points are copied, so the caller's span need not live until EndFrame.
    item.firstPoint = ribbonPoints_.size();
    item.pointCount = points.size();
    item.style = style;
    item.texture = style.texture;
    ribbonPoints_.insert(ribbonPoints_.end(), points.begin(), points.end());
    worldItems_.push_back(item);
}

void GLRenderer::DrawSprite(glm::vec3 center, glm::vec2 size, glm::vec4 color, TextureHandle texture,
                            float rotationDegrees) {
    DrawSprite(SpriteDraw{center, size, color, texture, rotationDegrees});
}

// Sprites and ribbons share one list, so they are blended in the order they were submitted,
// whichever kind they are.
void GLRenderer::DrawSprite(const SpriteDraw& sprite) {
    WorldItem item;
    item.sprite = true;
    item.center = sprite.center;
    item.size = sprite.size;
    item.color = sprite.color;
    item.texture = sprite.texture;
    item.rotationDegrees = sprite.rotationDegrees;
    item.uvRect = sprite.uvRect;
    worldItems_.push_back(item);
}

// Instances become separate records, just like single DrawMesh calls. The sort in the flushes then
// joins both kinds into runs wherever mesh and material agree.
void GLRenderer::DrawMeshInstanced(MeshHandle mesh, const MeshMaterial& material,
                                   std::span<const MeshInstance> instances) {
    if (!mesh.valid() || mesh.id > meshes_.size() || !meshes_[mesh.id - 1]) return;
    meshDraws_.reserve(meshDraws_.size() + instances.size());
    for (const MeshInstance& instance : instances) {
        meshDraws_.push_back({mesh, material, instance.model, instance.color});
    }
}

void GLRenderer::DrawRect(const ScreenRect& rect, glm::vec4 color, TextureHandle texture, glm::vec4 uvRect) {
    // uvRect holds the texture coordinates of the rect's min corner in xy and of its max corner in
    // zw; the corners run around the rectangle, as AddOverlayQuad expects.
    const OverlayVertex corners[4] = {{rect.min, {uvRect.x, uvRect.y}, color},
                                      {{rect.max.x, rect.min.y}, {uvRect.z, uvRect.y}, color},
                                      {rect.max, {uvRect.z, uvRect.w}, color},
                                      {{rect.min.x, rect.max.y}, {uvRect.x, uvRect.w}, color}};
    AddOverlayQuad(corners, texture);
}

void GLRenderer::DrawPolygon(std::span<const glm::vec2> fan, glm::vec4 color, TextureHandle texture,
                             const ScreenRect& uvFrame, glm::vec4 uvRect) {
    if (fan.size() < 3) return;
    // The lower bound avoids a division by zero for a frame with no width or height.
    const glm::vec2 frameSize = glm::max(uvFrame.Size(), glm::vec2(1e-6f));
    std::vector<OverlayVertex> vertices;
    std::vector<unsigned int> indices;
    vertices.reserve(fan.size());
    for (const glm::vec2& point : fan) {
        // Position within the frame, 0..1 inside it. With a frame from x = 100 to 300, a point at
        // 150 gives 0.25; if uvRect runs from u = 0 to 0.5, its u is 0.125.
        const glm::vec2 t = (point - uvFrame.min) / frameSize;
        vertices.push_back(
            {point, glm::mix(glm::vec2(uvRect.x, uvRect.y), glm::vec2(uvRect.z, uvRect.w), t), color});
    }
    // Every triangle starts at point 0: five points give (0, 1, 2), (0, 2, 3) and (0, 3, 4). The
    // outline must therefore be convex, or at least wholly visible from its first point.
    for (unsigned int i = 1; i + 1 < fan.size(); ++i) indices.insert(indices.end(), {0u, i, i + 1});
    AddOverlayTriangles(vertices, indices, texture);
}

void GLRenderer::DrawText(const TextLayout& layout, glm::vec2 anchor, TextureHandle fontAtlas,
                          glm::vec4 tint) {
    for (const GlyphQuad& quad : layout.quads) {
        const glm::vec4 color = quad.color * tint;
        OverlayVertex corners[4];
        for (int c = 0; c < 4; ++c) corners[c] = {anchor + quad.corners[c], quad.uvs[c], color};
        // All glyphs use the same atlas and clip, so a text normally ends up in a single batch.
        AddOverlayQuad(corners, fontAtlas);
    }
}

void GLRenderer::PushClipRect(const ScreenRect& rect) {
    // The clip is captured as overlay geometry is added, so a push or pop affects later overlay
    // draws and leaves earlier ones alone.
    clipStack_.Push(rect);
}

void GLRenderer::PopClipRect() {
    clipStack_.Pop();
}

void GLRenderer::AddOverlayQuad(const OverlayVertex (&corners)[4], TextureHandle texture) {
    // Splits the quad along the diagonal from corner 0 to corner 2, so the corners must be given
    // in order around it.
    static constexpr unsigned int kQuad[6] = {0, 1, 2, 0, 2, 3};
    AddOverlayTriangles(corners, kQuad, texture);
}

void GLRenderer::AddOverlayTriangles(std::span<const OverlayVertex> vertices,
                                     std::span<const unsigned int> indices, TextureHandle texture) {
    if (clipStack_.HidesAll()) return;
    const bool clipped = clipStack_.Open();
    const ScreenRect clip = clipStack_.Current();
    // The caller's indices count from its own first vertex. With 4 vertices already stored, a
    // quad's 0, 1, 2, 0, 2, 3 become 4, 5, 6, 4, 6, 7.
    const auto first = static_cast<unsigned int>(overlayVertices_.size());
    overlayVertices_.insert(overlayVertices_.end(), vertices.begin(), vertices.end());
    for (unsigned int index : indices) overlayIndices_.push_back(first + index);
    // Only the last batch is considered for merging. Joining an earlier one would draw this
    // geometry beneath things submitted before it.
    const bool sameAsLast =
        !overlayBatches_.empty() && overlayBatches_.back().texture == texture &&
        ClipStack::SameCut(overlayBatches_.back().clipped, overlayBatches_.back().clip, clipped, clip);
    if (sameAsLast) {
        overlayBatches_.back().indexCount += indices.size();
    } else {
        // The indices are already appended, so the batch starts at the new size less its own
        // count: 6 stored before and 6 added gives 12 - 6 = 6.
        overlayBatches_.push_back(
            {texture, overlayIndices_.size() - indices.size(), indices.size(), clipped, clip});
    }
}

void GLRenderer::AddWorldGeometry(std::span<const WorldVertex> vertices,
                                  std::span<const unsigned int> indices, TextureHandle texture) {
    const auto first = static_cast<unsigned int>(worldVertices_.size());
    worldVertices_.insert(worldVertices_.end(), vertices.begin(), vertices.end());
    for (unsigned int index : indices) worldIndices_.push_back(first + index);
    // As in the overlay, only neighbours merge, because blended geometry must keep its submission
    // order. World batches carry no clip.
    if (!worldBatches_.empty() && worldBatches_.back().texture == texture) {
        worldBatches_.back().indexCount += indices.size();
    } else {
        worldBatches_.push_back({texture, worldIndices_.size() - indices.size(), indices.size(), false, {}});
    }
}

// Turns the centre line into a strip with two vertices per point, half the width to either side.
// This waits until the flush because the sideways direction depends on the frame's final camera.
void GLRenderer::ExpandRibbon(const WorldItem& item) {
    const std::span<const RibbonPoint> points(ribbonPoints_.data() + item.firstPoint, item.pointCount);
    std::vector<float> distance(points.size(), 0.0f);
    for (std::size_t i = 1; i < points.size(); ++i) {
        distance[i] = distance[i - 1] + glm::distance(points[i].position, points[i - 1].position);
    }
    // When all points coincide the length is 0, and 1 stands in so that the division below stays
    // defined.
    const float length = distance.back() > 0.0f ? distance.back() : 1.0f;
    std::vector<WorldVertex> vertices;
    std::vector<unsigned int> indices;
    vertices.reserve(points.size() * 2);
    for (std::size_t i = 0; i < points.size(); ++i) {
        // Inner points take their direction from one neighbour to the other, which evens out the
        // bend at a joint; the end points use their single segment.
        const glm::vec3 previous = points[i > 0 ? i - 1 : i].position;
        const glm::vec3 next = points[i + 1 < points.size() ? i + 1 : i].position;
        // The strip turns about its own direction to face the camera.
        const glm::vec3 toCamera =
            camera_.orthographic ? -camera_.Forward() : camera_.position - points[i].position;
        glm::vec3 side = glm::cross(next - previous, toCamera);
        // The cross product vanishes when the strip points at the camera or its neighbours
        // coincide; the camera's right then serves as the side.
        side = glm::length(side) > 1e-6f ? glm::normalize(side) : camera_.Right();
        const glm::vec3 halfWidth = side * (0.5f * points[i].width);
        // For points at distances 0, 2 and 8, tiling gives 0, 2 and 8, so the texture repeats by
        // world length; otherwise it gives 0, 0.25 and 1, stretched once along the ribbon. Scale
        // and offset come on top.
        const float along = item.style.tileTexture ? distance[i] : distance[i] / length;
        const float u = along * item.style.textureScale.x + item.style.textureOffset.x;
        const float v0 = item.style.textureOffset.y,
                    v1 = item.style.textureScale.y + item.style.textureOffset.y;
        vertices.push_back({points[i].position - halfWidth, {u, v0}, points[i].color});
        vertices.push_back({points[i].position + halfWidth, {u, v1}, points[i].color});
        if (i + 1 < points.size()) {
            // Point i owns vertices 2i and 2i + 1. The segment after point 1 has a = 2 and gives
            // the triangles (2, 3, 4) and (3, 5, 4).
            const auto a = static_cast<unsigned int>(2 * i);
            indices.insert(indices.end(), {a, a + 1, a + 2, a + 1, a + 3, a + 2});
        }
    }
    AddWorldGeometry(vertices, indices, item.texture);
}

void GLRenderer::ExpandSprite(const WorldItem& item) {
    const float angle = glm::radians(item.rotationDegrees);
    // The camera's axes are turned within the view plane, so the sprite faces the camera at any
    // angle. At 90 degrees right becomes the camera's up, and up becomes the opposite of its
    // right.
    const glm::vec3 right = camera_.Right() * std::cos(angle) + camera_.Up() * std::sin(angle);
    const glm::vec3 up = camera_.Up() * std::cos(angle) - camera_.Right() * std::sin(angle);
    const glm::vec3 x = right * (0.5f * item.size.x), y = up * (0.5f * item.size.y);
    const glm::vec4 uv = item.uvRect;
    const WorldVertex vertices[4] = {{item.center - x - y, {uv.x, uv.y}, item.color},
                                     {item.center + x - y, {uv.z, uv.y}, item.color},
                                     {item.center + x + y, {uv.z, uv.w}, item.color},
                                     {item.center - x + y, {uv.x, uv.w}, item.color}};
    const unsigned int indices[6] = {0, 1, 2, 0, 2, 3};
    AddWorldGeometry(vertices, indices, item.texture);
}

void GLRenderer::Upload(DynamicGeometry& geometry, const void* vertices, std::size_t vertexBytes,
                        const std::vector<unsigned int>& indices) {
    // Bound first so that the index buffer binding below goes to this vertex array. It stays bound
    // on return, and the callers' draws rely on that.
    glBindVertexArray(geometry.vao);
    glBindBuffer(GL_ARRAY_BUFFER, geometry.vbo);
    // Handing over whole new storage lets the driver keep the old one for draws still in flight
    // instead of waiting for them.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexBytes), vertices, GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, geometry.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(unsigned int)),
                 indices.data(), GL_STREAM_DRAW);
}

void GLRenderer::FlushSky() {
    if (!hasSky_) return;
    ViewProjection rotationOnly = camera_;
    // Without the eye's position the inverse matrix yields directions only, so the sky does not
    // shift as the camera moves.
    rotationOnly.position = glm::vec3(0.0f);
    // Drawn at the far plane: only where nothing opaque was.
    glEnable(GL_DEPTH_TEST);
    // The cleared depth equals the far plane, so a strict less-than test would reject the sky
    // everywhere.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    skyShader_->Use();
    skyShader_->Set("uInverseViewProjection", glm::inverse(rotationOnly.ViewProjectionMatrix()));
    skyShader_->Set("uRotation", skyRotation_);
    skyShader_->Set("uTint", skyTint_);
    skyShader_->Set("uTexture", 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, TextureId(skyTexture_));
    glBindVertexArray(skyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats_.drawCalls;
}

// Writes the instances in list order, so the draw at position k starts at byte 80 * k and a run's
// offset follows from its place in the list. Each call replaces the buffer: the opaque list must
// be finished with, in the shadow pass too, before the transparent one is uploaded.
void GLRenderer::UploadInstances(std::span<const MeshDraw* const> draws) {
    instanceData_.clear();
    instanceData_.reserve(draws.size() * kInstanceFloats);
    for (const MeshDraw* draw : draws) {
        const float* model = glm::value_ptr(draw->model);
        // GLM stores matrices by column, so these 16 floats serve directly as the four column
        // attributes; the colour follows as the fifth.
        instanceData_.insert(instanceData_.end(), model, model + 16);
        instanceData_.insert(instanceData_.end(),
                             {draw->color.x, draw->color.y, draw->color.z, draw->color.w});
    }
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceData_.size() * sizeof(float)),
                 instanceData_.data(), GL_STREAM_DRAW);
}

void GLRenderer::PrepareOpaque() {
    opaque_.clear();
    for (const MeshDraw& draw : meshDraws_) {
        if (draw.material.transparent) continue;
        // A shadow-only draw has a purpose only if there is a shadow map this frame and its
        // material casts, so shadowsThisFrame_ must be settled before this method runs.
        if (draw.material.shadowOnly && !(shadowsThisFrame_ && draw.material.castShadows)) continue;
        // Points into meshDraws_, which must not grow until the passes are done.
        opaque_.push_back(&draw);
    }
    std::stable_sort(opaque_.begin(), opaque_.end(), [](const MeshDraw* a, const MeshDraw* b) {
        return std::tuple(a->mesh.id, CasterRank(a->material), MaterialKey(a->material)) <
               std::tuple(b->mesh.id, CasterRank(b->material), MaterialKey(b->material));
    });
    // One upload serves both the shadow pass and the opaque pass, which read the same order.
    if (!opaque_.empty()) UploadInstances(opaque_);
}

void GLRenderer::FlushShadowMap() {
    if (!shadowsThisFrame_) return;
    // Must come before the binding below, because a reallocation ends with framebuffer 0 bound.
    EnsureShadowMap(kShadowMapSize);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glViewport(0, 0, shadowSize_, shadowSize_);
    glDisable(GL_SCISSOR_TEST);
    // glClear obeys both the scissor and the depth mask, and the last frame's blended passes may
    // have left depth writes off.
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_BLEND);
    // Both faces: the game's thin plates and open shapes must still cast.
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depths away from the light, more so on steep slopes, so that surfaces do
    // not shadow themselves through rounding.
    glPolygonOffset(1.5f, 3.0f);
    depthShader_->Use();
    depthShader_->Set("uLightViewProjection", shadowViewProjection_);
    for (std::size_t first = 0; first < opaque_.size();) {
        const MeshHandle mesh = opaque_[first]->mesh;
        std::size_t end = first;
        // Materials do not matter for depth, so one draw can span several. Ranks are sorted within
        // a mesh: with 0, 0, 1, 2, 2 the run stops after three instances and the loop further down
        // skips the other two.
        while (end < opaque_.size() && opaque_[end]->mesh == mesh && CasterRank(opaque_[end]->material) < 2)
            ++end;
        if (end > first) {
            const GpuMesh& gpu = *meshes_[mesh.id - 1];
            glBindVertexArray(gpu.vao);
            glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
            // In bytes: a run starting at draw 3 begins at 240, and its colour, column 4, at 304.
            const std::size_t base = first * kInstanceFloats * sizeof(float);
            for (GLuint column = 0; column < 5; ++column) {
                glVertexAttribPointer(kInstanceFirstLocation + column, 4, GL_FLOAT, GL_FALSE,
                                      static_cast<GLsizei>(kInstanceFloats * sizeof(float)),
                                      reinterpret_cast<const void*>(base + column * 4 * sizeof(float)));
            }
            glDrawElementsInstanced(GL_TRIANGLES, gpu.indexCount, GL_UNSIGNED_INT, nullptr,
                                    static_cast<GLsizei>(end - first));
            ++stats_.drawCalls;
            ++stats_.shadowDrawCalls;
            stats_.shadowTriangles +=
                static_cast<long long>(gpu.indexCount / 3) * static_cast<long long>(end - first);
        }
        while (end < opaque_.size() && opaque_[end]->mesh == mesh) ++end;
        // At least the draw at `first` has been passed, even for a mesh without casters, so the
        // loop always moves on.
        first = end;
    }
    // Left on, the offset would shift the depths of the visible meshes too.
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void GLRenderer::UseLitShader() {
    litShader_->Use();
    litShader_->Set("uViewProjection", camera_.ViewProjectionMatrix());
    litShader_->Set("uLightDirection", light_.direction);
    litShader_->Set("uLightColor", light_.color);
    litShader_->Set("uAmbient", light_.ambient);
    litShader_->Set("uAmbientTilt", light_.ambientTilt);
    litShader_->Set("uEye", camera_.position);
    litShader_->Set("uFogColor", fog_.color);
    // Disabled fog is sent as the range (0, 0).
    litShader_->Set("uFogRange", fog_.enabled() ? glm::vec2(fog_.start, fog_.end) : glm::vec2(0.0f));
    litShader_->Set("uShadowViewProjection", shadowViewProjection_);
    // One texel in texture coordinates, 1/1024 for a map 1024 wide. shadowTexel_ is the texel size
    // of the fitted shadow view instead, and 0 marks a frame without shadows. The normal offset is
    // a multiple of it: a texel of 0.02 gives 0.03.
    litShader_->Set("uShadowTexel", shadowTexel_ > 0.0f ? 1.0f / static_cast<float>(shadowSize_) : 0.0f);
    litShader_->Set("uShadowNormalOffset", shadowTexel_ * kShadowNormalOffsetTexels);
    litShader_->Set("uTexture", 0);
    litShader_->Set("uShadowMap", kShadowTextureUnit);
    glActiveTexture(GL_TEXTURE0 + kShadowTextureUnit);
    glBindTexture(GL_TEXTURE_2D, shadowTexture_);
    // DrawMeshRuns binds material textures to whichever unit is active, so unit 0 has to be
    // selected again.
    glActiveTexture(GL_TEXTURE0);
}

// Draws each stretch of neighbours with equal mesh and material as one instanced call, so the list
// should come sorted. It must also be the list last given to UploadInstances, with instanceBase
// the position of its first draw in the buffer.
void GLRenderer::DrawMeshRuns(std::span<const MeshDraw* const> draws, std::size_t instanceBase) {
    for (std::size_t first = 0; first < draws.size();) {
        std::size_t end = first + 1;
        while (end < draws.size() && draws[end]->mesh == draws[first]->mesh &&
               draws[end]->material == draws[first]->material) {
            ++end;
        }
        const MeshMaterial& material = draws[first]->material;
        // These were drawn into the shadow map already. Their instances still take up room in the
        // buffer, so offsets keep counting them.
        if (material.shadowOnly) {
            first = end;
            continue;
        }
        const GpuMesh& mesh = *meshes_[draws[first]->mesh.id - 1];
        litShader_->Set("uTextureOffset", material.textureOffset);
        litShader_->Set("uTextureScale", material.textureScale);
        litShader_->Set("uLit", material.lit ? 1.0f : 0.0f);
        litShader_->Set("uTransparent", material.transparent ? 1.0f : 0.0f);
        // Without shadows this frame the map holds old or no content, so the lookup is switched
        // off for every material.
        litShader_->Set("uShadowed",
                        shadowsThisFrame_ && material.lit && material.receiveShadows ? 1.0f : 0.0f);
        glBindTexture(GL_TEXTURE_2D, TextureId(material.texture));
        glBindVertexArray(mesh.vao);
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
        // Plain instanced draws in GL 3.3 and ES 3.0 cannot start at a chosen instance, so the
        // attribute pointers are moved to the run's first one instead.
        const std::size_t base = (instanceBase + first) * kInstanceFloats * sizeof(float);
        for (GLuint column = 0; column < 5; ++column) {
            glVertexAttribPointer(kInstanceFirstLocation + column, 4, GL_FLOAT, GL_FALSE,
                                  static_cast<GLsizei>(kInstanceFloats * sizeof(float)),
                                  reinterpret_cast<const void*>(base + column * 4 * sizeof(float)));
        }
        const auto instances = static_cast<GLsizei>(end - first);
        glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr, instances);
        ++stats_.drawCalls;
        stats_.instances += instances;
        stats_.triangles += static_cast<long long>(mesh.indexCount / 3) * instances;
        first = end;
    }
}

void GLRenderer::FlushOpaque() {
    if (opaque_.empty()) return;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    // Meshes wind counter-clockwise about their outward normals; the left-handed projection
    // shows that as clockwise on screen.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);
    UseLitShader();
    // The instance buffer still holds the list PrepareOpaque uploaded; the shadow pass only read
    // it.
    DrawMeshRuns(opaque_, 0);
}

void GLRenderer::FlushTransparent() {
    sorted_.clear();
    for (const MeshDraw& draw : meshDraws_)
        if (draw.material.transparent) sorted_.push_back(&draw);
    if (sorted_.empty()) return;
    // Grouped by mesh and material; within a group, submission order is kept.
    std::stable_sort(sorted_.begin(), sorted_.end(), [](const MeshDraw* a, const MeshDraw* b) {
        return std::tuple(a->mesh.id, MaterialKey(a->material)) <
               std::tuple(b->mesh.id, MaterialKey(b->material));
    });
    UploadInstances(sorted_);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // Transparent surfaces are tested against the opaque depth but do not write their own, so they
    // cannot cut away blended geometry drawn after them.
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);
    UseLitShader();
    DrawMeshRuns(sorted_, 0);
}

void GLRenderer::BindWorldTarget() {
    // Runs before the binding below, since building the target changes the framebuffer binding.
    EnsureMultisampleTarget(framebufferSize_, quality_.samples);
    // Remembered for ResolveWorldTarget, so both ends of the frame agree on the target even if the
    // build was refused.
    multisampling_ = quality_.samples > 0 && msaaFbo_ != 0;
    glBindFramebuffer(GL_FRAMEBUFFER, multisampling_ ? msaaFbo_ : 0);
    glViewport(0, 0, framebufferSize_.x, framebufferSize_.y);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClearColor(clearColor_.x, clearColor_.y, clearColor_.z, clearColor_.w);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void GLRenderer::ResolveWorldTarget() {
    if (!multisampling_) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, msaaFbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // Averages the samples of each pixel into the window. Source and destination rectangles are
    // the same, as a multisample resolve requires. Depth is left behind, because the overlay does
    // not test it.
    glBlitFramebuffer(0, 0, framebufferSize_.x, framebufferSize_.y, 0, 0, framebufferSize_.x,
                      framebufferSize_.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void GLRenderer::FlushWorldBatches() {
    worldVertices_.clear();
    worldIndices_.clear();
    worldBatches_.clear();
    // Expanded here rather than when recorded, because both kinds face the camera that is current
    // at the end of the frame.
    for (const WorldItem& item : worldItems_) item.sprite ? ExpandSprite(item) : ExpandRibbon(item);
    if (worldBatches_.empty()) return;
    Upload(world_, worldVertices_.data(), worldVertices_.size() * sizeof(WorldVertex), worldIndices_);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    // A ribbon's winding depends on which way it runs across the screen, so neither side may be
    // culled.
    glDisable(GL_CULL_FACE);
    unlitShader_->Use();
    unlitShader_->Set("uViewProjection", camera_.ViewProjectionMatrix());
    unlitShader_->Set("uTexture", 0);
    glActiveTexture(GL_TEXTURE0);
    for (const Batch& batch : worldBatches_) {
        glBindTexture(GL_TEXTURE_2D, TextureId(batch.texture));
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(batch.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(batch.firstIndex * sizeof(unsigned int)));
        ++stats_.drawCalls;
        stats_.triangles += static_cast<long long>(batch.indexCount / 3);
    }
}

void GLRenderer::FlushOverlay() {
    if (overlayBatches_.empty()) return;
    Upload(overlay_, overlayVertices_.data(), overlayVertices_.size() * sizeof(OverlayVertex),
           overlayIndices_);
    // The interface lies over the world, and its own parts cover each other purely by submission
    // order.
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    overlayShader_->Use();
    overlayShader_->Set("uFramebufferSize", glm::vec2(framebufferSize_));
    overlayShader_->Set("uTexture", 0);
    glActiveTexture(GL_TEXTURE0);
    for (const Batch& batch : overlayBatches_) {
        if (batch.clipped) {
            // The edges are rounded, not the size, so rectangles that share an edge also share the
            // pixel boundary: 10.4 to 20.6 becomes 10 to 21, and a neighbour starting at 20.6
            // begins at 21. The values go straight to glScissor, which counts framebuffer pixels
            // from the bottom left.
            const glm::ivec2 min = glm::ivec2(glm::round(batch.clip.min));
            const glm::ivec2 max = glm::ivec2(glm::round(batch.clip.max));
            glEnable(GL_SCISSOR_TEST);
            // A negative width or height is an error in GL, so an inverted rectangle becomes an
            // empty one.
            glScissor(min.x, min.y, std::max(max.x - min.x, 0), std::max(max.y - min.y, 0));
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        glBindTexture(GL_TEXTURE_2D, TextureId(batch.texture));
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(batch.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(batch.firstIndex * sizeof(unsigned int)));
        ++stats_.drawCalls;
        stats_.triangles += static_cast<long long>(batch.indexCount / 3);
    }
    glDisable(GL_SCISSOR_TEST);
}

void GLRenderer::EndFrame() {
    // A second call without a new BeginFrame draws nothing, so the recorded lists are not
    // replayed.
    if (!inFrame_) return;
    inFrame_ = false;
    // Fixed once for the frame, so that sorting, the shadow pass and the lit shader all agree.
    shadowsThisFrame_ = quality_.shadows;
    shadowTexel_ = 0.0f;
    if (shadowsThisFrame_) {
        // Fitted only now, when the frame's camera and light are final.
        const ShadowView shadow = FitShadowView(camera_, light_.direction, FitFor(light_, kShadowMapSize));
        shadowViewProjection_ = shadow.viewProjection;
        shadowTexel_ = shadow.texelSize;
    }
    // Straight alpha for colour; destination alpha accumulates coverage.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);

    // The shadow map comes before the world target because it changes the framebuffer and
    // viewport, and the lit shader needs it finished.
    PrepareOpaque();
    FlushShadowMap();
    BindWorldTarget();
    FlushOpaque();
    // After the opaque meshes, so the depth test leaves the sky's per-pixel work to what shows.
    FlushSky();
    // Follows the sky so that transparent surfaces blend over it; drawn earlier, they would be
    // painted over, as they leave no depth.
    FlushTransparent();
    FlushWorldBatches();
    ResolveWorldTarget();
    FlushOverlay();
    glBindVertexArray(0);
    ReportGlErrors("EndFrame");
    // Published once complete, so the figures of the last finished frame stay available while the
    // next is recorded.
    lastStats_ = stats_;
}

TextureData GLRenderer::ReadPixels() const {
    TextureData image(framebufferSize_.x, framebufferSize_.y);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // Reads the window's back buffer, so call it after EndFrame and before the buffers are
    // swapped; after a swap its content is undefined. The rows arrive bottom first, as GL orders
    // them.
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, image.width, image.height, GL_RGBA, GL_UNSIGNED_BYTE, image.pixels.data());
    // The framebuffer's alpha holds accumulated coverage, which would make parts of the saved
    // picture see-through.
    for (std::size_t i = 3; i < image.pixels.size(); i += 4) image.pixels[i] = 255;
    ReportGlErrors("ReadPixels");
    return image;
}

}  // namespace td::engine
