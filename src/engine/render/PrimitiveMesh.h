#pragma once

#include "engine/data/Reflection.h"

namespace td::engine {

// The procedural meshes the renderer builds, each centred on the origin and one unit across:
// box, cylinder and cone along local y (cone tip up), sphere, plane (10 x 10 in x/z, facing +y,
// the usual ground tile) and quad (1 x 1 in x/y, facing -z, for sprites and markers).
enum class PrimitiveMesh { Box, Cylinder, Sphere, Cone, Plane, Quad };

}  // namespace td::engine

TD_ENUM_NAMES(td::engine::PrimitiveMesh, "box", "cylinder", "sphere", "cone", "plane", "quad");
