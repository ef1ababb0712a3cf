#pragma once

#include <array>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace td::engine {

// A bounding sphere in world space.
struct Sphere {
    glm::vec3 center{0.0f};
    float radius = 0.0f;
};

// The six planes of a view-projection (OpenGL clip depth -1..1), normals pointing inwards, so a
// point p is inside when dot(plane.xyz, p) + plane.w >= 0 for all of them.
class Frustum {
  public:
    Frustum() = default;
    explicit Frustum(const glm::mat4& viewProjection);

    // Conservative: true for every sphere that touches the volume, and for a few near its
    // corners that do not.
    bool Intersects(const Sphere& sphere) const;

  private:
    std::array<glm::vec4, 6> planes_{};
};

// The sphere around a placed mesh whose own bounds are `local` (centre and radius in model
// space): the centre moved by the matrix, the radius grown by its largest axis scale.
Sphere TransformSphere(const glm::mat4& model, const Sphere& local);

}  // namespace td::engine
