/*
 * Answers sphere and ray queries by scanning one shared list of registered colliders from start to
 * end. Every scan skips the null entries left by removal, then checks the layer, and only then
 * runs the shape test from ColliderGeometry. Each registered collider stores its own index in the
 * list, so Remove finds its entry without a search and Compact has to rewrite the indices when it
 * moves entries. Add and Remove must not run during a scan, since they change the list being
 * walked.
 */
#include "engine/physics/Physics.h"

#include <algorithm>

#include "engine/physics/ColliderGeometry.h"
#include "engine/scene/GameObject.h"

namespace td::engine {
namespace {

// The range test must precede the shift, because shifting a 32-bit value by 32 or more is
// undefined. Layer -1 converts to 4294967295 and fails the test like any other large number.
bool LayerIn(const GameObject* object, std::uint32_t mask) {
    const auto layer = static_cast<std::uint32_t>(object->layer);
    return layer < 32 && (mask & (1u << layer)) != 0;
}

RaycastHit MakeHit(const Ray& ray, Collider* collider, const detail::RayHitResult& result) {
    RaycastHit hit;
    hit.point = ray.GetPoint(result.distance);
    hit.normal = result.normal;
    hit.distance = result.distance;
    hit.collider = collider;
    return hit;
}

}  // namespace

void Physics::Add(Collider* collider) {
    if (collider->physicsIndex_ >= 0) return;
    // The size before the push is the new entry's index.
    collider->physicsIndex_ = static_cast<std::int32_t>(entries_.size());
    entries_.push_back({collider, collider->gameObject(), collider->transform()});
    ++liveCount_;
}

void Physics::Remove(Collider* collider) {
    if (collider->physicsIndex_ < 0) return;
    // The slot is emptied, not erased, so the indices stored in the other colliders stay right.
    entries_[collider->physicsIndex_].collider = nullptr;
    collider->physicsIndex_ = -1;
    --liveCount_;
    // Small lists keep their gaps. With 100 slots, compaction waits until 49 colliders are left,
    // since 100 > 2 * 49 but not 2 * 50.
    if (liveCount_ == 0)
        entries_.clear();
    else if (entries_.size() > 64 && entries_.size() > 2 * liveCount_)
        Compact();
}

void Physics::Compact() {
    std::size_t out = 0;
    // Live entries slide forward in their old order. The write position never passes the read
    // position, so no unread entry is overwritten.
    for (const Entry& entry : entries_) {
        if (!entry.collider) continue;
        entry.collider->physicsIndex_ = static_cast<std::int32_t>(out);
        entries_[out++] = entry;
    }
    entries_.resize(out);
}

std::size_t Physics::OverlapSphereNonAlloc(const glm::vec3& center, float radius,
                                           std::vector<Collider*>& results, LayerMask mask) {
    results.clear();
    // Written as a negation so that a NaN radius is rejected along with negative ones.
    if (!(radius >= 0.0f)) return 0;
    for (const Entry& entry : entries_) {
        if (!entry.collider || !LayerIn(entry.gameObject, mask.value)) continue;
        if (detail::ColliderOverlapsSphere(entry.collider, entry.transform, center, radius))
            results.push_back(entry.collider);
    }
    return results.size();
}

std::vector<Collider*> Physics::OverlapSphere(const glm::vec3& center, float radius, LayerMask mask) {
    std::vector<Collider*> results;
    OverlapSphereNonAlloc(center, radius, results, mask);
    return results;
}

bool Physics::CheckSphere(const glm::vec3& center, float radius, LayerMask mask) {
    if (!(radius >= 0.0f)) return false;
    for (const Entry& entry : entries_) {
        if (!entry.collider || !LayerIn(entry.gameObject, mask.value)) continue;
        if (detail::ColliderOverlapsSphere(entry.collider, entry.transform, center, radius)) return true;
    }
    return false;
}

bool Physics::Raycast(const Ray& rawRay, float maxDistance, LayerMask mask, RaycastHit* hit) {
    Ray ray;
    if (!detail::PrepareRay(rawRay, maxDistance, ray)) return false;
    const Entry* nearest = nullptr;
    detail::RayHitResult best{};
    float reach = maxDistance;
    for (const Entry& entry : entries_) {
        if (!entry.collider || !LayerIn(entry.gameObject, mask.value)) continue;
        detail::RayHitResult result;
        if (!detail::RayHitsCollider(entry.collider, entry.transform, ray, reach, result)) continue;
        // Strictly nearer only, so the earlier registered collider keeps a tie.
        if (nearest && result.distance >= best.distance) continue;
        nearest = &entry;
        best = result;
        // Later colliders are tested only as far as the best hit so far.
        reach = result.distance;
    }
    if (!nearest) return false;
    if (hit) *hit = MakeHit(ray, nearest->collider, best);
    return true;
}

bool Physics::Linecast(const glm::vec3& start, const glm::vec3& end, LayerMask mask, RaycastHit* hit) {
    const float length = glm::length(end - start);
    // Also rejects NaN. The Ray constructor normalises the direction, so this length serves
    // directly as the maximum distance.
    if (!(length > 0.0f)) return false;
    return Raycast(Ray(start, end - start), length, mask, hit);
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& rawRay, float maxDistance, LayerMask mask) {
    std::vector<RaycastHit> hits;
    Ray ray;
    if (!detail::PrepareRay(rawRay, maxDistance, ray)) return hits;
    for (const Entry& entry : entries_) {
        if (!entry.collider || !LayerIn(entry.gameObject, mask.value)) continue;
        detail::RayHitResult result;
        if (detail::RayHitsCollider(entry.collider, entry.transform, ray, maxDistance, result))
            hits.push_back(MakeHit(ray, entry.collider, result));
    }
    std::stable_sort(hits.begin(), hits.end(),
                     [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return hits;
}

}  // namespace td::engine
