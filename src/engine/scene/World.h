#pragma once

#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/data/Reflection.h"
#include "engine/scene/GameObject.h"

namespace td::engine {

namespace detail {
struct PhaseEntry {
    int order;
    std::uint64_t sequence;
    Component* component;
};
struct PhaseList {
    std::vector<PhaseEntry> entries;
    std::vector<PhaseEntry> pending;  // added during a walk
    int walking = 0;
    std::size_t dead = 0;
};
struct PendingDestroy {
    std::uint32_t slot, generation;
    double due;
};
}  // namespace detail

// Owns every game object (scene objects, objects kept across loads, and templates) and drives
// their components' lifecycle. Structural changes are deferred: Destroy takes effect at the end
// of a frame, and the per-step lists tolerate additions and removals while they are walked.
class World {
  public:
    // A new object in the active scene (its components start as they are added).
    static GameObject* CreateGameObject(std::string name = "GameObject");
    // A new template: outside every scene, never active, never updated.
    static GameObject* CreateTemplate(std::string name = "GameObject");

    // Deep copy of a hierarchy into the active scene; references inside the copied hierarchy
    // are remapped to the copy. Awake/OnEnable run at once for the active parts.
    static GameObject* Instantiate(const GameObject* original, const glm::vec3& position,
                                   const glm::quat& rotation, Transform* parent = nullptr);
    static GameObject* Instantiate(const GameObject* original);
    template <class T>
    static T* Instantiate(const T* originalComponent, const glm::vec3& position, const glm::quat& rotation) {
        if (!originalComponent) return nullptr;
        GameObject* copy = Instantiate(originalComponent->gameObject(), position, rotation);
        return copy ? copy->template GetComponent<T>() : nullptr;
    }

    // Removes an object (with its children) or a component at the end of the frame in which
    // `delay` seconds of game time have passed.
    static void Destroy(Object* target, float delay = 0.0f);
    // Removes at once; only for use outside the frame's walks (unloading, tests).
    static void DestroyImmediate(GameObject* object);
    static void DontDestroyOnLoad(GameObject* object);

    template <class T>
    static std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
        std::vector<T*> out;
        for (const auto& object : objects_) {
            if (!object || object->IsTemplate() || object->destroyPending_) continue;
            if (!includeInactive && !object->activeInHierarchy()) continue;
            for (const auto& c : object->components_)
                if (auto* t = ComponentCast<T>(c.get())) out.push_back(t);
        }
        return out;
    }
    template <class T>
    static T* FindObjectOfType(bool includeInactive = false) {
        for (const auto& object : objects_) {
            if (!object || object->IsTemplate() || object->destroyPending_) continue;
            if (!includeInactive && !object->activeInHierarchy()) continue;
            if (T* t = object->GetComponent<T>()) return t;
        }
        return nullptr;
    }
    // First active scene object with this name.
    static GameObject* Find(std::string_view name);

    // Frame steps, called by Engine::Tick.
    static void RunPendingStarts();
    static void RunPhase(Component::Phase phase);
    static void ProcessDestroys(bool endOfFrame = true);
    // The phase being walked (0 between walks) and the ExecutionOrder of the component it runs.
    static int walkingPhase() { return walkingPhase_; }
    static int walkingOrder() { return walkingOrder_; }
    // Delayed destroys keep their remaining delay when the game clock is set back by `seconds`.
    static void ShiftDestroyTimes(double seconds);

    // Scene bookkeeping for the scene loader.
    static int activeSceneId() { return activeSceneId_; }
    static int BeginSceneLoad();  // id for the objects of a scene being loaded (they stay dormant)
    static void FinishSceneLoad(int sceneId);  // make it the active scene and start its objects
    static void AbandonSceneLoad(int sceneId);
    static void UnloadScene(int sceneId);
    static int loadingSceneId() { return loadingSceneId_; }

    static std::size_t ObjectCount(bool includeTemplates = false);
    static std::size_t PhaseListSize(Component::Phase phase);

    // Destroys everything, templates included (tests, shutdown).
    static void Reset();

  private:
    friend class GameObject;
    friend class Component;

    using PhaseEntry = detail::PhaseEntry;
    using PhaseList = detail::PhaseList;
    using PendingDestroy = detail::PendingDestroy;

    static GameObject* NewObject(std::string name, int sceneId);
    static void Refresh(GameObject* object);  // bring every component's state in line
    static void RefreshComponent(Component* component, bool objectActive);
    static void RefreshSubtree(GameObject* object);
    static void SetSceneId(GameObject* object, int sceneId);
    static void AddToPhases(Component* component);
    static void RemoveFromPhases(Component* component);
    static PhaseList& ListFor(Component::Phase phase);
    static void Settle(PhaseList& list);
    static void DestroyComponentNow(Component* component);
    static GameObject* CloneHierarchy(const GameObject* original, Transform* parent, RefRemap& remap,
                                      std::vector<GameObject*>& created);

    // Never destroyed, so objects alive at exit are not torn down after the registries they use.
    static inline std::vector<std::unique_ptr<GameObject>>& objects_ =
        *new std::vector<std::unique_ptr<GameObject>>();
    static inline std::size_t deadObjects_ = 0;
    static inline PhaseList fixedList_, updateList_, lateList_;
    static inline std::vector<std::pair<std::uint32_t, std::uint32_t>> pendingStarts_;
    static inline std::vector<PendingDestroy> destroys_;
    static inline std::uint64_t nextSequence_ = 1;
    static inline int activeSceneId_ = 1;
    static inline int nextSceneId_ = 2;
    // Objects created while a scene loads join it and stay dormant until it finishes.
    static constexpr int kNotLoading = -1000;
    static inline int loadingSceneId_ = kNotLoading;
    static inline int walkingPhase_ = 0;
    static inline int walkingOrder_ = 0;
};

inline GameObject* Instantiate(const GameObject* original, const glm::vec3& position,
                               const glm::quat& rotation) {
    return World::Instantiate(original, position, rotation);
}
inline void Destroy(Object* target, float delay = 0.0f) {
    World::Destroy(target, delay);
}
inline void DontDestroyOnLoad(GameObject* object) {
    World::DontDestroyOnLoad(object);
}

}  // namespace td::engine
