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
    // Shapes for models: a pill (half-ellipsoid ends a quarter of the height each); a dome (half
    // ellipsoid on a flat base at y = -0.5, apex at +0.5); a tapered cylinder (top radius given);
    // a ring lying in x/z (outer radius 0.5, tube radius given); a prism of flat sides (a side
    // facing +z); a wedge (unit-square floor, ridge along z at the top); a faceted crystal
    // (points up and down); a box with bevelled edges; a faceted boulder with a flat underside.
    static MeshData Capsule(int segments = 16);
    static MeshData Dome(int segments = 16);
    static MeshData Taper(int segments = 16, float topRadius = 0.32f);
    static MeshData Torus(int segments = 20, float tubeRadius = 0.1f);
    static MeshData Prism(int sides = 6);
    static MeshData Wedge();
    static MeshData Gem(int sides = 6);
    static MeshData BevelBox(float bevel = 0.12f);
    static MeshData Rock();

    // "box", "cylinder", "sphere", "cone", "plane", "capsule", "dome", "taper", "torus",
    // "hexagon", "wedge", "gem", "bevelBox", "rock" (case-sensitive, as data files name them);
    // nullopt for any other name so the caller can report it.
    static std::optional<MeshData> FromName(std::string_view name);

    std::size_t VertexCount() const { return positions.size(); }
    std::size_t TriangleCount() const { return indices.size() / 3; }
    Bounds ComputeBounds() const;
};

}  // namespace td::engine
