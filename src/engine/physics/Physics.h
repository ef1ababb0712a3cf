#pragma once

#include <cstddef>
#include <glm/glm.hpp>
#include <limits>
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Ray.h"
#include "engine/physics/RaycastHit.h"

namespace td::engine {

// Queries against every collider that is enabled on an active scene object, whose object's layer
// is in the mask. Results come in registration order (the order in which colliders were last
// enabled), so they are repeatable. Shapes are taken from the transforms at the moment of the
// query: there is no stale cache to synchronise. Objects with a layer outside 0..31 match no mask.
//
// Rays ignore colliders that contain their origin: a ray or line that starts inside a shape
// (say, a tower testing its line of sight from inside its own collider) only sees other
// shapes. A ray that starts on a surface and heads into the shape hits it at distance 0.
class Physics {
  public:
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    // Colliders that touch or overlap the sphere.
    static std::vector<Collider*> OverlapSphere(const glm::vec3& center, float radius,
                                                LayerMask mask = LayerMask::All());
    // The same into `results` (cleared first, capacity kept), for per-step scans that should not
    // allocate. Returns the number found.
    static std::size_t OverlapSphereNonAlloc(const glm::vec3& center, float radius,
                                             std::vector<Collider*>& results,
                                             LayerMask mask = LayerMask::All());
    static bool CheckSphere(const glm::vec3& center, float radius, LayerMask mask = LayerMask::All());

    // The nearest hit no farther than maxDistance; on equal distances the earlier registered
    // collider wins. `hit` may be null.
    static bool Raycast(const Ray& ray, float maxDistance = kInfinity, LayerMask mask = LayerMask::All(),
                        RaycastHit* hit = nullptr);
    // A ray from start towards end, as long as the segment. False when start == end.
    static bool Linecast(const glm::vec3& start, const glm::vec3& end, LayerMask mask = LayerMask::All(),
                         RaycastHit* hit = nullptr);
    // Every hit, nearest first (equal distances in registration order).
    static std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = kInfinity,
                                              LayerMask mask = LayerMask::All());

    // Colliders taking part in queries now.
    static std::size_t colliderCount() { return liveCount_; }

  private:
    friend class Collider;
    struct Entry {
        Collider* collider;
        GameObject* gameObject;
        Transform* transform;
    };

    static void Add(Collider* collider);
    static void Remove(Collider* collider);
    static void Compact();

    // Registration order; removed colliders leave a null entry until the next compaction.
    // Never destroyed: colliders still alive at exit unregister from it.
    static inline std::vector<Entry>& entries_ = *new std::vector<Entry>();
    static inline std::size_t liveCount_ = 0;
};

}  // namespace td::engine
