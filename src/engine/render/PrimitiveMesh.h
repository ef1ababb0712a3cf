#pragma once

#include "engine/data/Reflection.h"

namespace td::engine {

// The procedural meshes a MeshRenderer names, built as MeshData describes them (unit sized,
// centred on the origin; plane 1 x 1 in x/z facing +y). Quad is a 1 x 1 square in x/y facing -z,
// for markers; MeshData has no generator for it yet.
enum class PrimitiveMesh {
    Box,
    Cylinder,
    Sphere,
    Cone,
    Plane,
    Quad,
    Capsule,
    Dome,
    Taper,
    Torus,
    Hexagon,
    Wedge,
    Gem,
    BevelBox,
    Rock
};
inline constexpr int kPrimitiveMeshCount = static_cast<int>(PrimitiveMesh::Rock) + 1;

}  // namespace td::engine

TD_ENUM_NAMES(td::engine::PrimitiveMesh, "box", "cylinder", "sphere", "cone", "plane", "quad", "capsule",
              "dome", "taper", "torus", "hexagon", "wedge", "gem", "bevelBox", "rock");
