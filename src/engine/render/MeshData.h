#pragma once

#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <optional>
#include <string_view>
#include <vector>

namespace td::engine {

// Triangle mesh kept on the CPU; backends upload it as they like.
//
// Conventions shared by every generator:
// - unit sized and centred at the origin: box 1x1x1; cylinder radius 0.5, height 1 along y;
//   sphere radius 0.5; cone base radius 0.5 at y = -0.5, apex at y = +0.5; plane 1x1 in XZ at
//   y = 0, facing +y.
// - one normal per vertex, unit length; hard edges use split vertices.
// - each triangle (a, b, c) satisfies cross(b - a, c - a) ~ outward normal. The left-handed
//   projection mirrors this on screen, so renderers treat clockwise as front facing.
// - uv u runs to the right and v up as seen from outside the face (plane: u along +x, v along +z).
struct MeshData {
    struct Bounds {
        glm::vec3 min{0.0f};
        glm::vec3 max{0.0f};
    };

    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;
    std::vector<glm::vec2> uvs;
    std::vector<std::uint32_t> indices;

    static MeshData Box();
    static MeshData Cylinder(int segments = 24);
    static MeshData Sphere(int segments = 24, int rings = 16);
    static MeshData Cone(int segments = 24);
    static MeshData Plane();

    // "box", "cylinder", "sphere", "cone", "plane" (case-sensitive, as data files name them);
    // nullopt for any other name so the caller can report it.
    static std::optional<MeshData> FromName(std::string_view name);

    std::size_t VertexCount() const { return positions.size(); }
    std::size_t TriangleCount() const { return indices.size() / 3; }
    Bounds ComputeBounds() const;
};

}  // namespace td::engine
