/*
 * Moves copies of one template between a parked list and a handed-out list, creating new ones only
 * when no parked copy is usable. Entries are Refs that turn empty when their object is destroyed
 * elsewhere, so the methods skip or purge such entries.
 */
#include "economy/Pool.h"

#include <algorithm>

#include "engine/scene/World.h"

namespace td {

// Unspawn appends and this takes from the front, so the copy parked longest is reused first.
engine::GameObject* Pool::Spawn(const glm::vec3& pos, const glm::quat& rot) {
    // A copy destroyed behind the pool's back leaves an empty entry: skip it.
    while (!inactiveList.empty()) {
        engine::GameObject* copy = inactiveList.front().get();
        inactiveList.erase(inactiveList.begin());
        if (!copy) continue;
        // Detached and placed before activation, so that whatever runs on activation sees the
        // final position.
        copy->transform()->SetParent(nullptr);
        copy->transform()->SetPosition(pos);
        copy->transform()->SetRotation(rot);
        copy->SetActive(true);
        activeList.emplace_back(copy);
        return copy;
    }
    engine::GameObject* copy = engine::World::Instantiate(prefab.get(), pos, rot);
    if (copy) activeList.emplace_back(copy);
    return copy;
}

void Pool::Park(engine::GameObject* o, engine::Transform* parking) {
    o->SetActive(false);
    if (parking) o->transform()->SetParent(parking);
}

bool Pool::Unspawn(engine::GameObject* o, engine::Transform* parking) {
    const engine::Ref<engine::GameObject> key(o);
    if (auto it = std::find(activeList.begin(), activeList.end(), key); it != activeList.end()) {
        activeList.erase(it);
        Park(o, parking);
        inactiveList.push_back(key);
        return true;
    }
    // True for a copy parked earlier, which stops the manager from destroying it as a stranger.
    return std::find(inactiveList.begin(), inactiveList.end(), key) != inactiveList.end();
}

void Pool::MatchObjectCount(int count, engine::Transform* parking) {
    if (count > cap || !prefab) return;
    // Empty entries would count towards the total and leave the pool short.
    std::erase_if(inactiveList, [](const auto& ref) { return !ref; });
    std::erase_if(activeList, [](const auto& ref) { return !ref; });
    while (TotalObjectCount() < count) {
        engine::GameObject* copy = engine::World::Instantiate(prefab.get());
        // Without this exit a failing Instantiate would loop forever, as the total would never
        // grow.
        if (!copy) return;
        Park(copy, parking);
        inactiveList.emplace_back(copy);
    }
}

void Pool::Clear() {
    for (auto& ref : inactiveList)
        if (engine::GameObject* o = ref.get()) engine::World::Destroy(o);
    for (auto& ref : activeList)
        if (engine::GameObject* o = ref.get()) engine::World::Destroy(o);
    inactiveList.clear();
    activeList.clear();
}

}  // namespace td
