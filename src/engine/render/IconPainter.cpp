/*
 * Draws icons on the CPU along two paths. Symbol tests sample points of each pixel against a shape
 * outline and layers symbol, rim and plate by the share of samples each covers; SymbolFor derives
 * such an icon from a name. Template gathers a hierarchy's renderers into parts and hands them to
 * Meshes, which turns them into lit view-space triangles, orders them, rasterises them into an
 * enlarged colour and depth buffer and averages that down. Both paths work in straight alpha with
 * y up, and the buffers live for a single call.
 */
#include "engine/render/IconPainter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/mat3x3.hpp>
#include <glm/matrix.hpp>
#include <limits>
#include <span>
#include <vector>

#include "engine/math/Math.h"
#include "engine/render/MeshPictureView.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PaintedMesh.h"
#include "engine/render/PrimitiveMeshData.h"
#include "engine/scene/GameObject.h"

namespace td::engine {
namespace {

constexpr int kSymbolSamples = 4;  // per pixel and axis

// Straight-alpha "over".
glm::vec4 Over(glm::vec4 top, glm::vec4 bottom) {
    const float alpha = top.w + bottom.w * (1.0f - top.w);
    // Two fully transparent layers would otherwise divide by zero.
    if (alpha <= 0.0f) return glm::vec4(0.0f);
    const glm::vec3 rgb = (glm::vec3(top) * top.w + glm::vec3(bottom) * bottom.w * (1.0f - top.w)) / alpha;
    return {rgb, alpha};
}

// Counts how often a ray from p towards +x crosses the outline; an odd count means inside. An
// empty polygon gives false, as the loop never runs.
bool InsidePolygon(glm::vec2 p, std::span<const glm::vec2> polygon) {
    bool inside = false;  // even-odd, so concave outlines (bolt, chevron) work
    for (std::size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        const glm::vec2 a = polygon[i], b = polygon[j];
        // Comparing both ends with the same strict test counts a corner shared by two edges once,
        // and rules out level edges before the division by b.y - a.y.
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside;
}

// Corners run counter-clockwise from `startDegrees`. With an inner radius above zero the odd
// points move in to it, which makes a star: 5 corners give 10 points 36 degrees apart.
std::vector<glm::vec2> RegularPolygon(int corners, float radius, float startDegrees,
                                      float innerRadius = 0.0f) {
    std::vector<glm::vec2> points;
    const int count = innerRadius > 0.0f ? corners * 2 : corners;
    for (int i = 0; i < count; ++i) {
        const float angle = glm::radians(startDegrees) + glm::two_pi<float>() * static_cast<float>(i) / count;
        const float r = innerRadius > 0.0f && i % 2 == 1 ? innerRadius : radius;
        points.push_back({r * std::cos(angle), r * std::sin(angle)});
    }
    return points;
}

// Symbol space: the unit disc around the centre, y up.
bool InsideShape(IconShape shape, glm::vec2 p) {
    // The outlines are static, so they are built on the first call and reused for the many samples
    // of each icon.
    static const auto hexagon = RegularPolygon(6, 0.95f, 0.0f);
    static const auto star = RegularPolygon(5, 1.0f, 90.0f, 0.45f);
    static const std::vector<glm::vec2> triangle{{0.0f, 0.95f}, {-0.95f, -0.72f}, {0.95f, -0.72f}};
    static const std::vector<glm::vec2> shield{{-0.8f, 0.85f}, {0.8f, 0.85f},  {0.8f, 0.15f}, {0.6f, -0.4f},
                                               {0.0f, -1.0f},  {-0.6f, -0.4f}, {-0.8f, 0.15f}};
    static const std::vector<glm::vec2> bolt{{0.25f, 1.0f},  {-0.6f, -0.1f}, {-0.05f, -0.1f},
                                             {-0.3f, -1.0f}, {0.6f, 0.15f},  {0.05f, 0.15f}};
    static const std::vector<glm::vec2> chevron{{0.0f, 0.85f}, {0.9f, -0.05f},  {0.9f, -0.55f},
                                                {0.0f, 0.35f}, {-0.9f, -0.55f}, {-0.9f, -0.05f}};
    static const std::vector<glm::vec2> heartPoint{{-0.88f, 0.12f}, {0.88f, 0.12f}, {0.0f, -0.9f}};
    static const std::vector<glm::vec2> pennant{{-0.6f, 0.9f}, {0.85f, 0.45f}, {-0.6f, 0.0f}};
    switch (shape) {
        case IconShape::Disc:
            return glm::length(p) <= 0.9f;
        case IconShape::Ring: {
            const float r = glm::length(p);
            // The hole is tested along with the outer edge, so the plate shows through the middle.
            return r <= 0.95f && r >= 0.58f;
        }
        case IconShape::Square:
            return std::abs(p.x) <= 0.75f && std::abs(p.y) <= 0.75f;
        case IconShape::Diamond:
            return std::abs(p.x) + std::abs(p.y) <= 1.0f;
        case IconShape::Triangle:
            return InsidePolygon(p, triangle);
        case IconShape::Hexagon:
            return InsidePolygon(p, hexagon);
        case IconShape::Star:
            return InsidePolygon(p, star);
        case IconShape::Cross:
            return (std::abs(p.x) <= 0.3f && std::abs(p.y) <= 0.9f) ||
                   (std::abs(p.y) <= 0.3f && std::abs(p.x) <= 0.9f);
        case IconShape::Shield:
            return InsidePolygon(p, shield);
        case IconShape::Bolt:
            return InsidePolygon(p, bolt);
        case IconShape::Drop: {
            // A disc low down with a point rising from it: the cone's sides touch the disc.
            const glm::vec2 centre{0.0f, -0.3f};
            constexpr float radius = 0.62f;
            if (glm::distance(p, centre) <= radius) return true;
            const glm::vec2 apex{0.0f, 1.0f};
            const float apexDistance = apex.y - centre.y;
            // The sides are tangents from the apex to the disc, so the sine of the half angle is
            // radius over distance: 0.62 / 1.3 gives about 28.5 degrees.
            const float tangentHalfAngle = std::asin(radius / apexDistance);
            const glm::vec2 fromApex = p - apex;
            // Cuts the cone above its tip and farther from it than the disc's centre; lower down
            // the disc test above decides alone.
            if (fromApex.y > 0.0f || glm::length(fromApex) > apexDistance) return false;
            // The angle is measured from straight down, and the absolute x covers both sides at
            // once.
            return std::atan2(std::abs(fromApex.x), -fromApex.y) <= tangentHalfAngle;
        }
        case IconShape::Chevron:
            return InsidePolygon(p, chevron);
        case IconShape::Heart:
            // Two discs form the lobes, and a triangle fills the space below them down to the
            // point.
            return glm::distance(p, glm::vec2(-0.42f, 0.3f)) <= 0.5f ||
                   glm::distance(p, glm::vec2(0.42f, 0.3f)) <= 0.5f || InsidePolygon(p, heartPoint);
        case IconShape::Flag:
            return (p.x >= -0.8f && p.x <= -0.55f && p.y >= -0.95f && p.y <= 0.9f) ||
                   InsidePolygon(p, pennant);
    }
    // Reached by a value outside the enumeration, which draws no symbol.
    return false;
}

// Signed distance to a rounded square of half size `half` and corner radius `radius`.
float RoundedSquareDistance(glm::vec2 p, float half, float radius) {
    // q is measured from the corner circles' centres. With half 0.94 and radius 0.24, the point
    // (0.94, 0) gives q = (0.24, -0.7) and distance 0, right on the edge, while (0.94, 0.94) gives
    // about 0.1 and is outside.
    const glm::vec2 q = glm::abs(p) - glm::vec2(half - radius);
    return glm::length(glm::max(q, glm::vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

glm::vec3 FromHsv(float hueDegrees, float saturation, float value) {
    const float h = std::fmod(hueDegrees, 360.0f) / 60.0f;
    const float c = value * saturation;
    const float x = c * (1.0f - std::abs(std::fmod(h, 2.0f) - 1.0f));
    glm::vec3 rgb;
    switch (static_cast<int>(h)) {
        case 0:
            rgb = {c, x, 0};
            break;
        case 1:
            rgb = {x, c, 0};
            break;
        case 2:
            rgb = {0, c, x};
            break;
        case 3:
            rgb = {0, x, c};
            break;
        case 4:
            rgb = {x, 0, c};
            break;
        default:
            rgb = {c, 0, x};
            break;
    }
    // Lifts all channels equally so that the largest equals `value`; lower saturation means more
    // lift and a greyer colour.
    return rgb + glm::vec3(value - c);
}

// Mixes in one byte at a time, with the products wrapping at 64 bits. SymbolFor's pictures follow
// from this value, so changing a constant here changes the icons of names.
std::uint64_t HashName(std::string_view name) {
    std::uint64_t hash = 1469598103934665603ull;  // FNV-1a
    // Reading the bytes as unsigned keeps the hash the same whether or not the platform's char is
    // signed.
    for (unsigned char c : name) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return hash;
}

// A face that passed SeenTriangles. Its corners stay in view units; Meshes converts them to raster
// pixels just before drawing.
struct Triangle {
    std::array<glm::vec3, 3> view;   // x, y on the picture; z away from the eye
    std::array<glm::vec4, 3> color;  // lit at each corner, blended across (smooth shapes stay smooth)
};

}  // namespace

TextureData IconPainter::Symbol(const SymbolIcon& icon, int size) {
    size = std::max(size, 1);
    TextureData image(size, size);
    constexpr float kSymbolScale = 0.62f;  // symbol radius as a share of the plate's half size
    constexpr float kOutlineGrowth = 1.14f;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            float plate = 0.0f, outline = 0.0f, symbol = 0.0f;
            for (int sy = 0; sy < kSymbolSamples; ++sy) {
                for (int sx = 0; sx < kSymbolSamples; ++sx) {
                    // Sample position on the plate, -1..1 on both axes, with samples at the
                    // centres of a 4 by 4 grid inside the pixel.
                    const glm::vec2 p{(x + (sx + 0.5f) / kSymbolSamples) / size * 2.0f - 1.0f,
                                      (y + (sy + 0.5f) / kSymbolSamples) / size * 2.0f - 1.0f};
                    if (RoundedSquareDistance(p, 0.94f, 0.24f) <= 0.0f) plate += 1.0f;
                    // Dividing the point enlarges the shape's unit disc to 0.62 of the plate's
                    // half size.
                    if (InsideShape(icon.shape, p / kSymbolScale)) symbol += 1.0f;
                    // The rim is the same shape grown by 14% about the centre and drawn beneath
                    // the symbol, so it shows where it sticks out. A ring gets its rim on the
                    // outside only, because its hole grows too.
                    if (InsideShape(icon.shape, p / (kSymbolScale * kOutlineGrowth))) outline += 1.0f;
                }
            }
            constexpr float kSamples = kSymbolSamples * kSymbolSamples;
            const float v = (y + 0.5f) / size;
            // A little light from above on the plate and the symbol.
            glm::vec4 background = icon.background;
            // Coverage goes into alpha, which is what smooths the edges: 4 of 16 samples inside
            // give a quarter of the plate's alpha. The light factor runs from 0.8 at the bottom to
            // 1.15 at the top.
            background =
                glm::vec4(glm::vec3(background) * (0.8f + 0.35f * v), background.w * plate / kSamples);
            glm::vec4 rim = icon.outline;
            rim.w *= outline / kSamples;
            glm::vec4 ink = icon.color;
            ink = glm::vec4(glm::min(glm::vec3(ink) * (0.85f + 0.25f * v), glm::vec3(1.0f)),
                            ink.w * symbol / kSamples);
            // Symbol over rim over plate; the nesting sets which layer hides which.
            image.SetPixel(x, y, Over(ink, Over(rim, background)));
        }
    }
    return image;
}

SymbolIcon IconPainter::SymbolFor(std::string_view name) {
    const std::uint64_t hash = HashName(name);
    // The shapes up to the chevron: the ones added later stand for things (life, wave), and
    // keeping the count keeps every name's picture as it was.
    constexpr int kShapes = static_cast<int>(IconShape::Chevron) + 1;
    SymbolIcon icon;
    icon.shape = static_cast<IconShape>(hash % kShapes);
    // The shift keeps hue and shape apart. 360 is a multiple of the 12 shapes, so hash % 360 would
    // fix hash % 12 and leave each shape just 30 hues.
    const float hue = static_cast<float>((hash >> 16) % 360);
    // Symbol and plate share the hue, bright for the one and dark for the other, so they contrast
    // whatever the hash picks.
    icon.color = glm::vec4(FromHsv(hue, 0.6f, 0.98f), 1.0f);
    icon.background = glm::vec4(FromHsv(hue, 0.45f, 0.26f), 1.0f);
    return icon;
}

TextureData IconPainter::Template(const GameObject& root, int size, glm::vec4 background) {
    // Placing the parts relative to the root makes the picture independent of where the object
    // stands and how it is turned or scaled in the scene.
    const glm::mat4 rootInverse = root.transform()->worldToLocalMatrix();
    std::vector<PaintedMesh> parts;
    for (const MeshRenderer* renderer : root.GetComponentsInChildren<MeshRenderer>()) {
        if (!renderer->enabled()) continue;
        parts.push_back({renderer->mesh, rootInverse * renderer->transform()->localToWorldMatrix(),
                         renderer->drawColor()});
    }
    MeshPictureView view;
    // Front-right and above: the eye sits towards +x, +y, +z of the template.
    view.eye = LookRotation(glm::normalize(glm::vec3(-0.75f, -0.7f, -1.0f)));
    view.width = view.height = size;
    view.background = background;
    return Meshes(parts, view);
}

namespace {

// What the camera sees of the parts: every face turned to the eye, lit at its corners, in view
// space; `low` and `high` bound them on the picture plane.
std::vector<Triangle> SeenTriangles(std::span<const PaintedMesh> parts, const MeshPictureView& view,
                                    glm::vec2& low, glm::vec2& high) {
    // The conjugate of a unit quaternion is its inverse. View space is only rotated, not moved;
    // Meshes centres the picture from the bounds.
    const glm::quat toView = glm::conjugate(view.eye);
    const glm::vec3 towardsLight = -glm::normalize(view.lightDirection);
    const glm::vec3 lookDirection = view.eye * glm::vec3(0, 0, 1);
    std::vector<Triangle> triangles;
    // The bounds start inside out so that the first corner sets both. With no corners they stay
    // that way, and Meshes must not use them when the list is empty.
    low = glm::vec2(std::numeric_limits<float>::max());
    high = glm::vec2(std::numeric_limits<float>::lowest());
    for (const PaintedMesh& part : parts) {
        const glm::vec4 color = part.color;
        // Written as a negation so that a NaN alpha is skipped as well.
        if (!(color.w > 0.0f)) continue;
        const glm::mat4& model = part.model;
        // Normals go through the cofactor of the placement, which keeps them perpendicular
        // under uneven scale (normalising removes its size).
        const glm::mat3 linear(model);
        const glm::mat3 normalMatrix(glm::cross(linear[1], linear[2]), glm::cross(linear[2], linear[0]),
                                     glm::cross(linear[0], linear[1]));
        // A mirrored placement has a negative determinant, which turns the cofactor's normals
        // inward; this sign turns them back out.
        const float handedness = glm::determinant(linear) < 0.0f ? -1.0f : 1.0f;
        const MeshData& mesh = PrimitiveMeshData(part.mesh);
        // Plane and Quad are single sheets with no far side to hide, so when opaque they skip the
        // test for faces turned away.
        const bool closed = part.mesh != PrimitiveMesh::Plane && part.mesh != PrimitiveMesh::Quad;
        for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
            std::array<glm::vec3, 3> world;
            Triangle triangle;
            for (int k = 0; k < 3; ++k) {
                world[k] = glm::vec3(model * glm::vec4(mesh.positions[mesh.indices[i + k]], 1.0f));
                triangle.view[k] = toView * world[k];
                // Bounds grow before any face is dropped, so faces turned away still count towards
                // the framing.
                low = glm::min(low, glm::vec2(triangle.view[k]));
                high = glm::max(high, glm::vec2(triangle.view[k]));
            }
            const glm::vec3 face = glm::cross(world[1] - world[0], world[2] - world[0]);
            // A face without area has no direction to normalise and covers no pixels.
            if (glm::length(face) < 1e-12f) continue;
            // Faces turned away are hidden behind the near side of a closed shape, and would tint a
            // see-through part twice: only near faces count. Flat meshes show both sides.
            if (closed || color.w < 1.0f) {
                // Facing is judged by the sum of the corner normals, not by the order of the
                // indices, so winding does not matter here.
                const glm::vec3 outward = handedness * (normalMatrix * (mesh.normals[mesh.indices[i]] +
                                                                        mesh.normals[mesh.indices[i + 1]] +
                                                                        mesh.normals[mesh.indices[i + 2]]));
                if (glm::dot(outward, lookDirection) > 0.0f) continue;
            }
            // Only faces turned to the eye survive the depth test; light them as seen.
            const float facing = glm::dot(face, lookDirection) > 0.0f ? -1.0f : 1.0f;
            for (int k = 0; k < 3; ++k) {
                glm::vec3 normal = handedness * (normalMatrix * mesh.normals[mesh.indices[i + k]]);
                // A corner normal that is zero or was flattened by the scale falls back to the
                // face's own.
                normal = glm::length(normal) > 1e-12f ? glm::normalize(normal) : glm::normalize(face);
                // Turns the normal to the seen side, so a sheet viewed from behind is lit as that
                // side and not as its front.
                if (glm::dot(normal, face) * facing < 0.0f) normal = -normal;
                const float diffuse = std::max(glm::dot(normal, towardsLight), 0.0f);
                // Unlit corners keep 0.38 of the colour. A diffuse of 0.5 gives 0.74, and from
                // about 0.86 upwards the factor passes 1, so the clamp holds bright colours in
                // range.
                triangle.color[k] = glm::vec4(
                    glm::min(glm::vec3(color) * (0.38f + 0.72f * diffuse), glm::vec3(1.0f)), color.w);
            }
            triangles.push_back(triangle);
        }
    }
    return triangles;
}

// One corner is enough, since the three take their alpha from the same part.
bool IsOpaque(const Triangle& t) {
    return t.color[0].w >= 1.0f;
}

// Opaque faces first, depth-tested; then see-through ones from far to near, blended over what
// lies behind them (a glowing field over a road) without hiding what comes after.
void PutInDrawingOrder(std::vector<Triangle>& triangles) {
    const auto firstSeeThrough = std::stable_partition(triangles.begin(), triangles.end(), IsOpaque);
    // z grows away from the eye, so the farthest corner has the largest. A face reaching to 5 is
    // drawn before one reaching to 3, and ties keep the order of the parts.
    const auto farthest = [](const Triangle& t) { return std::max({t.view[0].z, t.view[1].z, t.view[2].z}); };
    std::stable_sort(firstSeeThrough, triangles.end(),
                     [&](const Triangle& a, const Triangle& b) { return farthest(a) > farthest(b); });
}

// One triangle, already in raster pixels, into the colour and depth buffers.
void Rasterise(const Triangle& triangle, glm::vec3 a, glm::vec3 b, glm::vec3 c, int rasterWidth,
               int rasterHeight, std::vector<glm::vec4>& colour, std::vector<float>& depth) {
    const bool opaque = IsOpaque(triangle);
    // Twice the signed area. The sign depends on the winding, and dividing the weights by it makes
    // them positive inside the triangle either way.
    const float area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    if (std::abs(area) < 1e-9f) return;
    // The bounding box is cut to the raster, which keeps the indices below within both buffers.
    const int x0 = std::max(0, static_cast<int>(std::floor(std::min({a.x, b.x, c.x}))));
    const int x1 = std::min(rasterWidth - 1, static_cast<int>(std::ceil(std::max({a.x, b.x, c.x}))));
    const int y0 = std::max(0, static_cast<int>(std::floor(std::min({a.y, b.y, c.y}))));
    const int y1 = std::min(rasterHeight - 1, static_cast<int>(std::ceil(std::max({a.y, b.y, c.y}))));
    // The corner weights are linear in the pixel position: w = w0 + dx * x + dy * y.
    const float inverseArea = 1.0f / area;
    // For a = (0, 0), b = (4, 0), c = (0, 4) the area value is 16, a0 = 1 and aDx = aDy = -0.25.
    // The pixel centre (0.5, 0.5) then gets wa = 0.75 and wb = wc = 0.125.
    const float aDx = (b.y - c.y) * inverseArea, aDy = (c.x - b.x) * inverseArea,
                a0 = (b.x * c.y - b.y * c.x) * inverseArea;
    const float bDx = (c.y - a.y) * inverseArea, bDy = (a.x - c.x) * inverseArea,
                b0 = (c.x * a.y - c.y * a.x) * inverseArea;
    for (int y = y0; y <= y1; ++y) {
        const float py = y + 0.5f;
        const float aRow = a0 + aDy * py, bRow = b0 + bDy * py;
        for (int x = x0; x <= x1; ++x) {
            const float px = x + 0.5f;
            const float wa = aRow + aDx * px;
            const float wb = bRow + bDx * px;
            const float wc = 1.0f - wa - wb;
            // A negative weight puts the pixel centre beyond the side opposite that corner.
            if (wa < 0.0f || wb < 0.0f || wc < 0.0f) continue;
            // Blending z linearly is exact here because the view is orthographic; perspective
            // would need a division.
            const float z = wa * a.z + wb * b.z + wc * c.z;
            const std::size_t index = static_cast<std::size_t>(y) * rasterWidth + x;
            // At equal depth the face drawn first stays. See-through faces are tested too, so
            // opaque ones in front hide them.
            if (z >= depth[index]) continue;
            const glm::vec4 shaded = wa * triangle.color[0] + wb * triangle.color[1] + wc * triangle.color[2];
            if (opaque) {
                depth[index] = z;
                colour[index] = shaded;
            } else {
                // Depth is left alone, so a later see-through face still blends in. That relies on
                // PutInDrawingOrder having run first.
                colour[index] = Over(shaded, colour[index]);
            }
        }
    }
}

// The picture at its size from the supersampled raster.
TextureData Downsample(const std::vector<glm::vec4>& colour, int width, int height, int supersample) {
    const int rasterWidth = width * supersample;
    TextureData image(width, height);
    const float share = 1.0f / static_cast<float>(supersample * supersample);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Average premultiplied colour so transparent samples do not darken the edges.
            glm::vec3 rgb(0.0f);
            float alpha = 0.0f;
            for (int sy = 0; sy < supersample; ++sy) {
                for (int sx = 0; sx < supersample; ++sx) {
                    const glm::vec4 s = colour[static_cast<std::size_t>(y * supersample + sy) * rasterWidth +
                                               x * supersample + sx];
                    rgb += glm::vec3(s) * s.w;
                    alpha += s.w;
                }
            }
            // Dividing by the summed alpha returns to straight colour. One opaque red sample among
            // four gives pure red at alpha 0.25, not a darkened red.
            image.SetPixel(x, y, alpha > 0.0f ? glm::vec4(rgb / alpha, alpha * share) : glm::vec4(0.0f));
        }
    }
    return image;
}

}  // namespace

// Runs the steps in a fixed order: SeenTriangles also yields the bounds for the framing, and the
// sort must precede drawing because blending depends on it.
TextureData IconPainter::Meshes(std::span<const PaintedMesh> parts, const MeshPictureView& view) {
    const int width = std::max(view.width, 1), height = std::max(view.height, 1);
    // The raster grows with the square of this: a picture of 64 by 64 at 8 has 512 by 512 samples.
    const int supersample = std::clamp(view.supersample, 1, 8);
    glm::vec2 low, high;
    std::vector<Triangle> triangles = SeenTriangles(parts, view, low, high);
    PutInDrawingOrder(triangles);

    const int rasterWidth = width * supersample, rasterHeight = height * supersample;
    std::vector<glm::vec4> colour(static_cast<std::size_t>(rasterWidth) * rasterHeight, view.background);
    if (!triangles.empty()) {
        std::vector<float> depth(colour.size(), std::numeric_limits<float>::max());
        const glm::vec2 centre = (low + high) * 0.5f;
        // The floor avoids a division by zero when the parts seen edge-on have no width or height.
        // A `framing` above 1 leaves a margin.
        const glm::vec2 extent = glm::max((high - low) * view.framing, glm::vec2(1e-4f));
        // The smaller ratio fits both axes. A raster of 256 by 128 and an extent of 2 by 2 give
        // min(128, 64) = 64, so the parts fill 128 by 128 with 64 samples spare on either side.
        const float pixelsPerUnit = std::min(rasterWidth / extent.x, rasterHeight / extent.y);
        const glm::vec2 rasterCentre(rasterWidth * 0.5f, rasterHeight * 0.5f);
        const auto toPixels = [&](glm::vec3 v) {
            // z stays in view units, as it is only compared with other depths.
            return glm::vec3((glm::vec2(v) - centre) * pixelsPerUnit + rasterCentre, v.z);
        };
        for (const Triangle& triangle : triangles)
            Rasterise(triangle, toPixels(triangle.view[0]), toPixels(triangle.view[1]),
                      toPixels(triangle.view[2]), rasterWidth, rasterHeight, colour, depth);
    }
    return Downsample(colour, width, height, supersample);
}

}  // namespace td::engine
