/*
 * Hands out and takes back copies of template objects through a list of pools, held by a single
 * manager component in the scene. Every Spawn overload ends in the one taking a GameObject, a
 * position and a rotation: it makes sure a manager exists, finds or creates the template's pool
 * and lets that pool choose the copy. Timed returns run as routines on the manager and finish in
 * the immediate Unspawn. Pools are only appended to poolList, so an id stays good until ClearAll
 * drops them all.
 */
#include "economy/ObjectPoolManager.h"

#include "core/ProcessState.h"
#include "engine/data/TypeRegistry.h"
#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneSingleton.h"
#include "engine/scene/World.h"

namespace td {

TD_REGISTER_COMPONENT(ObjectPoolManager);

void ObjectPoolManager::Fields(engine::FieldList<ObjectPoolManager>& f) {
    f.Add("showUninitiatedPoolWarning", &ObjectPoolManager::showUninitiatedPoolWarning);
}

void ObjectPoolManager::Awake() {
    if (!engine::ClaimSingleton(instance, *this, "ECONOMY",
                                "Error, there are multiple instance of ObjectPoolManager in the scene"))
        return;
}

void ObjectPoolManager::OnDestroy() {
    engine::ReleaseSingleton(instance, *this);
}

void ObjectPoolManager::Init() {
    if (instance) return;
    // A disabled manager is passed over, and a new object with its own manager is made instead.
    if (auto* found = engine::World::FindObjectOfType<ObjectPoolManager>()) {
        // A manager of a scene still starting up has not run Awake yet; it becomes instance
        // here and recognises itself when it does.
        if (found->enabled()) {
            instance = found;
            return;
        }
    }
    // Awake makes it instance.
    engine::World::CreateGameObject("ObjectPoolManager")->AddComponent<ObjectPoolManager>();
}

// Compares by identity with each pool's template, so asking with a spawned copy instead of its
// template gives -1, unless that copy is itself a template.
int ObjectPoolManager::GetPoolID(const engine::GameObject* obj) const {
    if (!obj) return -1;
    for (std::size_t i = 0; i < poolList.size(); ++i)
        if (poolList[i].prefab.get() == obj) return static_cast<int>(i);
    return -1;
}

engine::Transform* ObjectPoolManager::GetOPMTransform() {
    ObjectPoolManager* manager = instance.get();
    return manager ? manager->transform() : nullptr;
}

engine::GameObject* ObjectPoolManager::Spawn(engine::GameObject* obj, const glm::vec3& pos,
                                             const glm::quat& rot, float activeDuration) {
    if (!obj) {
        engine::Log::Warning("ECONOMY: NullReferenceException: obj unspecified");
        return nullptr;
    }
    Init();
    ObjectPoolManager* manager = instance.get();
    int id = manager->GetPoolID(obj);
    if (id < 0) {
        if (manager->showUninitiatedPoolWarning)
            engine::Log::Warning("ECONOMY: ObjectPoolManager: trying to spawn uninitiated object (" +
                                 obj->name + "), creating new pool");
        // Two parked copies are made and the spawn below takes one, leaving one in reserve. New
        // may grow poolList, so the pool is reached by id afterwards.
        id = New(obj, 2);
    }
    engine::GameObject* copy = manager->poolList[id].Spawn(pos, rot);
    // With a duration of 0 or less no timer starts, and the copy stays out until something
    // unspawns it.
    if (copy && activeDuration > 0) manager->StartDelayedUnspawn(copy, activeDuration);
    return copy;
}

engine::GameObject* ObjectPoolManager::Spawn(engine::GameObject* obj, float activeDuration) {
    // glm's quaternion constructor takes w first, so this is the identity rotation.
    return Spawn(obj, glm::vec3(0.0f), glm::quat(1, 0, 0, 0), activeDuration);
}

engine::Transform* ObjectPoolManager::Spawn(engine::Transform* obj, const glm::vec3& pos,
                                            const glm::quat& rot, float activeDuration) {
    engine::GameObject* copy = Spawn(obj ? obj->gameObject() : nullptr, pos, rot, activeDuration);
    return copy ? copy->transform() : nullptr;
}

engine::Transform* ObjectPoolManager::Spawn(engine::Transform* obj, float activeDuration) {
    return Spawn(obj, glm::vec3(0.0f), glm::quat(1, 0, 0, 0), activeDuration);
}

void ObjectPoolManager::Unspawn(engine::GameObject* o) {
    if (!o) return;
    if (ObjectPoolManager* manager = instance.get()) {
        // A pool also answers true for a copy it has already parked, so unspawning twice ends here
        // and never reaches Destroy.
        for (Pool& pool : manager->poolList)
            if (pool.Unspawn(o, manager->transform())) return;
    }
    // Never spawned through the pool (placed in the level, say): it leaves the scene instead.
    engine::World::Destroy(o);
}

void ObjectPoolManager::Unspawn(engine::Transform* o) {
    Unspawn(o ? o->gameObject() : nullptr);
}

void ObjectPoolManager::Unspawn(engine::GameObject* o, float delay) {
    if (!o) return;
    // The wait runs as a routine on the manager, so one must exist even when no pool knows the
    // object.
    Init();
    instance->StartDelayedUnspawn(o, delay);
}

void ObjectPoolManager::Unspawn(engine::Transform* o, float delay) {
    Unspawn(o ? o->gameObject() : nullptr, delay);
}

void ObjectPoolManager::StartDelayedUnspawn(engine::GameObject* o, float delay) {
    StartRoutine(UnspawnAfter(engine::Ref<engine::GameObject>(o), delay));
}

engine::Routine ObjectPoolManager::UnspawnAfter(engine::Ref<engine::GameObject> o, float delay) {
    if (delay > 0)
        co_await engine::WaitSeconds(delay);
    else
        co_await engine::NextFrame();
    // The Ref gives null if the object was destroyed during the wait, and Unspawn then does
    // nothing.
    Unspawn(o.get());
}

int ObjectPoolManager::New(engine::GameObject* obj, int count) {
    if (!obj) {
        engine::Log::Warning("ECONOMY: NullReferenceException: obj unspecified");
        return -1;
    }
    Init();
    ObjectPoolManager* manager = instance.get();
    int id = manager->GetPoolID(obj);
    if (id < 0) {
        manager->poolList.emplace_back(obj);
        id = static_cast<int>(manager->poolList.size()) - 1;
    }
    // The count is a total that includes copies handed out: with 3 out and 1 parked, asking for 6
    // makes 2 more.
    manager->poolList[id].MatchObjectCount(count, manager->transform());
    return id;
}

int ObjectPoolManager::New(engine::Transform* obj, int count) {
    return New(obj ? obj->gameObject() : nullptr, count);
}

void ObjectPoolManager::ClearAll() {
    ObjectPoolManager* manager = instance.get();
    if (!manager) return;
    // The copies go first: dropping the pools alone would leave them in the scene with no pool to
    // take them back.
    for (Pool& pool : manager->poolList) pool.Clear();
    manager->poolList = {};
}

// Clears only the static reference; pools and their copies are not touched here.
TD_PROCESS_RESET(ResetObjectPoolManager) {
    ObjectPoolManager::instance.reset();
}

}  // namespace td
