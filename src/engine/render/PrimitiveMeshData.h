#pragma once

#include "engine/render/MeshData.h"
#include "engine/render/PrimitiveMesh.h"

namespace td::engine {

// The geometry of each PrimitiveMesh as renderers name it (PrimitiveMesh.h): MeshData's unit
// shapes, except that the plane is 10 x 10 units (its uvs still span 0..1) and the quad is 1 x 1
// in x/y facing -z. Built once, shared; unknown values give the box.
const MeshData& PrimitiveMeshData(PrimitiveMesh mesh);

}  // namespace td::engine
