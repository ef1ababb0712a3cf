/*
 * Registers the sphere component with its named data fields, and works out the world centre and
 * radius from the current transform on each call, so neither is cached.
 */
#include "engine/physics/SphereCollider.h"

#include "engine/data/TypeRegistry.h"
#include "engine/physics/ColliderGeometry.h"

namespace td::engine {

void SphereCollider::Fields(FieldList<SphereCollider>& f) {
    f.Add("center", &SphereCollider::center);
    f.Add("radius", &SphereCollider::radius);
}

glm::vec3 SphereCollider::worldCenter() const {
    return detail::MakeWorldSphere(transform(), center, radius).center;
}

float SphereCollider::worldRadius() const {
    return detail::MakeWorldSphere(transform(), center, radius).radius;
}

TD_REGISTER_COMPONENT(SphereCollider);

}  // namespace td::engine
