/*
 * Ties a collider's enabled state to its membership in the physics world and answers queries
 * against this one shape.
 */
#include "engine/physics/Collider.h"

#include "engine/physics/ColliderGeometry.h"
#include "engine/physics/Physics.h"

namespace td::engine {

// A collider disabled earlier reaches Remove a second time here.
Collider::~Collider() {
    Physics::Remove(this);
}

void Collider::OnEnable() {
    Physics::Add(this);
}

void Collider::OnDisable() {
    Physics::Remove(this);
}

glm::vec3 Collider::ClosestPoint(const glm::vec3& point) const {
    return detail::ClosestPointOnCollider(this, transform(), point);
}

bool Collider::Raycast(const Ray& rawRay, float maxDistance, RaycastHit* hit) const {
    Ray ray;
    detail::RayHitResult result;
    // PrepareRay must run first: it fills `ray`, which the hit test reads. `hit` stays untouched
    // on a miss.
    if (!detail::PrepareRay(rawRay, maxDistance, ray) ||
        !detail::RayHitsCollider(this, transform(), ray, maxDistance, result))
        return false;
    if (hit) {
        hit->point = ray.GetPoint(result.distance);
        hit->normal = result.normal;
        hit->distance = result.distance;
        hit->collider = const_cast<Collider*>(this);
    }
    return true;
}

}  // namespace td::engine
