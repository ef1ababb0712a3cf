#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <span>
#include <vector>

#include "engine/render/MeshData.h"

// Shapes beyond the five basic primitives, for models that read at a glance: rounded and
// faceted pieces, rings, rocks. Every one keeps MeshData's conventions (unit sized, centred,
// outward winding).
namespace td::engine {
namespace {

std::uint32_t Vertex(MeshData& mesh, glm::vec3 position, glm::vec3 normal, glm::vec2 uv) {
    mesh.positions.push_back(position);
    mesh.normals.push_back(normal);
    mesh.uvs.push_back(uv);
    return static_cast<std::uint32_t>(mesh.positions.size() - 1);
}

glm::vec3 Around(float angle) {
    return {std::sin(angle), 0.0f, std::cos(angle)};
}

// Texture coordinates projected along the face's main axis, upright as the box's faces are.
glm::vec2 PlanarUv(glm::vec3 p, glm::vec3 normal) {
    const glm::vec3 a = glm::abs(normal);
    if (a.y >= a.x && a.y >= a.z) return {p.x + 0.5f, (normal.y > 0 ? p.z : -p.z) + 0.5f};
    if (a.x >= a.z) return {(normal.x > 0 ? -p.z : p.z) + 0.5f, p.y + 0.5f};
    return {(normal.z > 0 ? p.x : -p.x) + 0.5f, p.y + 0.5f};
}

// A face of a shape that contains `inside`: wound so its normal points away from that point.
void FlatTriangle(MeshData& mesh, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 inside = glm::vec3(0.0f)) {
    glm::vec3 normal = glm::cross(b - a, c - a);
    if (glm::length(normal) < 1e-9f) return;
    if (glm::dot(normal, (a + b + c) / 3.0f - inside) < 0.0f) {
        std::swap(b, c);
        normal = -normal;
    }
    normal = glm::normalize(normal);
    const std::uint32_t i = Vertex(mesh, a, normal, PlanarUv(a, normal));
    Vertex(mesh, b, normal, PlanarUv(b, normal));
    Vertex(mesh, c, normal, PlanarUv(c, normal));
    mesh.indices.insert(mesh.indices.end(), {i, i + 1, i + 2});
}

void FlatQuad(MeshData& mesh, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d,
              glm::vec3 inside = glm::vec3(0.0f)) {
    FlatTriangle(mesh, a, b, c, inside);
    FlatTriangle(mesh, a, c, d, inside);
}

// A point of a profile turned about the y axis: radius, height and the outward normal in the
// (radius, height) plane.
struct ProfilePoint {
    float radius;
    float y;
    glm::vec2 normal;
};

// The surface swept by the profile (bottom to top), with flat discs closing an open bottom or top.
MeshData Lathe(std::span<const ProfilePoint> profile, int segments, bool caps) {
    MeshData mesh;
    const auto stride = static_cast<std::uint32_t>(segments + 1);
    for (const ProfilePoint& point : profile) {
        const glm::vec2 n = glm::normalize(point.normal);
        for (int i = 0; i <= segments; ++i) {
            const float u = static_cast<float>(i) / static_cast<float>(segments);
            const glm::vec3 dir = Around(glm::two_pi<float>() * u);
            Vertex(mesh, dir * point.radius + glm::vec3(0, point.y, 0), dir * n.x + glm::vec3(0, n.y, 0),
                   {u, point.y + 0.5f});
        }
    }
    for (std::size_t j = 0; j + 1 < profile.size(); ++j) {
        if (profile[j].radius == profile[j + 1].radius && profile[j].y == profile[j + 1].y) continue;
        for (int i = 0; i < segments; ++i) {
            const auto low = static_cast<std::uint32_t>(j) * stride + static_cast<std::uint32_t>(i);
            const std::uint32_t high = low + stride;
            if (profile[j].radius > 0.0f) mesh.indices.insert(mesh.indices.end(), {low, low + 1, high});
            if (profile[j + 1].radius > 0.0f)
                mesh.indices.insert(mesh.indices.end(), {high, low + 1, high + 1});
        }
    }
    if (caps) {
        for (bool top : {false, true}) {
            const ProfilePoint& end = top ? profile.back() : profile.front();
            if (end.radius <= 0.0f) continue;
            const glm::vec3 normal{0.0f, top ? 1.0f : -1.0f, 0.0f};
            const std::uint32_t centre = Vertex(mesh, {0.0f, end.y, 0.0f}, normal, {0.5f, 0.5f});
            for (int i = 0; i <= segments; ++i) {
                const glm::vec3 rim =
                    Around(glm::two_pi<float>() * static_cast<float>(i) / segments) * end.radius;
                Vertex(mesh, rim + glm::vec3(0, end.y, 0), normal,
                       {0.5f + rim.x, 0.5f + (top ? rim.z : -rim.z)});
            }
            for (int i = 0; i < segments; ++i) {
                const std::uint32_t a = centre + 1 + static_cast<std::uint32_t>(i);
                if (top) {
                    mesh.indices.insert(mesh.indices.end(), {centre, a, a + 1});
                } else {
                    mesh.indices.insert(mesh.indices.end(), {centre, a + 1, a});
                }
            }
        }
    }
    return mesh;
}

// Small deterministic hash in 0..1, so every run makes the same rock.
float Hash(glm::vec3 p) {
    const float h = std::sin(glm::dot(p, glm::vec3(12.9898f, 78.233f, 37.719f))) * 43758.5453f;
    return h - std::floor(h);
}

}  // namespace

MeshData MeshData::Capsule(int segments) {
    // Half-ellipsoid ends a quarter of the height each.
    std::vector<ProfilePoint> profile;
    constexpr int kCapRings = 4;
    for (int j = 0; j <= kCapRings; ++j) {
        const float a = -glm::half_pi<float>() + glm::half_pi<float>() * j / kCapRings;
        profile.push_back(
            {0.5f * std::cos(a), -0.25f + 0.25f * std::sin(a), {0.25f * std::cos(a), 0.5f * std::sin(a)}});
    }
    for (int j = 0; j <= kCapRings; ++j) {
        const float a = glm::half_pi<float>() * j / kCapRings;
        profile.push_back(
            {0.5f * std::cos(a), 0.25f + 0.25f * std::sin(a), {0.25f * std::cos(a), 0.5f * std::sin(a)}});
    }
    profile.front().radius = 0.0f;
    profile.back().radius = 0.0f;
    return Lathe(profile, segments, false);
}

MeshData MeshData::Dome(int segments) {
    std::vector<ProfilePoint> profile;
    constexpr int kRings = 6;
    for (int j = 0; j <= kRings; ++j) {
        const float a = glm::half_pi<float>() * j / kRings;
        // Half an ellipsoid: radius 0.5 across, a whole unit tall from its flat base.
        profile.push_back({0.5f * std::cos(a), -0.5f + std::sin(a), {std::cos(a), 0.5f * std::sin(a)}});
    }
    profile.back().radius = 0.0f;
    return Lathe(profile, segments, true);
}

MeshData MeshData::Taper(int segments, float topRadius) {
    const float slope = 0.5f - topRadius;
    const ProfilePoint profile[] = {{0.5f, -0.5f, {1.0f, slope}}, {topRadius, 0.5f, {1.0f, slope}}};
    return Lathe(profile, segments, true);
}

MeshData MeshData::Torus(int segments, float tubeRadius) {
    std::vector<ProfilePoint> profile;
    constexpr int kTubeSides = 8;
    const float ring = 0.5f - tubeRadius;
    for (int j = 0; j <= kTubeSides; ++j) {
        const float a = -glm::pi<float>() + glm::two_pi<float>() * j / kTubeSides;
        profile.push_back(
            {ring + tubeRadius * std::cos(a), tubeRadius * std::sin(a), {std::cos(a), std::sin(a)}});
    }
    return Lathe(profile, segments, false);
}

MeshData MeshData::Prism(int sides) {
    sides = std::max(sides, 3);
    MeshData mesh;
    // Faces point along the yaw directions, a flat side towards +z.
    const float half = glm::pi<float>() / static_cast<float>(sides);
    for (int i = 0; i < sides; ++i) {
        const glm::vec3 a = Around(half * (2 * i - 1)) * 0.5f, b = Around(half * (2 * i + 1)) * 0.5f;
        const glm::vec3 up{0, 0.5f, 0};
        FlatQuad(mesh, a - up, b - up, b + up, a + up);
        FlatTriangle(mesh, up, a + up, b + up);
        FlatTriangle(mesh, -up, a - up, b - up);
    }
    return mesh;
}

MeshData MeshData::Wedge() {
    MeshData mesh;
    // A roof along z: the floor spans the unit square, the ridge runs along the top.
    const glm::vec3 l{-0.5f, -0.5f, 0}, r{0.5f, -0.5f, 0}, t{0, 0.5f, 0}, z{0, 0, 0.5f};
    const glm::vec3 inside{0.0f, -0.15f, 0.0f};
    FlatQuad(mesh, l - z, r - z, r + z, l + z, inside);
    FlatQuad(mesh, l - z, t - z, t + z, l + z, inside);
    FlatQuad(mesh, r - z, t - z, t + z, r + z, inside);
    FlatTriangle(mesh, l - z, r - z, t - z, inside);
    FlatTriangle(mesh, l + z, r + z, t + z, inside);
    return mesh;
}

MeshData MeshData::Gem(int sides) {
    sides = std::max(sides, 3);
    MeshData mesh;
    // A crystal: a long point above a girdle, a short one below.
    const glm::vec3 top{0, 0.5f, 0}, bottom{0, -0.5f, 0};
    constexpr float kGirdle = -0.15f;
    for (int i = 0; i < sides; ++i) {
        const glm::vec3 a = Around(glm::two_pi<float>() * i / sides) * 0.5f + glm::vec3(0, kGirdle, 0);
        const glm::vec3 b = Around(glm::two_pi<float>() * (i + 1) / sides) * 0.5f + glm::vec3(0, kGirdle, 0);
        FlatTriangle(mesh, top, a, b, glm::vec3(0, kGirdle, 0));
        FlatTriangle(mesh, bottom, a, b, glm::vec3(0, kGirdle, 0));
    }
    return mesh;
}

MeshData MeshData::BevelBox(float bevel) {
    bevel = std::clamp(bevel, 0.0f, 0.49f);
    MeshData mesh;
    const float o = 0.5f, i = 0.5f - bevel;
    // Each face inset by the bevel, each edge a slanted strip, each corner a triangle.
    for (int axis = 0; axis < 3; ++axis) {
        const int u = (axis + 1) % 3, v = (axis + 2) % 3;
        for (float side : {-1.0f, 1.0f}) {
            std::array<glm::vec3, 4> q;
            const float corners[4][2] = {{-i, -i}, {i, -i}, {i, i}, {-i, i}};
            for (int k = 0; k < 4; ++k) {
                q[k][axis] = side * o;
                q[k][u] = corners[k][0];
                q[k][v] = corners[k][1];
            }
            FlatQuad(mesh, q[0], q[1], q[2], q[3]);
        }
        // Edges parallel to `axis`.
        for (float su : {-1.0f, 1.0f}) {
            for (float sv : {-1.0f, 1.0f}) {
                glm::vec3 a, b, c, d;
                a[axis] = -i, b[axis] = i, c[axis] = i, d[axis] = -i;
                a[u] = b[u] = su * o;
                a[v] = b[v] = sv * i;
                c[u] = d[u] = su * i;
                c[v] = d[v] = sv * o;
                FlatQuad(mesh, a, b, c, d);
            }
        }
    }
    for (float sx : {-1.0f, 1.0f})
        for (float sy : {-1.0f, 1.0f})
            for (float sz : {-1.0f, 1.0f})
                FlatTriangle(mesh, {sx * o, sy * i, sz * i}, {sx * i, sy * o, sz * i},
                             {sx * i, sy * i, sz * o});
    return mesh;
}

MeshData MeshData::Rock() {
    // An icosahedron split once, its corners pushed in and out a little, flat faces: a boulder.
    const float t = (1.0f + std::sqrt(5.0f)) / 2.0f;
    std::vector<glm::vec3> corners = {{-1, t, 0}, {1, t, 0}, {-1, -t, 0}, {1, -t, 0},
                                      {0, -1, t}, {0, 1, t}, {0, -1, -t}, {0, 1, -t},
                                      {t, 0, -1}, {t, 0, 1}, {-t, 0, -1}, {-t, 0, 1}};
    const int faces[20][3] = {{0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11},
                              {1, 5, 9},  {5, 11, 4}, {11, 10, 2}, {10, 7, 6}, {7, 1, 8},
                              {3, 9, 4},  {3, 4, 2},  {3, 2, 6},   {3, 6, 8},  {3, 8, 9},
                              {4, 9, 5},  {2, 4, 11}, {6, 2, 10},  {8, 6, 7},  {9, 8, 1}};
    const auto shape = [](glm::vec3 p) {
        p = glm::normalize(p);
        float r = 0.4f + 0.1f * Hash(glm::round(p * 100.0f));
        glm::vec3 q = p * r;
        q.y = std::max(q.y, -0.32f);  // a flat underside to sit on
        return q;
    };
    MeshData mesh;
    for (const auto& f : faces) {
        const glm::vec3 a = corners[f[0]], b = corners[f[1]], c = corners[f[2]];
        const glm::vec3 ab = (a + b) * 0.5f, bc = (b + c) * 0.5f, ca = (c + a) * 0.5f;
        for (const auto& tri :
             {std::array{a, ab, ca}, std::array{ab, b, bc}, std::array{ca, bc, c}, std::array{ab, bc, ca}})
            FlatTriangle(mesh, shape(tri[0]), shape(tri[1]), shape(tri[2]));
    }
    // Fill the unit box as the other shapes do.
    const Bounds bounds = mesh.ComputeBounds();
    const glm::vec3 centre = (bounds.min + bounds.max) * 0.5f, size = bounds.max - bounds.min;
    for (glm::vec3& p : mesh.positions) p = (p - centre) / size;
    for (glm::vec3& n : mesh.normals) n = glm::normalize(n * size);
    return mesh;
}

}  // namespace td::engine
