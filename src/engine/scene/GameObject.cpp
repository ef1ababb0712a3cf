/*
 * Owns an object's components and works out whether it is active, telling World when the active
 * flag, the parent or the component list grows or changes. The new state is stored before World is
 * called, because activeInHierarchy() reads it.
 */
#include "engine/scene/GameObject.h"

#include "engine/log/Log.h"
#include "engine/scene/World.h"

namespace td::engine {

GameObject::GameObject(std::string objectName) : name(std::move(objectName)) {}

GameObject::~GameObject() {
    // Components go first, the transform last, so that OnDestroy code can still read placement.
    for (auto it = components_.rbegin(); it != components_.rend(); ++it) {
        ++componentsVersion_;
        it->reset();
    }
}

bool GameObject::activeInHierarchy() const {
    if (sceneId_ == static_cast<int>(SceneSlot::Template) || sceneId_ == World::loadingSceneId())
        return false;
    for (const Transform* t = transform_; t; t = t->parent())
        if (!t->gameObject()->activeSelf_) return false;
    return true;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    World::RefreshSubtree(this);
}

Component* GameObject::AddComponent(std::unique_ptr<Component> component) {
    if (!component) return nullptr;
    // A second transform is refused: the one passed in is destroyed on return and the caller gets
    // the existing one.
    if (dynamic_cast<Transform*>(component.get()) && transform_) {
        Log::Warning("SCENE: object '" + name + "' already has a Transform");
        return transform_;
    }
    Component* c = component.get();
    c->gameObject_ = this;
    c->sequence_ = World::nextSequence_++;
    components_.push_back(std::move(component));
    ++componentsVersion_;
    if (auto* t = dynamic_cast<Transform*>(c)) {
        transform_ = t;
        // Components added before the transform held a null transform_ until now; later ones
        // receive it on being added.
        for (const auto& other : components_) other->transform_ = t;
    }
    c->transform_ = transform_;
    World::RefreshComponent(c, activeInHierarchy());
    return c;
}

void GameObject::OnParentChanged() {
    Transform* parent = transform_->parent();
    // The scene id is taken over before the refresh: a template moved under an object of scene 2
    // would otherwise still count as inactive.
    if (parent && parent->gameObject()->sceneId_ != sceneId_)
        World::SetSceneId(this, parent->gameObject()->sceneId_);
    World::RefreshSubtree(this);
}

}  // namespace td::engine
