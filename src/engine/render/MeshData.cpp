/*
 * Builds unit-sized procedural meshes as parallel vertex arrays plus a list of triangle indices.
 * Each generator starts from an empty MeshData and the helpers append to it, so a vertex's index
 * is the vertex count just before it was added. Round shapes are swept about the y axis with
 * Around, and AddDisc closes their flat ends with vertices of its own, which keeps the rim a hard
 * edge. FromName turns a name into a generator run at its default detail.
 */
#include "engine/render/MeshData.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

namespace td::engine {
namespace {

// Positions, normals and uvs must grow together, since one index reads all three; pushing to one
// alone would misalign every later vertex.
std::uint32_t AddVertex(MeshData& mesh, glm::vec3 position, glm::vec3 normal, glm::vec2 uv) {
    mesh.positions.push_back(position);
    mesh.normals.push_back(normal);
    mesh.uvs.push_back(uv);
    return static_cast<std::uint32_t>(mesh.positions.size() - 1);
}

void AddTriangle(MeshData& mesh, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    mesh.indices.insert(mesh.indices.end(), {a, b, c});
}

// Flat quad centred at `center`, spanned by `right` (u) and `up` (v) half extents, facing `normal`.
void AddQuad(MeshData& mesh, glm::vec3 center, glm::vec3 right, glm::vec3 up, glm::vec3 normal) {
    const std::uint32_t v0 = AddVertex(mesh, center - right - up, normal, {0.0f, 0.0f});
    const std::uint32_t v1 = AddVertex(mesh, center + right - up, normal, {1.0f, 0.0f});
    const std::uint32_t v2 = AddVertex(mesh, center + right + up, normal, {1.0f, 1.0f});
    const std::uint32_t v3 = AddVertex(mesh, center - right + up, normal, {0.0f, 1.0f});
    // Seen from outside, right/up form a left-handed pair with the normal; pick the order that
    // keeps cross(b - a, c - a) along the normal.
    if (glm::dot(glm::cross(right, up), normal) > 0.0f) {
        AddTriangle(mesh, v0, v1, v2);
        AddTriangle(mesh, v0, v2, v3);
    } else {
        // Box and Plane come through here, as their axes' cross product points against the normal.
        // For the +x face, right = z and up = y give cross = -x, and the order v0, v2, v1 turns
        // that back to +x.
        AddTriangle(mesh, v0, v2, v1);
        AddTriangle(mesh, v0, v3, v2);
    }
}

// Direction around the y axis; angle 0 is +z and growing angles turn towards +x (yaw convention).
glm::vec3 Around(float angle) {
    return {std::sin(angle), 0.0f, std::cos(angle)};
}

// Flat disc at height y facing +y or -y, fanned from a centre vertex.
void AddDisc(MeshData& mesh, int segments, float y, bool facingUp) {
    const glm::vec3 normal{0.0f, facingUp ? 1.0f : -1.0f, 0.0f};
    const std::uint32_t center = AddVertex(mesh, {0.0f, y, 0.0f}, normal, {0.5f, 0.5f});
    const std::uint32_t first = static_cast<std::uint32_t>(mesh.positions.size());
    for (int i = 0; i <= segments; ++i) {
        const glm::vec3 rim = 0.5f * Around(glm::two_pi<float>() * static_cast<float>(i) / segments);
        // The rim has radius 0.5, so the uvs span 0..1 about the centre's (0.5, 0.5). v flips for
        // the lower disc because it is seen from below, matching the bottom face of Box.
        AddVertex(mesh, {rim.x, y, rim.z}, normal, {0.5f + rim.x, 0.5f + (facingUp ? rim.z : -rim.z)});
    }
    for (int i = 0; i < segments; ++i) {
        const std::uint32_t a = first + static_cast<std::uint32_t>(i);
        if (facingUp) {
            AddTriangle(mesh, center, a, a + 1);
        } else {
            AddTriangle(mesh, center, a + 1, a);
        }
    }
}

}  // namespace

MeshData MeshData::Box() {
    MeshData mesh;
    const glm::vec3 x{0.5f, 0.0f, 0.0f}, y{0.0f, 0.5f, 0.0f}, z{0.0f, 0.0f, 0.5f};
    // u = cross(normal, v) keeps every face's texture upright and unmirrored from outside.
    AddQuad(mesh, x, z, y, {1, 0, 0});
    AddQuad(mesh, -x, -z, y, {-1, 0, 0});
    AddQuad(mesh, z, -x, y, {0, 0, 1});
    AddQuad(mesh, -z, x, y, {0, 0, -1});
    AddQuad(mesh, y, x, z, {0, 1, 0});
    AddQuad(mesh, -y, x, -z, {0, -1, 0});
    return mesh;
}

MeshData MeshData::Cylinder(int segments) {
    // Fewer than 3 sides enclose no volume, and 0 would divide by zero below.
    segments = std::max(segments, 3);
    MeshData mesh;
    const std::uint32_t first = 0;
    // The column at i = segments lies on the one at i = 0 but has u = 1 instead of 0; sharing
    // vertices there would run the whole texture backwards across the last segment.
    for (int i = 0; i <= segments; ++i) {
        const float u = static_cast<float>(i) / segments;
        const glm::vec3 dir = Around(glm::two_pi<float>() * u);
        AddVertex(mesh, 0.5f * dir + glm::vec3(0, -0.5f, 0), dir, {u, 0.0f});
        AddVertex(mesh, 0.5f * dir + glm::vec3(0, 0.5f, 0), dir, {u, 1.0f});
    }
    for (int i = 0; i < segments; ++i) {
        // Each column is a bottom/top pair, so bottoms have even indices: i = 1 gives bottom 2 and
        // top 3, and the triangles (2, 4, 3) and (3, 4, 5).
        const std::uint32_t bottom = first + 2 * static_cast<std::uint32_t>(i);
        const std::uint32_t top = bottom + 1;
        AddTriangle(mesh, bottom, bottom + 2, top);
        AddTriangle(mesh, top, bottom + 2, top + 2);
    }
    AddDisc(mesh, segments, 0.5f, true);
    AddDisc(mesh, segments, -0.5f, false);
    return mesh;
}

MeshData MeshData::Sphere(int segments, int rings) {
    segments = std::max(segments, 3);
    // With 1 ring both pole tests below would skip their triangle, leaving a mesh without indices.
    rings = std::max(rings, 2);
    MeshData mesh;
    const auto stride = static_cast<std::uint32_t>(segments + 1);
    for (int j = 0; j <= rings; ++j) {
        const float v = static_cast<float>(j) / rings;
        // v = 0 is the south pole and v = 1 the north pole, so rows climb and a + stride is the
        // vertex above a on the same meridian.
        const float latitude = glm::pi<float>() * (v - 0.5f);
        for (int i = 0; i <= segments; ++i) {
            const float u = static_cast<float>(i) / segments;
            const glm::vec3 normal =
                std::cos(latitude) * Around(glm::two_pi<float>() * u) + glm::vec3(0, std::sin(latitude), 0);
            AddVertex(mesh, 0.5f * normal, glm::normalize(normal), {u, v});
        }
    }
    for (int j = 0; j < rings; ++j) {
        for (int i = 0; i < segments; ++i) {
            const std::uint32_t a = static_cast<std::uint32_t>(j) * stride + static_cast<std::uint32_t>(i);
            const std::uint32_t above = a + stride;
            // The pole rows collapse to a point: skip the triangle that would have no area.
            if (j > 0) AddTriangle(mesh, a, a + 1, above);
            if (j < rings - 1) AddTriangle(mesh, above, a + 1, above + 1);
        }
    }
    return mesh;
}

MeshData MeshData::Cone(int segments) {
    segments = std::max(segments, 3);
    MeshData mesh;
    // Side normal of a cone of radius r and height h leans up by r/h.
    const auto slopeNormal = [](float angle) {
        // The 0.5 is radius 0.5 over height 1; changing either size in the vertices below means
        // changing it here.
        return glm::normalize(Around(angle) + glm::vec3(0, 0.5f, 0));
    };
    for (int i = 0; i < segments; ++i) {
        const float u0 = static_cast<float>(i) / segments;
        const float u1 = static_cast<float>(i + 1) / segments;
        const float a0 = glm::two_pi<float>() * u0, a1 = glm::two_pi<float>() * u1;
        const std::uint32_t b0 =
            AddVertex(mesh, 0.5f * Around(a0) + glm::vec3(0, -0.5f, 0), slopeNormal(a0), {u0, 0.0f});
        const std::uint32_t b1 =
            AddVertex(mesh, 0.5f * Around(a1) + glm::vec3(0, -0.5f, 0), slopeNormal(a1), {u1, 0.0f});
        // One apex vertex per segment so its normal can point along the middle of the facet.
        const std::uint32_t apex =
            AddVertex(mesh, {0.0f, 0.5f, 0.0f}, slopeNormal(0.5f * (a0 + a1)), {0.5f * (u0 + u1), 1.0f});
        AddTriangle(mesh, b0, b1, apex);
    }
    AddDisc(mesh, segments, -0.5f, false);
    return mesh;
}

MeshData MeshData::Plane() {
    MeshData mesh;
    AddQuad(mesh, glm::vec3(0.0f), {0.5f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.5f}, {0, 1, 0});
    return mesh;
}

std::optional<MeshData> MeshData::FromName(std::string_view name) {
    // "quad" is not matched here and gives nullopt, although PrimitiveMesh has that name. Detail
    // differs too: "cylinder" gets 24 segments here, while PrimitiveMeshData asks for 12.
    if (name == "box") return Box();
    if (name == "cylinder") return Cylinder();
    if (name == "sphere") return Sphere();
    if (name == "cone") return Cone();
    if (name == "plane") return Plane();
    if (name == "capsule") return Capsule();
    if (name == "dome") return Dome();
    if (name == "taper") return Taper();
    if (name == "torus") return Torus();
    if (name == "hexagon") return Prism(6);
    if (name == "wedge") return Wedge();
    if (name == "gem") return Gem();
    if (name == "bevelBox") return BevelBox();
    if (name == "rock") return Rock();
    return std::nullopt;
}

MeshData::Bounds MeshData::ComputeBounds() const {
    if (positions.empty()) return {};
    // Starting from a real vertex keeps the origin out of the box: x values from 2 to 3 give min.x
    // = 2, where a default Bounds would leave 0.
    Bounds bounds{positions.front(), positions.front()};
    for (const glm::vec3& p : positions) {
        bounds.min = glm::min(bounds.min, p);
        bounds.max = glm::max(bounds.max, p);
    }
    return bounds;
}

}  // namespace td::engine
