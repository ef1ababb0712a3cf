/*
 * Takes the six clip planes out of a view-projection matrix and tests bounding spheres against
 * them. Bounds in model space must go through TransformSphere first, since Intersects compares in
 * the space the matrix maps from.
 */
#include "engine/render/Frustum.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

namespace td::engine {

Frustum::Frustum(const glm::mat4& m) {
    // Rows of the matrix (glm is column-major): clip = row_i . p; inside when -w <= x, y, z <= w.
    const auto row = [&m](int i) { return glm::vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
    const glm::vec4 w = row(3);
    for (int axis = 0; axis < 3; ++axis) {
        planes_[2 * axis] = w + row(axis);
        planes_[2 * axis + 1] = w - row(axis);
    }
    for (glm::vec4& plane : planes_) {
        const float length = glm::length(glm::vec3(plane));
        // Unit normals make the plane equation a distance that Intersects can compare with a
        // radius. A zero normal is left alone to avoid dividing by zero.
        if (length > 0.0f) plane /= length;
    }
}

bool Frustum::Intersects(const Sphere& sphere) const {
    for (const glm::vec4& plane : planes_)
        if (glm::dot(glm::vec3(plane), sphere.center) + plane.w < -sphere.radius) return false;
    return true;
}

Sphere TransformSphere(const glm::mat4& model, const Sphere& local) {
    // Compares squared axis lengths and takes one root: scales 1, 2 and 3 turn radius 2 into 6.
    const float scale = std::sqrt(std::max({glm::dot(glm::vec3(model[0]), glm::vec3(model[0])),
                                            glm::dot(glm::vec3(model[1]), glm::vec3(model[1])),
                                            glm::dot(glm::vec3(model[2]), glm::vec3(model[2]))}));
    return {glm::vec3(model * glm::vec4(local.center, 1.0f)), local.radius * scale};
}

}  // namespace td::engine
