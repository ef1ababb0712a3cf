#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"

namespace td::engine {

// Scene membership of an object: templates live outside every scene and never run.
enum class SceneSlot : int { Template = -1, Persistent = 0 };

class GameObject final : public Object {
  public:
    explicit GameObject(std::string name = "GameObject");
    ~GameObject() override;
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    std::string name;
    int layer = 0;  // 0..31

    Transform* transform() const { return transform_; }

    bool activeSelf() const { return activeSelf_; }
    // Active itself and all its ancestors active, in a scene (templates never are).
    bool activeInHierarchy() const;
    void SetActive(bool active);

    bool IsTemplate() const { return sceneId_ == static_cast<int>(SceneSlot::Template); }
    int sceneId() const { return sceneId_; }
    // Marked by Destroy; gone at the end of the frame.
    bool IsDestroyPending() const { return destroyPending_; }
    // Creation order, which is scene order: for lists kept outside the world that must keep it.
    std::uint64_t creationOrder() const { return sequence_; }

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        // Ownership moves to the other overload; the cast relies on that one returning the very
        // component it was given.
        return static_cast<T*>(AddComponent(std::make_unique<T>(std::forward<Args>(args)...)));
    }
    Component* AddComponent(std::unique_ptr<Component> component);

    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_)
            if (auto* t = ComponentCast<T>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_)
            if (auto* t = ComponentCast<T>(c.get())) out.push_back(t);
        return out;
    }
    // Depth first, this object first; inactive children only when asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        // Tests only activeSelf_, so an inactive ancestor above the starting object does not stop
        // the search.
        if (!includeInactive && !activeSelf_) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (Transform* child : transform_->children())
            if (T* t = child->gameObject()->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren(out, includeInactive);
        return out;
    }
    template <class T>
    T* GetComponentInParent() const {
        // Starts at this object's own transform, so a match here wins over one on a parent.
        for (Transform* t = transform_; t; t = t->parent())
            if (T* c = t->gameObject()->GetComponent<T>()) return c;
        return nullptr;
    }

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    // Changes whenever a component is added or removed.
    std::uint32_t componentsVersion() const { return componentsVersion_; }

    // What one layer above keeps about this object between frames (the interface: which of its
    // components it uses), freed with it. Its owner checks componentsVersion() before trusting it.
    struct Cache {
        virtual ~Cache() = default;
    };
    Cache* cache() const { return cache_.get(); }
    void SetCache(std::unique_ptr<Cache> cache) const { cache_ = std::move(cache); }

  private:
    friend class World;
    friend class Transform;

    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeSelf_) return;
        // Appends to the caller's vector, so one vector serves the whole recursion and parents
        // come before their children.
        for (const auto& c : components_)
            if (auto* t = ComponentCast<T>(c.get())) out.push_back(t);
        for (Transform* child : transform_->children())
            child->gameObject()->CollectInChildren(out, includeInactive);
    }
    // Called by Transform::SetParent once the new links and local values are in place.
    void OnParentChanged();

    std::vector<std::unique_ptr<Component>> components_;
    mutable std::unique_ptr<Cache> cache_;
    Transform* transform_ = nullptr;
    std::uint32_t componentsVersion_ = 0;
    bool activeSelf_ = true;
    bool destroyPending_ = false;
    int sceneId_ = static_cast<int>(SceneSlot::Template);
    std::uint64_t sequence_ = 0;
    std::size_t worldIndex_ = 0;  // place in the world's list of objects
};

// Defined here because it needs the full GameObject type, which Component.h only declares. Null
// while the component has no object.
template <class T>
T* Component::GetComponent() const {
    return gameObject_ ? gameObject_->GetComponent<T>() : nullptr;
}

}  // namespace td::engine
