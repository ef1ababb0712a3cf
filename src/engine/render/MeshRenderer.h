#pragma once

#include "engine/render/PrimitiveMesh.h"
#include "engine/render/Renderer.h"

namespace td::engine {

// A procedural mesh in the renderer's colour: {"type": "MeshRenderer", "mesh": "cylinder",
// "color": [0.8, 0.2, 0.2]}.
class MeshRenderer : public ComponentT<MeshRenderer, Renderer> {
  public:
    static void Fields(FieldList<MeshRenderer>& f);

    PrimitiveMesh mesh = PrimitiveMesh::Box;
};

}  // namespace td::engine
