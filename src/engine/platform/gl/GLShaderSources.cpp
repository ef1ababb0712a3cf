/*
 * Holds the GLSL text of the renderer's passes, each as a name, a vertex stage and a fragment
 * stage. The strings carry no version line, so one that suits the context has to be put ahead of
 * them before compiling: GLSL's default version lacks layout locations and in/out variables.
 * Attribute locations are fixed here and must agree with the vertex layouts set up in C++. The lit
 * and depth shaders share locations for position and model matrix, so one instance buffer can feed
 * both. Uniforms are found by name, so renaming one means changing the code that sets it.
 */
#include "engine/platform/gl/GLShaderSources.h"

namespace td::engine {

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
out vec3 vWorld;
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
    vec4 world = model * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    gl_Position = uViewProjection * world;
}
)",
                                    R"(
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in vec3 vWorld;
uniform sampler2D uTexture;
uniform highp sampler2DShadow uShadowMap;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uAmbientTilt;
uniform float uLit;
uniform float uTransparent;
uniform float uShadowed;
uniform mat4 uShadowViewProjection;
uniform float uShadowTexel;
uniform float uShadowNormalOffset;
uniform vec3 uEye;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
layout(location = 0) out vec4 fragColor;

// Share of the sun that reaches the point: four comparisons half a texel either side, each already
// a 2 x 2 blend, so shadow edges come out soft rather than stepped.
float SunShare(vec3 normal) {
    vec4 clip = uShadowViewProjection * vec4(vWorld + normal * uShadowNormalOffset, 1.0);
    vec3 coord = clip.xyz / clip.w * 0.5 + 0.5;
    if (coord.x <= 0.0 || coord.y <= 0.0 || coord.x >= 1.0 || coord.y >= 1.0 || coord.z >= 1.0) return 1.0;
    vec2 d = vec2(0.5 * uShadowTexel);
    float lit = texture(uShadowMap, vec3(coord.xy + vec2(-d.x, -d.y), coord.z)) +
                texture(uShadowMap, vec3(coord.xy + vec2(d.x, -d.y), coord.z)) +
                texture(uShadowMap, vec3(coord.xy + vec2(-d.x, d.y), coord.z)) +
                texture(uShadowMap, vec3(coord.xy + vec2(d.x, d.y), coord.z));
    return 0.25 * lit;
}

void main() {
    vec4 texel = texture(uTexture, vUv);
    // Opaque: the texture's alpha masks it over the colour. Transparent: it is the alpha.
    vec3 opaqueColor = vColor.rgb * mix(vec3(1.0), texel.rgb, texel.a);
    vec4 base = mix(vec4(opaqueColor, vColor.a), vColor * texel, uTransparent);
    vec3 normal = normalize(vNormal);
    float diffuse = max(dot(normal, -uLightDirection), 0.0);
    if (uShadowed > 0.5 && diffuse > 0.0) diffuse *= SunShare(normal);
    vec3 lighting = mix(vec3(1.0), uAmbient + uAmbientTilt * normal.y + uLightColor * diffuse, uLit);
    vec3 color = base.rgb * lighting;
    if (uFogRange.y > uFogRange.x) {
        float fog = clamp((distance(vWorld, uEye) - uFogRange.x) / (uFogRange.y - uFogRange.x), 0.0, 1.0);
        color = mix(color, uFogColor, fog);
    }
    fragColor = vec4(color, base.a);
}
)"};

// Only depth is wanted, so the fragment stage is empty and the rasteriser writes the depth itself.
// Locations 1, 2 and 7 are left out because normals, texture coordinates and colours do not affect
// it.
const GLShaderSource kDepthShader{"shadow depth",
                                  R"(
layout(location = 0) in vec3 aPosition;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
uniform mat4 uLightViewProjection;
void main() {
    gl_Position = uLightViewProjection * mat4(aModel0, aModel1, aModel2, aModel3) * vec4(aPosition, 1.0);
}
)",
                                  R"(
void main() {
}
)"};

// Positions arrive already in world space, so there is no model matrix. Neither light nor fog is
// applied, and a white texel leaves the vertex colour unchanged.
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

// Depth comes out as exactly 1, the far plane, so the depth test must accept equality to pass over
// a buffer cleared to 1. The inverse matrix must leave out the camera's translation, since the
// unprojected point is used directly as a direction. Looking along +x gives heading 0.25 and
// elevation 0.5; a rotation of 90 brings the heading to 0, the column otherwise seen at +z. The
// clamp keeps rounding from pushing asin out of its domain, and fract wraps negative headings.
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

// Maps pixels to clip space: in a 1280 x 720 framebuffer, (320, 180) becomes (-0.5, -0.5). Depth
// is constant, so overlapping quads depend on draw order.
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
