#pragma once

namespace td::engine {

// Bodies of the renderer's shaders, valid GLSL 3.30 core and GLSL ES 3.00 once ShaderPrefix is
// put in front. Attribute locations are fixed here and relied on by GLRenderer.
struct GLShaderSource {
    const char* name;
    const char* vertex;
    const char* fragment;
};

// Instanced meshes: per-vertex position (0), normal (1), uv (2); per-instance model matrix
// columns (3..6) and colour (7).
extern const GLShaderSource kLitMeshShader;
// Depth only, for the sun's shadow map; instanced like the lit mesh.
extern const GLShaderSource kDepthShader;
// Ribbons and sprites, vertices already in world space: position (0), uv (1), colour (2).
extern const GLShaderSource kUnlitShader;
// Full-screen triangle sampling an equirectangular sky panorama: position (0).
extern const GLShaderSource kSkyShader;
// Interface quads in framebuffer pixels: position (0), uv (1), colour (2).
extern const GLShaderSource kOverlayShader;

}  // namespace td::engine
