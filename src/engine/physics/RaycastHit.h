#pragma once

#include <glm/glm.hpp>

#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"

namespace td::engine {

// Where a ray met a collider. The pointers are valid within the call that made the hit.
struct RaycastHit {
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};  // outward surface normal at the point, unit length
    float distance = 0.0f;   // from the ray's origin along its direction
    Collider* collider = nullptr;

    Transform* transform() const { return collider ? collider->transform() : nullptr; }
    GameObject* gameObject() const { return collider ? collider->gameObject() : nullptr; }
};

}  // namespace td::engine
