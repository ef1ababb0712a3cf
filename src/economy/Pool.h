#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"

namespace td {

// The copies of one template object. A copy is in exactly one of the two lists: inactiveList
// (deactivated, a child of the pool manager's object, ready for reuse) or activeList (handed out).
class Pool {
  public:
    Pool() = default;
    explicit Pool(engine::GameObject* prefabObject) : prefab(prefabObject) {}

    engine::Ref<engine::GameObject> prefab;
    std::vector<engine::Ref<engine::GameObject>> inactiveList;
    std::vector<engine::Ref<engine::GameObject>> activeList;
    // Largest total a pre-fill may ask for; spawning ignores it.
    int cap = 1000;

    // Reuses the first inactive copy, or makes a new one when none is left.
    engine::GameObject* Spawn(const glm::vec3& pos, const glm::quat& rot);
    // True when this pool owns `o`: an active copy is deactivated and parked under `parking`; an
    // inactive one stays as it is.
    bool Unspawn(engine::GameObject* o, engine::Transform* parking);
    // Adds inactive copies until there are `count` in all; a count above `cap` adds none.
    void MatchObjectCount(int count, engine::Transform* parking);
    // Destroys every copy, inactive ones first; copies already gone are skipped.
    void Clear();

    int TotalObjectCount() const { return static_cast<int>(inactiveList.size() + activeList.size()); }

  private:
    static void Park(engine::GameObject* o, engine::Transform* parking);
};

}  // namespace td
