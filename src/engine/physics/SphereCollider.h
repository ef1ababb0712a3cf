#pragma once

#include <glm/glm.hpp>

#include "engine/physics/Collider.h"

namespace td::engine {

// A sphere around `center` (local coordinates). In the world its radius is scaled by the largest
// absolute component of the object's lossy scale, so it stays a sphere under any scale.
class SphereCollider : public ComponentT<SphereCollider, Collider> {
  public:
    SphereCollider() : ComponentT(Shape::Sphere) {}
    static void Fields(FieldList<SphereCollider>& f);

    glm::vec3 center{0.0f};
    float radius = 0.5f;  // local units; the sign is ignored

    glm::vec3 worldCenter() const;
    float worldRadius() const;
};

}  // namespace td::engine
