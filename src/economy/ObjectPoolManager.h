#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <vector>

#include "economy/Pool.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"

namespace td {

// Recycles creeps, projectiles and visual effects: one Pool per template object; a pool's
// position in poolList is its pool id. Entry points are static and act on `instance`; game control
// makes sure one exists when a level starts (Init).
class ObjectPoolManager : public engine::ComponentT<ObjectPoolManager> {
  public:
    static void Fields(engine::FieldList<ObjectPoolManager>& f);

    bool showUninitiatedPoolWarning = false;
    std::vector<Pool> poolList;

    static inline engine::Ref<ObjectPoolManager> instance;

    void Awake() override;
    void OnDestroy() override;

    // Finds the scene's manager, or creates an object "ObjectPoolManager" carrying one.
    static void Init();

    // activeDuration > 0: the copy returns to its pool after that many seconds of game time.
    static engine::GameObject* Spawn(engine::GameObject* obj, const glm::vec3& pos, const glm::quat& rot,
                                     float activeDuration = -1);
    static engine::GameObject* Spawn(engine::GameObject* obj, float activeDuration = -1);
    static engine::Transform* Spawn(engine::Transform* obj, const glm::vec3& pos, const glm::quat& rot,
                                    float activeDuration = -1);
    static engine::Transform* Spawn(engine::Transform* obj, float activeDuration = -1);

    // Back to its pool at once; an object no pool knows is destroyed instead.
    static void Unspawn(engine::GameObject* o);
    static void Unspawn(engine::Transform* o);
    // After `delay` seconds of game time; a delay of 0 still waits until the next frame.
    static void Unspawn(engine::GameObject* o, float delay);
    static void Unspawn(engine::Transform* o, float delay);

    // Creates the template's pool if missing and pre-fills it to `count` copies; the pool id, or
    // -1 without a template.
    static int New(engine::GameObject* obj, int count = 2);
    static int New(engine::Transform* obj, int count = 2);

    // Position of the pool of this template; -1 if none.
    int GetPoolID(const engine::GameObject* obj) const;
    // The parent of inactive copies; null without a manager.
    static engine::Transform* GetOPMTransform();
    // Destroys every copy of every pool and forgets the pools.
    static void ClearAll();

  private:
    engine::Routine UnspawnAfter(engine::Ref<engine::GameObject> o, float delay);
    void StartDelayedUnspawn(engine::GameObject* o, float delay);
};

}  // namespace td
