/*
 * Supplies the GLSL text for the renderer's four kinds of draw, each a constant pair of vertex and
 * fragment bodies that share varyings by name. The pairs differ mainly in how a vertex reaches
 * clip space: through a model matrix per instance, straight from world space, already at the
 * screen's corners, or from pixels. Every fragment stage samples uTexture, and only the mesh one
 * computes light. Including the header matters, as its extern declarations give these const
 * objects external linkage.
 */
#include "engine/platform/desktop/GLShaderSources.h"

namespace td::engine {

// Texture alpha has two meanings, chosen by uTransparent. At 0, a white instance with a red texel
// of alpha 0.5 gives (1, 0.5, 0.5) and keeps the instance's own alpha; at 1, colour and alpha are
// plain products. With uLit at 0 the lighting factor is 1, so the base colour passes unchanged.
const GLShaderSource kLitMeshShader{"lit mesh",
                                    R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
layout(location = 7) in vec4 aColor;
uniform mat4 uViewProjection;
uniform vec2 uTextureOffset;
uniform vec2 uTextureScale;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    // The cofactor matrix is the inverse transpose up to a scale that normalising removes: it
    // keeps normals perpendicular under non-uniform scale (platforms, paths) at the cost of
    // three cross products instead of an inverse per vertex. A mirroring model flips it back.
    mat3 linear = mat3(model);
    mat3 cofactor = mat3(cross(linear[1], linear[2]), cross(linear[2], linear[0]), cross(linear[0], linear[1]));
    float handedness = dot(cross(linear[0], linear[1]), linear[2]) < 0.0 ? -1.0 : 1.0;
    vNormal = handedness * (cofactor * aNormal);
    vUv = aUv * uTextureScale + uTextureOffset;
    vColor = aColor;
    gl_Position = uViewProjection * model * vec4(aPosition, 1.0);
}
)",
                                    R"(
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform float uLit;
uniform float uTransparent;
layout(location = 0) out vec4 fragColor;
void main() {
    vec4 texel = texture(uTexture, vUv);
    // Opaque: the texture's alpha masks it over the colour. Transparent: it is the alpha.
    vec3 opaqueColor = vColor.rgb * mix(vec3(1.0), texel.rgb, texel.a);
    vec4 base = mix(vec4(opaqueColor, vColor.a), vColor * texel, uTransparent);
    float diffuse = max(dot(normalize(vNormal), -uLightDirection), 0.0);
    vec3 lighting = mix(vec3(1.0), uAmbient + uLightColor * diffuse, uLit);
    fragColor = vec4(base.rgb * lighting, base.a);
}
)"};

// There is no model matrix, so positions must be in world space before upload. A white opaque
// texel leaves the vertex colour as it is.
const GLShaderSource kUnlitShader{"unlit",
                                  R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProjection;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)",
                                  R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
layout(location = 0) out vec4 fragColor;
void main() {
    fragColor = vColor * texture(uTexture, vUv);
}
)"};

// Depth lands exactly on the far plane, so over a depth buffer cleared to 1 the test must accept
// equal values. For direction +x the heading is 0.25; a rotation of 90 subtracts 0.25, so +x then
// shows the column that +z showed unrotated. fract wraps negative headings, and the horizon
// samples v = 0.5.
const GLShaderSource kSkyShader{"sky",
                                R"(
layout(location = 0) in vec2 aPosition;
uniform mat4 uInverseViewProjection;
out vec4 vDirection;
void main() {
    // Projective, so interpolated across the screen and divided per fragment.
    vDirection = uInverseViewProjection * vec4(aPosition, 1.0, 1.0);
    gl_Position = vec4(aPosition, 1.0, 1.0);
}
)",
                                R"(
in vec4 vDirection;
uniform sampler2D uTexture;
uniform float uRotation;
uniform vec4 uTint;
layout(location = 0) out vec4 fragColor;
const float kPi = 3.14159265358979;
void main() {
    vec3 direction = normalize(vDirection.xyz / vDirection.w);
    // Heading 0 at +z growing towards +x, as the world's yaw; rotation turns the panorama.
    float heading = atan(direction.x, direction.z) / (2.0 * kPi) - uRotation / 360.0;
    float elevation = asin(clamp(direction.y, -1.0, 1.0)) / kPi + 0.5;
    fragColor = uTint * texture(uTexture, vec2(fract(heading), elevation));
}
)"};

// Maps pixels to clip space with y growing upwards: x = 200 in a framebuffer 800 wide becomes
// -0.5. Both components of uFramebufferSize must be nonzero. Depth is constant, so overlap is
// settled by draw order.
const GLShaderSource kOverlayShader{"overlay",
                                    R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uFramebufferSize;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPosition / uFramebufferSize * 2.0 - 1.0, 0.0, 1.0);
}
)",
                                    R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
layout(location = 0) out vec4 fragColor;
void main() {
    fragColor = vColor * texture(uTexture, vUv);
}
)"};

}  // namespace td::engine
