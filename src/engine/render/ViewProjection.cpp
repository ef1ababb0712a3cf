/*
 * Converts between world space and viewport pixels for perspective and orthographic cameras.
 * WorldToScreenPoint goes through the combined matrix, while ScreenPointToRay rebuilds the ray
 * from the camera axes and field of view, so a change to the projection in one must be matched in
 * the other.
 */
#include "engine/render/ViewProjection.h"

#include <algorithm>
#include <cmath>
#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>
#include <glm/geometric.hpp>
#include <glm/matrix.hpp>
#include <glm/trigonometric.hpp>

namespace td::engine {

glm::vec3 ViewProjection::Forward() const {
    return rotation * glm::vec3(0.0f, 0.0f, 1.0f);
}
glm::vec3 ViewProjection::Up() const {
    return rotation * glm::vec3(0.0f, 1.0f, 0.0f);
}
glm::vec3 ViewProjection::Right() const {
    return rotation * glm::vec3(1.0f, 0.0f, 0.0f);
}

float ViewProjection::Aspect() const {
    // A viewport without height gives 1 rather than a division by zero.
    return viewportSize.y > 0.0f ? viewportSize.x / viewportSize.y : 1.0f;
}

glm::mat4 ViewProjection::View() const {
    return glm::lookAtLH(position, position + Forward(), Up());
}

glm::mat4 ViewProjection::Projection() const {
    if (orthographic) {
        // Size 5 on a 1280 by 720 viewport spans 5 units up and about 8.9 sideways from the
        // centre.
        const float halfHeight = orthographicSize, halfWidth = orthographicSize * Aspect();
        return glm::orthoLH_NO(-halfWidth, halfWidth, -halfHeight, halfHeight, nearPlane, farPlane);
    }
    return glm::perspectiveLH_NO(glm::radians(verticalFovDegrees), Aspect(), nearPlane, farPlane);
}

glm::vec3 ViewProjection::WorldToScreenPoint(glm::vec3 world) const {
    const glm::vec4 clip = ViewProjectionMatrix() * glm::vec4(world, 1.0f);
    // Measured along Forward() because an orthographic projection leaves clip w at 1, which says
    // nothing about depth.
    const float depth = glm::dot(world - position, Forward());
    // Clip w equals the view depth; guard the camera plane itself.
    const float w = std::abs(clip.w) > 1e-12f ? clip.w : 1e-12f;
    const glm::vec2 ndc = glm::vec2(clip) / w;
    return {(ndc.x * 0.5f + 0.5f) * viewportSize.x, (ndc.y * 0.5f + 0.5f) * viewportSize.y, depth};
}

ViewProjection::Ray ViewProjection::ScreenPointToRay(glm::vec2 screen) const {
    // Maps pixels to -1..1, so x = 960 of 1280 gives 0.5. The floor of 1 avoids dividing by zero
    // for an empty viewport.
    const glm::vec2 ndc{screen.x / std::max(viewportSize.x, 1.0f) * 2.0f - 1.0f,
                        screen.y / std::max(viewportSize.y, 1.0f) * 2.0f - 1.0f};
    if (orthographic) {
        const glm::vec3 origin = position + Right() * (ndc.x * orthographicSize * Aspect()) +
                                 Up() * (ndc.y * orthographicSize) + Forward() * nearPlane;
        return {origin, Forward()};
    }
    // Built from the frustum directly rather than by inverting the matrix: float precision of
    // the inverse degrades badly with a far plane hundreds of units away.
    const float tanHalfFov = std::tan(glm::radians(verticalFovDegrees) * 0.5f);
    const glm::vec3 direction =
        glm::normalize(Forward() + Right() * (ndc.x * tanHalfFov * Aspect()) + Up() * (ndc.y * tanHalfFov));
    // Slanted rays must travel further to reach the near plane: at 60 degrees off the axis the dot
    // product is 0.5, so a near plane of 0.3 is met after 0.6 units.
    const glm::vec3 origin = position + direction * (nearPlane / glm::dot(direction, Forward()));
    return {origin, direction};
}

}  // namespace td::engine
