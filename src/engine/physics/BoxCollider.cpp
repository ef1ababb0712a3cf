/*
 * Exposes the box's two fields by name and works out its world shape on demand. Each accessor
 * rebuilds the box from the current transform chain, so nothing is cached.
 */
#include "engine/physics/BoxCollider.h"

#include "engine/data/TypeRegistry.h"
#include "engine/physics/ColliderGeometry.h"

namespace td::engine {

void BoxCollider::Fields(FieldList<BoxCollider>& f) {
    f.Add("center", &BoxCollider::center);
    f.Add("size", &BoxCollider::size);
}

glm::vec3 BoxCollider::worldCenter() const {
    return detail::MakeWorldBox(transform(), center, size).center;
}

glm::quat BoxCollider::worldRotation() const {
    return detail::MakeWorldBox(transform(), center, size).rotation;
}

// Size 2 under scale -3 gives 3.
glm::vec3 BoxCollider::worldHalfExtents() const {
    return detail::MakeWorldBox(transform(), center, size).halfExtents;
}

TD_REGISTER_COMPONENT(BoxCollider);

}  // namespace td::engine
