#include "engine/render/PrimitiveMeshData.h"

#include <array>

namespace td::engine {
namespace {

MeshData Quad() {
    MeshData mesh;
    mesh.positions = {{-0.5f, -0.5f, 0.0f}, {0.5f, -0.5f, 0.0f}, {0.5f, 0.5f, 0.0f}, {-0.5f, 0.5f, 0.0f}};
    mesh.normals.assign(4, glm::vec3(0.0f, 0.0f, -1.0f));
    // Seen from -z, +x is to the right: u along +x, v along +y.
    mesh.uvs = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
    mesh.indices = {0, 2, 1, 0, 3, 2};  // cross(b - a, c - a) along -z, as every generator winds
    return mesh;
}

// Scenes draw thousands of copies of small shapes (every unit and prop is a dozen of them); 12
// sides keep them round at game distances with a fifth of the default's vertices, which a
// software rasteriser and a phone both feel.
constexpr int kSides = 12;
constexpr int kRings = 8;

MeshData Build(PrimitiveMesh mesh) {
    switch (mesh) {
        case PrimitiveMesh::Box:
            return MeshData::Box();
        case PrimitiveMesh::Cylinder:
            return MeshData::Cylinder(kSides);
        case PrimitiveMesh::Sphere:
            return MeshData::Sphere(kSides, kRings);
        case PrimitiveMesh::Cone:
            return MeshData::Cone(kSides);
        case PrimitiveMesh::Plane:
            return MeshData::Plane();
        case PrimitiveMesh::Quad:
            return Quad();
        case PrimitiveMesh::Capsule:
            return MeshData::Capsule(kSides);
        case PrimitiveMesh::Dome:
            return MeshData::Dome(kSides);
        case PrimitiveMesh::Taper:
            return MeshData::Taper(kSides);
        case PrimitiveMesh::Torus:
            return MeshData::Torus(kSides);
        case PrimitiveMesh::Hexagon:
            return MeshData::Prism(6);
        case PrimitiveMesh::Wedge:
            return MeshData::Wedge();
        case PrimitiveMesh::Gem:
            return MeshData::Gem();
        case PrimitiveMesh::BevelBox:
            return MeshData::BevelBox();
        case PrimitiveMesh::Rock:
            return MeshData::Rock();
    }
    return MeshData::Box();
}

}  // namespace

const MeshData& PrimitiveMeshData(PrimitiveMesh mesh) {
    constexpr int kCount = kPrimitiveMeshCount;
    static const auto* meshes = [] {
        auto* all = new std::array<MeshData, kCount>();
        for (int i = 0; i < kCount; ++i) (*all)[i] = Build(static_cast<PrimitiveMesh>(i));
        return all;
    }();
    const int index = static_cast<int>(mesh);
    return (*meshes)[index >= 0 && index < kCount ? index : 0];
}

}  // namespace td::engine
