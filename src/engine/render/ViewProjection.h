#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace td::engine {

// Perspective camera maths shared by the renderer and by picking, so what is drawn and what a
// click selects agree. World y is up, +z forward, +x right; the camera looks along its rotated +z.
// View and projection are left-handed (depth grows away from the camera, NDC z in [-1, 1]).
// Screen points are in pixels with the origin at the bottom-left of the viewport.
struct ViewProjection {
    struct Ray {
        glm::vec3 origin{0.0f};
        glm::vec3 direction{0.0f, 0.0f, 1.0f};  // unit length
    };

    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    float verticalFovDegrees = 60.0f;
    // An orthographic view keeps sizes at every depth: orthographicSize is half the view's
    // height in world units, and rays run parallel to Forward().
    bool orthographic = false;
    float orthographicSize = 5.0f;
    float nearPlane = 0.3f;
    float farPlane = 1000.0f;
    glm::vec2 viewportSize{1280.0f, 720.0f};  // pixels

    glm::vec3 Forward() const;
    glm::vec3 Up() const;
    glm::vec3 Right() const;
    float Aspect() const;

    glm::mat4 View() const;
    glm::mat4 Projection() const;
    glm::mat4 ViewProjectionMatrix() const { return Projection() * View(); }

    // (x px, y px from the bottom, depth in world units along Forward()). Points behind the
    // camera get a negative depth; their x/y are mirrored and should not be used.
    glm::vec3 WorldToScreenPoint(glm::vec3 world) const;
    // Ray from the near plane through the pixel (x, y from the bottom); the inverse of
    // WorldToScreenPoint for every point in front of the camera.
    Ray ScreenPointToRay(glm::vec2 screen) const;
};

}  // namespace td::engine
