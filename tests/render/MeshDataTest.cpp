/*
 * Builds the procedural meshes by name or by factory function and checks them as geometry: buffer
 * sizes, bounds, winding, enclosed volume and texture direction. The parameterised tests run once
 * for each named shape with its expected bounds, while the plain tests look at single shapes.
 * SignedVolume serves as a combined check of winding and closedness, since a flipped or absent
 * triangle changes its result.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <string>

#include "engine/render/MeshData.h"

namespace td::engine {
namespace {

struct MeshCase {
    // Goes to MeshData::FromName and also becomes the suffix of the test's name, so it must be
    // unique and made of letters, digits or underscores.
    std::string name;
    glm::vec3 boundsMin;
    glm::vec3 boundsMax;
};

class ProceduralMeshTest : public testing::TestWithParam<MeshCase> {};

// Signed volume by the divergence theorem: positive only if every triangle winds outwards, and
// close to the solid's volume only if the surface is closed.
float SignedVolume(const MeshData& mesh) {
    // Each triangle spans a tetrahedron with the origin, whose volume is a sixth of the triple
    // product: corners at 1 on the x, y and z axes add 1/6. On a closed surface the parts outside
    // the solid cancel out, so the origin may lie anywhere.
    float sixTimes = 0.0f;
    for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        const glm::vec3 a = mesh.positions[mesh.indices[t]], b = mesh.positions[mesh.indices[t + 1]],
                        c = mesh.positions[mesh.indices[t + 2]];
        sixTimes += glm::dot(a, glm::cross(b, c));
    }
    return sixTimes / 6.0f;
}

TEST_P(ProceduralMeshTest, IsWellFormedUnitSizedAndCentred) {
    const MeshCase& expected = GetParam();
    const auto mesh = MeshData::FromName(expected.name);
    // Stops the test here, because the lines below dereference the optional.
    ASSERT_TRUE(mesh.has_value());

    // A flat square needs at least four vertices and two triangles, which makes these limits low
    // enough for the plane.
    ASSERT_GE(mesh->VertexCount(), 4u);
    EXPECT_EQ(mesh->normals.size(), mesh->VertexCount());
    EXPECT_EQ(mesh->uvs.size(), mesh->VertexCount());
    ASSERT_EQ(mesh->indices.size() % 3, 0u);
    ASSERT_GE(mesh->TriangleCount(), 2u);
    for (std::uint32_t index : mesh->indices) ASSERT_LT(index, mesh->VertexCount());

    for (std::size_t i = 0; i < mesh->VertexCount(); ++i) {
        EXPECT_NEAR(glm::length(mesh->normals[i]), 1.0f, 1e-5f) << "vertex " << i;
        EXPECT_GE(mesh->uvs[i].x, 0.0f);
        EXPECT_LE(mesh->uvs[i].x, 1.0f);
        EXPECT_GE(mesh->uvs[i].y, 0.0f);
        EXPECT_LE(mesh->uvs[i].y, 1.0f);
    }

    const MeshData::Bounds bounds = mesh->ComputeBounds();
    // The tolerance is tight, so even a coarse round shape needs vertices that touch the extremes
    // on each axis.
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_NEAR(bounds.min[axis], expected.boundsMin[axis], 1e-5f) << "axis " << axis;
        EXPECT_NEAR(bounds.max[axis], expected.boundsMax[axis], 1e-5f) << "axis " << axis;
    }
}

TEST_P(ProceduralMeshTest, TrianglesWindAlongTheirNormals) {
    const auto mesh = MeshData::FromName(GetParam().name);
    ASSERT_TRUE(mesh.has_value());
    for (std::size_t t = 0; t < mesh->indices.size(); t += 3) {
        const std::uint32_t ia = mesh->indices[t], ib = mesh->indices[t + 1], ic = mesh->indices[t + 2];
        // The length of this cross product is twice the triangle's area, so a value near zero
        // means that corners coincide or lie on one line, and no winding could be told.
        const glm::vec3 faceNormal =
            glm::cross(mesh->positions[ib] - mesh->positions[ia], mesh->positions[ic] - mesh->positions[ia]);
        ASSERT_GT(glm::length(faceNormal), 1e-6f) << "degenerate triangle " << t / 3;
        // Corner normals of a smooth shape lean away from the face's own normal. Their sum evens
        // that out, and a positive dot product is enough to show that both point to the same side.
        const glm::vec3 vertexNormals = mesh->normals[ia] + mesh->normals[ib] + mesh->normals[ic];
        EXPECT_GT(glm::dot(faceNormal, vertexNormals), 0.0f) << "triangle " << t / 3 << " winds inwards";
    }
}

// The 0.4330127 is 0.5 times the cosine of 30 degrees, the distance from the centre to a flat side
// of a hexagon whose corners lie at 0.5. The torus reaches 0.1 up and down, the radius of its
// tube.
INSTANTIATE_TEST_SUITE_P(
    AllShapes, ProceduralMeshTest,
    testing::Values(MeshCase{"box", glm::vec3(-0.5f), glm::vec3(0.5f)},
                    MeshCase{"cylinder", glm::vec3(-0.5f), glm::vec3(0.5f)},
                    MeshCase{"sphere", glm::vec3(-0.5f), glm::vec3(0.5f)},
                    MeshCase{"cone", glm::vec3(-0.5f), glm::vec3(0.5f)},
                    MeshCase{"plane", glm::vec3(-0.5f, 0.0f, -0.5f), glm::vec3(0.5f, 0.0f, 0.5f)},
                    MeshCase{"capsule", glm::vec3(-0.5f), glm::vec3(0.5f)},
                    MeshCase{"dome", glm::vec3(-0.5f), glm::vec3(0.5f)},
                    MeshCase{"taper", glm::vec3(-0.5f), glm::vec3(0.5f)},
                    MeshCase{"torus", glm::vec3(-0.5f, -0.1f, -0.5f), glm::vec3(0.5f, 0.1f, 0.5f)},
                    // Flat sides facing +z and -z, corners to the east and west.
                    MeshCase{"hexagon", glm::vec3(-0.5f, -0.5f, -0.4330127f),
                             glm::vec3(0.5f, 0.5f, 0.4330127f)},
                    MeshCase{"wedge", glm::vec3(-0.5f), glm::vec3(0.5f)},
                    MeshCase{"gem", glm::vec3(-0.4330127f, -0.5f, -0.5f), glm::vec3(0.4330127f, 0.5f, 0.5f)},
                    MeshCase{"bevelBox", glm::vec3(-0.5f), glm::vec3(0.5f)},
                    MeshCase{"rock", glm::vec3(-0.5f), glm::vec3(0.5f)}),
    [](const testing::TestParamInfo<MeshCase>& info) { return info.param.name; });

TEST(ProceduralMesh, SolidsEncloseTheirVolume) {
    const float pi = glm::pi<float>();
    // Area of a regular hexagon with corner radius 0.5: 1.5 times the root of 3 times 0.25, about
    // 0.65.
    const float hexagonArea = 1.5f * std::sqrt(3.0f) * 0.25f;
    struct Solid {
        const char* name;
        float volume;
        float tolerance = 0.04f;  // faceting with the default segment counts loses a few percent
    };
    // The volumes come from the textbook formulas for unit-sized solids. The taper is a truncated
    // cone with radii 0.5 and 0.32, about 0.537; the torus has a ring radius of 0.4 and a tube
    // radius of 0.1, about 0.079.
    for (const Solid& solid :
         {Solid{"box", 1.0f}, Solid{"cylinder", pi * 0.25f}, Solid{"sphere", 4.0f / 3.0f * pi * 0.125f},
          Solid{"cone", pi * 0.25f / 3.0f},
          // Half the height a cylinder, the rest two half-ellipsoids (their
          // few rings lose a little more).
          Solid{"capsule", pi * 0.25f * 0.5f + 4.0f / 3.0f * pi * 0.5f * 0.5f * 0.25f, 0.05f},
          Solid{"dome", 2.0f / 3.0f * pi * 0.5f * 0.5f, 0.05f},
          Solid{"taper", pi / 3.0f * (0.25f + 0.5f * 0.32f + 0.32f * 0.32f)},
          // Eight sides round the tube keep nine tenths of its section.
          Solid{"torus", 2.0f * pi * pi * 0.4f * 0.01f, 0.12f}, Solid{"hexagon", hexagonArea, 0.001f},
          Solid{"wedge", 0.5f, 0.001f}, Solid{"gem", hexagonArea / 3.0f, 0.001f}}) {
        const auto mesh = MeshData::FromName(solid.name);
        ASSERT_TRUE(mesh.has_value());
        // The tolerance is relative to the volume: 0.04 lets the cylinder's 0.785 be off by about
        // 0.031.
        EXPECT_NEAR(SignedVolume(*mesh), solid.volume, solid.tolerance * solid.volume) << solid.name;
    }
    // A bevel takes off edges and corners, and nothing else.
    const float bevelled = SignedVolume(MeshData::BevelBox(0.12f));
    EXPECT_LT(bevelled, 0.97f);
    EXPECT_GT(bevelled, 0.9f);
    EXPECT_NEAR(SignedVolume(MeshData::BevelBox(0.0f)), 1.0f, 1e-5f);
}

TEST(ProceduralMesh, UnknownNameIsRefused) {
    // Names match exactly, capitals included, and an unknown one gives an empty optional instead
    // of a default shape.
    EXPECT_FALSE(MeshData::FromName("cube").has_value());
    EXPECT_FALSE(MeshData::FromName("Box").has_value());
    EXPECT_FALSE(MeshData::FromName("").has_value());
}

// Textures on flat faces must read the right way round from outside: with y up and +x right,
// u to the right and v up form a left-handed frame with the outward normal.
TEST(ProceduralMesh, FlatFacesMapTexturesUnmirrored) {
    for (const MeshData& mesh : {MeshData::Box(), MeshData::Plane()}) {
        for (std::size_t t = 0; t < mesh.indices.size(); t += 3) {
            const std::uint32_t i[3] = {mesh.indices[t], mesh.indices[t + 1], mesh.indices[t + 2]};
            const glm::vec3 e1 = mesh.positions[i[1]] - mesh.positions[i[0]];
            const glm::vec3 e2 = mesh.positions[i[2]] - mesh.positions[i[0]];
            const glm::vec2 d1 = mesh.uvs[i[1]] - mesh.uvs[i[0]];
            const glm::vec2 d2 = mesh.uvs[i[2]] - mesh.uvs[i[0]];
            // Two edges in space and in texture coordinates give a pair of linear equations for
            // the directions of u and v, solved by Cramer's rule. A zero determinant would mean
            // that the texture collapses to a line, and the divisions below would fail.
            const float det = d1.x * d2.y - d2.x * d1.y;
            ASSERT_NE(det, 0.0f);
            const glm::vec3 dPdu = (e1 * d2.y - e2 * d1.y) / det;
            const glm::vec3 dPdv = (e2 * d1.x - e1 * d2.x) / det;
            // On the plane u runs along +x and v along +z. Their cross product is (0, -1, 0),
            // opposite to the normal (0, 1, 0), so the dot product is -1; a mirrored texture would
            // give +1.
            EXPECT_LT(glm::dot(glm::cross(dPdu, dPdv), mesh.normals[i[0]]), 0.0f) << "triangle " << t / 3;
        }
    }
}

TEST(ProceduralMesh, PlaneUvCornersFollowXAndZ) {
    const MeshData plane = MeshData::Plane();
    for (std::size_t i = 0; i < plane.VertexCount(); ++i) {
        EXPECT_FLOAT_EQ(plane.uvs[i].x, plane.positions[i].x + 0.5f);
        EXPECT_FLOAT_EQ(plane.uvs[i].y, plane.positions[i].z + 0.5f);
        EXPECT_EQ(plane.normals[i], glm::vec3(0, 1, 0));
    }
}

TEST(ProceduralMesh, SegmentCountsScaleTheRoundShapes) {
    EXPECT_GT(MeshData::Cylinder(48).TriangleCount(), MeshData::Cylinder(12).TriangleCount());
    EXPECT_GT(MeshData::Sphere(32, 24).TriangleCount(), MeshData::Sphere(8, 6).TriangleCount());
    // Requests below a triangle's worth are raised to the smallest closed shape.
    EXPECT_NEAR(SignedVolume(MeshData::Cone(1)), SignedVolume(MeshData::Cone(3)), 1e-6f);
    // Even zero segments must yield a closed sphere that winds outwards.
    EXPECT_GT(SignedVolume(MeshData::Sphere(0, 0)), 0.0f);
}

}  // namespace
}  // namespace td::engine
