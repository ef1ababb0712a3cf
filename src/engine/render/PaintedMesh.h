#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

#include "engine/render/PrimitiveMesh.h"

namespace td::engine {

// One part of a picture that IconPainter::Meshes paints: a procedural mesh placed by `model`
// (in any frame the caller likes; the picture is framed round all parts) in a straight-alpha
// colour.
struct PaintedMesh {
    PrimitiveMesh mesh = PrimitiveMesh::Box;
    glm::mat4 model{1.0f};
    glm::vec4 color{1.0f};
};

}  // namespace td::engine
