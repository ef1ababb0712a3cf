#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/physics/Collider.h"

namespace td::engine {

// A box of `size` around `center` (local coordinates), oriented by the object's world rotation
// and stretched by its lossy scale. Under a rotated parent with uneven scale the true shape
// would be skewed; the box keeps right angles (world rotation, lossy scale), as is usual.
class BoxCollider : public ComponentT<BoxCollider, Collider> {
  public:
    BoxCollider() : ComponentT(Shape::Box) {}
    static void Fields(FieldList<BoxCollider>& f);

    glm::vec3 center{0.0f};
    glm::vec3 size{1.0f};  // local units; signs are ignored

    glm::vec3 worldCenter() const;
    glm::quat worldRotation() const;
    glm::vec3 worldHalfExtents() const;
};

}  // namespace td::engine
