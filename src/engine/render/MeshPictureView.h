#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace td::engine {

// How IconPainter::Meshes looks at its parts: an orthographic eye turned by `eye` (its +z is
// the direction of view, its +y is up on the picture), one directional light, and a picture of
// width x height pixels that frames every part with a little room to spare.
struct MeshPictureView {
    glm::quat eye{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 lightDirection{-0.3f, -1.0f, -0.5f};  // where the light shines to
    int width = 64;
    int height = 64;
    glm::vec4 background{0.0f};
    // The parts' extent times this fills the picture along the tighter side.
    float framing = 1.08f;
    // Samples per pixel and axis, averaged for smooth edges.
    int supersample = 3;
};

}  // namespace td::engine
