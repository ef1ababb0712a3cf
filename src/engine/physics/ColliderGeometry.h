#pragma once

// World shapes of colliders and the exact tests between them, shared by the colliders and the
// physics queries. Internal to the physics module.

#include <algorithm>
#include <cmath>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <limits>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Ray.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/Transform.h"

namespace td::engine::detail {

struct WorldSphere {
    glm::vec3 center;
    float radius;
};

struct WorldBox {
    glm::vec3 center;
    glm::quat rotation;
    glm::vec3 halfExtents;
};

// `localPoint` carried up the hierarchy, with the accumulated rotation and scale, in one walk.
struct WorldPlacement {
    glm::vec3 point;
    glm::quat rotation;
    glm::vec3 scale;
};

inline WorldPlacement PlacementOf(const Transform* t, glm::vec3 localPoint) {
    glm::quat rotation(1.0f, 0.0f, 0.0f, 0.0f);
    glm::vec3 scale(1.0f);
    for (; t; t = t->parent()) {
        localPoint = t->localRotation * (t->localScale * localPoint) + t->localPosition;
        rotation = t->localRotation * rotation;
        scale *= t->localScale;
    }
    return {localPoint, rotation, scale};
}

inline WorldSphere MakeWorldSphere(const Transform* t, const glm::vec3& center, float radius) {
    glm::vec3 point = center;
    glm::vec3 scale(1.0f);
    for (; t; t = t->parent()) {
        // Most spheres sit at their object's origin: no turn to apply.
        if (point != glm::vec3(0.0f)) point = t->localRotation * (t->localScale * point);
        point += t->localPosition;
        scale *= t->localScale;
    }
    const glm::vec3 s = glm::abs(scale);
    return {point, std::abs(radius) * std::max(s.x, std::max(s.y, s.z))};
}

inline WorldBox MakeWorldBox(const Transform* t, const glm::vec3& center, const glm::vec3& size) {
    const WorldPlacement p = PlacementOf(t, center);
    return {p.point, glm::normalize(p.rotation), glm::abs(p.scale * size) * 0.5f};
}

inline glm::vec3 ClosestPointOnBox(const WorldBox& box, const glm::vec3& point) {
    const glm::vec3 local = glm::conjugate(box.rotation) * (point - box.center);
    const glm::vec3 clamped = glm::clamp(local, -box.halfExtents, box.halfExtents);
    return box.center + box.rotation * clamped;
}

inline glm::vec3 ClosestPointOnSphere(const WorldSphere& sphere, const glm::vec3& point) {
    const glm::vec3 offset = point - sphere.center;
    const float distanceSquared = glm::dot(offset, offset);
    if (distanceSquared <= sphere.radius * sphere.radius) return point;
    return sphere.center + offset * (sphere.radius / std::sqrt(distanceSquared));
}

// Touching counts as overlapping.
inline bool SphereOverlapsSphere(const WorldSphere& a, const glm::vec3& center, float radius) {
    const glm::vec3 d = a.center - center;
    const float reach = a.radius + radius;
    return glm::dot(d, d) <= reach * reach;
}

inline bool BoxOverlapsSphere(const WorldBox& box, const glm::vec3& center, float radius) {
    const glm::vec3 d = ClosestPointOnBox(box, center) - center;
    return glm::dot(d, d) <= radius * radius;
}

struct RayHitResult {
    float distance;
    glm::vec3 normal;
};

// Rays (unit direction) that start strictly inside a shape do not hit it: its surface is only
// ever met from outside. A ray starting on the surface and heading in hits at distance 0.
inline bool RayHitsSphere(const Ray& ray, const WorldSphere& sphere, float maxDistance, RayHitResult& out) {
    const glm::vec3 m = ray.origin - sphere.center;
    const float b = glm::dot(m, ray.direction);
    const float c = glm::dot(m, m) - sphere.radius * sphere.radius;
    if (c < 0.0f || b > 0.0f) return false;  // inside, or heading away from the centre
    const float discriminant = b * b - c;
    if (discriminant < 0.0f) return false;
    const float t = std::max(0.0f, -b - std::sqrt(discriminant));
    if (t > maxDistance) return false;
    const glm::vec3 n = ray.origin + ray.direction * t - sphere.center;
    const float length = glm::length(n);
    out = {t, length > 0.0f ? n / length : -ray.direction};
    return true;
}

inline bool RayHitsBox(const Ray& ray, const WorldBox& box, float maxDistance, RayHitResult& out) {
    const glm::quat inverse = glm::conjugate(box.rotation);
    const glm::vec3 origin = inverse * (ray.origin - box.center);
    const glm::vec3 direction = inverse * ray.direction;
    float enter = -std::numeric_limits<float>::infinity();
    float exit = std::numeric_limits<float>::infinity();
    int enterAxis = -1;
    for (int axis = 0; axis < 3; ++axis) {
        const float h = box.halfExtents[axis];
        if (std::abs(direction[axis]) < 1e-12f) {
            if (origin[axis] < -h || origin[axis] > h) return false;  // parallel and outside the slab
            continue;
        }
        const float inv = 1.0f / direction[axis];
        float tNear = (-h - origin[axis]) * inv;
        float tFar = (h - origin[axis]) * inv;
        if (tNear > tFar) std::swap(tNear, tFar);
        if (tNear > enter) {
            enter = tNear;
            enterAxis = axis;
        }
        exit = std::min(exit, tFar);
        if (enter > exit) return false;
    }
    // enterAxis < 0: the ray runs inside every slab, so it starts inside the box.
    if (enterAxis < 0 || enter < 0.0f || enter > maxDistance) return false;
    glm::vec3 normal(0.0f);
    normal[enterAxis] = direction[enterAxis] > 0.0f ? -1.0f : 1.0f;
    out = {enter, box.rotation * normal};
    return true;
}

// Shape dispatch without virtual calls: the query loops run over thousands of colliders.
inline bool ColliderOverlapsSphere(const Collider* collider, const Transform* t, const glm::vec3& center,
                                   float radius) {
    if (collider->shape() == Collider::Shape::Sphere) {
        const auto* sphere = static_cast<const SphereCollider*>(collider);
        return SphereOverlapsSphere(MakeWorldSphere(t, sphere->center, sphere->radius), center, radius);
    }
    const auto* box = static_cast<const BoxCollider*>(collider);
    return BoxOverlapsSphere(MakeWorldBox(t, box->center, box->size), center, radius);
}

inline bool RayHitsCollider(const Collider* collider, const Transform* t, const Ray& ray, float maxDistance,
                            RayHitResult& out) {
    if (collider->shape() == Collider::Shape::Sphere) {
        const auto* sphere = static_cast<const SphereCollider*>(collider);
        return RayHitsSphere(ray, MakeWorldSphere(t, sphere->center, sphere->radius), maxDistance, out);
    }
    const auto* box = static_cast<const BoxCollider*>(collider);
    return RayHitsBox(ray, MakeWorldBox(t, box->center, box->size), maxDistance, out);
}

inline glm::vec3 ClosestPointOnCollider(const Collider* collider, const Transform* t,
                                        const glm::vec3& point) {
    if (collider->shape() == Collider::Shape::Sphere) {
        const auto* sphere = static_cast<const SphereCollider*>(collider);
        return ClosestPointOnSphere(MakeWorldSphere(t, sphere->center, sphere->radius), point);
    }
    const auto* box = static_cast<const BoxCollider*>(collider);
    return ClosestPointOnBox(MakeWorldBox(t, box->center, box->size), point);
}

// A ray of any direction length as the tests want it; false when it can hit nothing.
inline bool PrepareRay(const Ray& raw, float maxDistance, Ray& out) {
    out = Ray(raw.origin, raw.direction);
    const bool finite =
        std::isfinite(out.origin.x) && std::isfinite(out.origin.y) && std::isfinite(out.origin.z);
    return finite && maxDistance >= 0.0f && glm::dot(out.direction, out.direction) > 0.0f;
}

}  // namespace td::engine::detail
