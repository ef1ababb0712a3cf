#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"

namespace td {

// The copies of one template object. A copy is in exactly one of the two lists: the inactive
// list (deactivated, a child of the pool manager's object, ready for reuse, oldest first) or the
// active list (handed out, in the order handed out).
//
// Handing out, taking back and telling whether a copy is this pool's are lookups, not searches:
// the pool knows its copies by their creation order, and the lists leave gaps that are closed
// when they are read or make up half of them.
class Pool {
  public:
    Pool() = default;
    explicit Pool(engine::GameObject* prefabObject) : prefab(prefabObject) {}

    engine::Ref<engine::GameObject> prefab;
    // Largest total a pre-fill may ask for; spawning ignores it.
    int cap = 1000;

    // Reuses the oldest inactive copy, or makes a new one when none is left.
    engine::GameObject* Spawn(const glm::vec3& pos, const glm::quat& rot);
    // True when this pool owns `o`: an active copy is deactivated and parked under `parking`; an
    // inactive one stays as it is.
    bool Unspawn(engine::GameObject* o, engine::Transform* parking);
    // Adds inactive copies until there are `count` in all; a count above `cap` adds none.
    void MatchObjectCount(int count, engine::Transform* parking);
    // Destroys every copy, inactive ones first; copies already gone are skipped.
    void Clear();

    // The lists as they stand (a copy destroyed behind the pool's back stays in them until it
    // comes up for reuse or a pre-fill tidies up).
    const std::vector<engine::Ref<engine::GameObject>>& inactiveList();
    const std::vector<engine::Ref<engine::GameObject>>& activeList();
    int TotalObjectCount() const;

  private:
    struct Copy {
        std::uint64_t creationOrder;
        engine::Ref<engine::GameObject> object;
        std::int32_t activeAt;  // place in active_, -1 while inactive
    };

    static void Park(engine::GameObject* o, engine::Transform* parking);
    // The pool's record of o, or null when o is not one of its copies.
    Copy* Find(const engine::GameObject* o);
    void Adopt(engine::GameObject* copy, bool active);
    void MarkActive(Copy& copy);
    void SqueezeActive();
    void SqueezeInactive();

    std::vector<Copy> copies_;  // every copy made, in creation order
    std::vector<engine::Ref<engine::GameObject>> active_;
    std::size_t activeGaps_ = 0;
    std::vector<engine::Ref<engine::GameObject>> inactive_;
    std::size_t inactiveHead_ = 0;  // entries before it have been handed out
};

}  // namespace td
