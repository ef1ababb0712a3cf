#pragma once

#include "engine/render/MeshData.h"
#include "engine/render/PrimitiveMesh.h"

namespace td::engine {

// The geometry of each PrimitiveMesh as renderers name it: MeshData's unit shapes (the plane
// 1 x 1 in x/z facing +y), and the quad, 1 x 1 in x/y facing -z, which MeshData does not make.
// Built once, shared; unknown values give the box.
const MeshData& PrimitiveMeshData(PrimitiveMesh mesh);

}  // namespace td::engine
