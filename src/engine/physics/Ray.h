#pragma once

#include <glm/glm.hpp>

namespace td::engine {

// A half-line: every point origin + direction * t for t >= 0. The constructor normalises the
// direction (a zero direction stays zero, and such a ray hits nothing).
struct Ray {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f, 0.0f, 1.0f};

    Ray() = default;
    Ray(const glm::vec3& rayOrigin, const glm::vec3& rayDirection) : origin(rayOrigin) {
        const float length = glm::length(rayDirection);
        direction = length > 0.0f ? rayDirection / length : glm::vec3(0.0f);
    }

    glm::vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace td::engine
