#include "engine/scene/World.h"

#include <algorithm>

#include "engine/log/Log.h"
#include "engine/memory/ScratchList.h"
#include "engine/routine/RoutineScheduler.h"
#include "engine/time/Time.h"

namespace td::engine {

GameObject* World::NewObject(std::string name, int sceneId) {
    auto object = std::make_unique<GameObject>(std::move(name));
    GameObject* raw = object.get();
    raw->sceneId_ = sceneId;
    raw->sequence_ = nextSequence_++;
    raw->worldIndex_ = objects_.size();
    objects_.push_back(std::move(object));
    raw->AddComponent(std::make_unique<Transform>());
    return raw;
}

GameObject* World::CreateGameObject(std::string name) {
    // During a scene load the object joins the loading scene and sleeps until FinishSceneLoad.
    return NewObject(std::move(name), loadingSceneId_ != kNotLoading ? loadingSceneId_ : activeSceneId_);
}

GameObject* World::CreateTemplate(std::string name) {
    return NewObject(std::move(name), static_cast<int>(SceneSlot::Template));
}

// Changes ids only and fires no hooks.
void World::SetSceneId(GameObject* object, int sceneId) {
    object->sceneId_ = sceneId;
    for (Transform* child : object->transform_->children()) SetSceneId(child->gameObject(), sceneId);
}

World::PhaseList& World::ListFor(Component::Phase phase) {
    switch (phase) {
        case Component::kFixedUpdate:
            return fixedList_;
        case Component::kUpdate:
            return updateList_;
        default:
            return lateList_;
    }
}

namespace {
bool EntryBefore(int order, std::uint64_t sequence, int otherOrder, std::uint64_t otherSequence) {
    // Lower order first, then the older component: order -5 with sequence 90 precedes order 0 with
    // sequence 3, which precedes order 0 with sequence 7. Sequences are not reused, so a key
    // identifies one component and binary search can find it.
    return order != otherOrder ? order < otherOrder : sequence < otherSequence;
}
}  // namespace

namespace {

bool EntryLess(const detail::PhaseEntry& a, const detail::PhaseEntry& b) {
    return EntryBefore(a.order, a.sequence, b.order, b.sequence);
}

// Puts an entry in its sorted place. A component that leaves a list leaves its entry behind,
// empty, until enough of them are squeezed out at once; coming back (a pooled copy handed out
// again) refills that entry instead of moving the rest of the list.
void InsertEntry(std::vector<detail::PhaseEntry>& entries, std::size_t& dead,
                 const detail::PhaseEntry& entry) {
    auto it = std::lower_bound(entries.begin(), entries.end(), entry, EntryLess);
    if (it != entries.end() && !it->component && it->order == entry.order && it->sequence == entry.sequence) {
        it->component = entry.component;
        --dead;
        return;
    }
    entries.insert(it, entry);
}

}  // namespace

void World::AddToPhases(Component* c) {
    const std::uint8_t mask = c->PhaseMask();
    const int order = c->ExecutionOrder();
    for (auto phase : {Component::kFixedUpdate, Component::kUpdate, Component::kLateUpdate}) {
        if (!(mask & phase)) continue;
        PhaseList& list = ListFor(phase);
        PhaseEntry entry{order, c->sequence_, c};
        if (list.walking)
            list.pending.push_back(entry);
        else
            InsertEntry(list.entries, list.dead, entry);
    }
}

void World::RemoveFromPhases(Component* c) {
    const std::uint8_t mask = c->PhaseMask();
    const int order = c->ExecutionOrder();
    for (auto phase : {Component::kFixedUpdate, Component::kUpdate, Component::kLateUpdate}) {
        if (!(mask & phase)) continue;
        PhaseList& list = ListFor(phase);
        PhaseEntry key{order, c->sequence_, c};
        auto it = std::lower_bound(list.entries.begin(), list.entries.end(), key, EntryLess);
        if (it != list.entries.end() && it->component == c) {
            it->component = nullptr;
            ++list.dead;
        }
        if (!list.pending.empty())
            list.pending.erase(std::remove_if(list.pending.begin(), list.pending.end(),
                                              [c](const PhaseEntry& e) { return e.component == c; }),
                               list.pending.end());
        Settle(list);
    }
}

void World::Settle(PhaseList& list) {
    if (list.walking) return;
    // Empty entries cost a skip in every walk; squeezed out once they are half the list.
    if (list.dead > 32 && list.dead * 2 > list.entries.size()) {
        list.entries.erase(std::remove_if(list.entries.begin(), list.entries.end(),
                                          [](const PhaseEntry& e) { return e.component == nullptr; }),
                           list.entries.end());
        list.dead = 0;
    }
    if (!list.pending.empty()) {
        // By index: a list that is not walked takes no additions while this runs.
        for (const PhaseEntry& e : list.pending) InsertEntry(list.entries, list.dead, e);
        list.pending.clear();
    }
}

void World::RefreshComponent(Component* c, bool objectActive) {
    if (objectActive && !c->awoken_) {
        // Set before the call, so that a refresh triggered from inside Awake cannot wake the
        // component twice.
        c->awoken_ = true;
        c->Awake();
        // Awake may have deactivated the object or disabled the component.
        objectActive = c->gameObject_->activeInHierarchy();
    }
    const bool shouldRun = objectActive && c->enabled_ && c->awoken_;
    if (shouldRun && !c->enabledCalled_) {
        c->enabledCalled_ = true;
        AddToPhases(c);
        // Enabling, disabling and enabling again before the first Start queues the component
        // twice; RunPendingStarts drops the duplicate through started_.
        if (!c->started_) pendingStarts_.emplace_back(c->SlotIndex(), c->SlotGeneration());
        c->OnEnable();
    } else if (!shouldRun && c->enabledCalled_) {
        c->enabledCalled_ = false;
        RemoveFromPhases(c);
        c->OnDisable();
    }
    // Routines end when the object goes inactive, but survive disabling just the component.
    if (!objectActive) RoutineScheduler::StopAll(c);
}

void World::Refresh(GameObject* object) {
    const bool active = object->activeInHierarchy();
    // By index: a hook may add components.
    for (std::size_t i = 0; i < object->components_.size(); ++i)
        RefreshComponent(object->components_[i].get(), active);
}

void World::RefreshSubtree(GameObject* object) {
    Refresh(object);
    // A copy of the children, since a hook may reparent them: kept on one shared stack, each
    // level above the one it calls, so that (de)activating a pooled copy allocates nothing.
    static std::vector<Transform*>& stack = *new std::vector<Transform*>();
    const std::vector<Transform*>& children = object->transform_->children();
    const std::size_t begin = stack.size();
    stack.insert(stack.end(), children.begin(), children.end());
    const std::size_t end = stack.size();
    for (std::size_t i = begin; i < end; ++i) RefreshSubtree(stack[i]->gameObject());
    stack.resize(begin);
}

void World::RunPendingStarts() {
    // Starts may enable more components; loop until none are left. The batch keeps its storage
    // for the next frame (a pooled copy handed out starts anew), and a start that runs the
    // pending starts itself borrows a batch of its own.
    ScratchList<std::pair<std::uint32_t, std::uint32_t>> batch;
    while (!pendingStarts_.empty()) {
        batch->swap(pendingStarts_);
        pendingStarts_.clear();
        for (auto [slot, generation] : *batch) {
            auto* c = static_cast<Component*>(Object::FromSlot(slot, generation));
            if (!c || c->started_ || !c->enabledCalled_) continue;
            c->started_ = true;
            c->Start();
        }
    }
}

void World::RunPhase(Component::Phase phase) {
    PhaseList& list = ListFor(phase);
    ++list.walking;
    walkingPhase_ = phase;
    const std::size_t count = list.entries.size();
    // Two stages ahead of the walk: the start of a component far ahead, then (once that is at
    // hand) the rest of what its step reads, nearer.
    constexpr std::size_t kFar = 16, kNear = 8;
    constexpr int kMostAddresses = 8;
    const void* footprint[kMostAddresses];
    for (std::size_t i = 0; i < count; ++i) {
        if (i + kFar < count) {
            if (const Component* ahead = list.entries[i + kFar].component) {
                const auto* bytes = reinterpret_cast<const char*>(ahead);
                __builtin_prefetch(bytes);
                __builtin_prefetch(bytes + 64);
                __builtin_prefetch(bytes + 128);
            }
        }
        if (i + kNear < count) {
            if (const Component* ahead = list.entries[i + kNear].component; ahead && ahead->started_) {
                const int n = ahead->StepFootprint(footprint, kMostAddresses);
                for (int k = 0; k < n; ++k) __builtin_prefetch(footprint[k]);
            }
        }
        Component* c = list.entries[i].component;
        if (!c || !c->started_) continue;
        walkingOrder_ = list.entries[i].order;
        switch (phase) {
            case Component::kFixedUpdate:
                c->FixedUpdate();
                break;
            case Component::kUpdate:
                c->Update();
                break;
            case Component::kLateUpdate:
                c->LateUpdate();
                break;
        }
    }
    walkingPhase_ = 0;
    walkingOrder_ = 0;
    --list.walking;
    Settle(list);
}

void World::ShiftDestroyTimes(double seconds) {
    for (PendingDestroy& d : destroys_) d.due -= seconds;
}

std::size_t World::PhaseListSize(Component::Phase phase) {
    const PhaseList& list = ListFor(phase);
    // Live entries only: 10 entries with 2 dead and 3 pending give 11.
    return list.entries.size() - list.dead + list.pending.size();
}

void World::Destroy(Object* target, float delay) {
    if (!target) return;
    if (auto* object = dynamic_cast<GameObject*>(target); object && delay <= 0)
        object->destroyPending_ = true;
    destroys_.push_back(
        {target->SlotIndex(), target->SlotGeneration(), Time::timePrecise() + std::max(0.0f, delay)});
}

void World::DestroyComponentNow(Component* c) {
    if (dynamic_cast<Transform*>(c)) {
        Log::Warning("SCENE: a Transform cannot be destroyed on its own; destroy its object instead");
        return;
    }
    GameObject* owner = c->gameObject_;
    if (c->enabledCalled_) {
        c->enabledCalled_ = false;
        RemoveFromPhases(c);
        c->OnDisable();
    }
    if (c->awoken_) c->OnDestroy();
    auto& list = owner->components_;
    auto it = std::find_if(list.begin(), list.end(), [c](const auto& p) { return p.get() == c; });
    if (it != list.end()) list.erase(it);
    ++owner->componentsVersion_;
}

void World::DestroyImmediate(GameObject* object) {
    if (!object) return;
    std::vector<GameObject*> subtree;
    std::function<void(GameObject*)> collect = [&](GameObject* o) {
        subtree.push_back(o);
        for (Transform* child : o->transform_->children()) collect(child->gameObject());
    };
    collect(object);
    // Disable parents first, then tell components children first that they are going.
    for (GameObject* o : subtree) {
        o->destroyPending_ = true;
        for (auto& c : o->components_) {
            if (c->enabledCalled_) {
                c->enabledCalled_ = false;
                RemoveFromPhases(c.get());
                c->OnDisable();
            }
        }
    }
    for (auto it = subtree.rbegin(); it != subtree.rend(); ++it)
        for (auto& c : (*it)->components_)
            if (c->awoken_) c->OnDestroy();
    object->transform_->DetachFromParent();  // no refresh: the subtree must not wake again
    for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
        GameObject* o = *it;
        if (o->worldIndex_ < objects_.size() && objects_[o->worldIndex_].get() == o) {
            objects_[o->worldIndex_].reset();
            ++deadObjects_;
        }
    }
    if (deadObjects_ > 64 && deadObjects_ * 4 > objects_.size()) {
        std::size_t out = 0;
        for (auto& object : objects_) {
            if (!object) continue;
            object->worldIndex_ = out;
            objects_[out++] = std::move(object);
        }
        objects_.resize(out);
        deadObjects_ = 0;
    }
}

void World::ProcessDestroys(bool endOfFrame) {
    if (destroys_.empty()) return;
    const double now = Time::timePrecise();
    static std::vector<PendingDestroy>& dueList = *new std::vector<PendingDestroy>();
    // A destroy may lead to another ProcessDestroys (it never does today); each takes its own.
    std::vector<PendingDestroy> due = std::move(dueList);
    due.clear();
    auto keep = std::remove_if(destroys_.begin(), destroys_.end(), [&](const PendingDestroy& d) {
        if (d.due > now + 1e-9) return false;
        due.push_back(d);
        return true;
    });
    destroys_.erase(keep, destroys_.end());
    for (const PendingDestroy& d : due) {
        Object* target = Object::FromSlot(d.slot, d.generation);
        if (!target) continue;
        if (auto* object = dynamic_cast<GameObject*>(target))
            DestroyImmediate(object);
        else if (auto* component = dynamic_cast<Component*>(target))
            DestroyComponentNow(component);
    }
    dueList = std::move(due);
}

void World::DontDestroyOnLoad(GameObject* object) {
    if (!object || object->IsTemplate()) return;
    Transform* root = object->transform_->root();
    if (root != object->transform_)
        Log::Warning("SCENE: DontDestroyOnLoad works on root objects; keeping the root of '" + object->name +
                     "'");
    SetSceneId(root->gameObject(), static_cast<int>(SceneSlot::Persistent));
}

GameObject* World::Find(std::string_view name) {
    // The oldest match wins, as objects_ keeps creation order. The activity test comes last
    // because it walks up the parents.
    for (const auto& object : objects_)
        if (object && !object->IsTemplate() && !object->destroyPending_ && object->name == name &&
            object->activeInHierarchy())
            return object.get();
    return nullptr;
}

GameObject* World::CloneHierarchy(const GameObject* original, Transform* parent, RefRemap& remap,
                                  std::vector<GameObject*>& created) {
    auto object = std::make_unique<GameObject>(original->name);
    GameObject* copy = object.get();
    copy->layer = original->layer;
    copy->activeSelf_ = original->activeSelf_;
    copy->sceneId_ = loadingSceneId_;  // dormant until the whole copy is wired
    copy->sequence_ = nextSequence_++;
    copy->worldIndex_ = objects_.size();
    objects_.push_back(std::move(object));
    remap[original->SlotIndex()] = copy;
    for (const auto& c : original->components_) {
        std::unique_ptr<Component> clone = c->Clone();
        Component* raw = clone.get();
        raw->gameObject_ = copy;
        raw->sequence_ = nextSequence_++;
        copy->components_.push_back(std::move(clone));
        ++copy->componentsVersion_;
        if (auto* t = dynamic_cast<Transform*>(raw)) copy->transform_ = t;
        remap[c->SlotIndex()] = raw;
    }
    for (const auto& c : copy->components_) c->transform_ = copy->transform_;
    if (parent) {
        copy->transform_->parent_ = parent;
        parent->children_.push_back(copy->transform_);
    }
    created.push_back(copy);
    for (Transform* child : original->transform_->children())
        CloneHierarchy(child->gameObject(), copy->transform_, remap, created);
    return copy;
}

GameObject* World::Instantiate(const GameObject* original, const glm::vec3& position,
                               const glm::quat& rotation, Transform* parent) {
    if (!original) {
        Log::Warning("SCENE: Instantiate called without an object");
        return nullptr;
    }
    RefRemap remap;
    std::vector<GameObject*> created;
    // The copy stays dormant (outside every scene) until its references point into it.
    const int savedLoading = loadingSceneId_;
    loadingSceneId_ = static_cast<int>(SceneSlot::Template) - 1;
    GameObject* root = CloneHierarchy(original, nullptr, remap, created);
    for (GameObject* o : created) {
        FieldOp op{FieldOp::Kind::Remap};
        op.remap = &remap;
        for (auto& c : o->components_) c->ForEachField(op);
    }
    const int sceneId = parent ? parent->gameObject()->sceneId_
                               : (savedLoading != kNotLoading ? savedLoading : activeSceneId_);
    for (GameObject* o : created) o->sceneId_ = sceneId;
    loadingSceneId_ = savedLoading;
    if (parent) {
        root->transform_->parent_ = parent;
        parent->children_.push_back(root->transform_);
    }
    root->transform_->SetPosition(position);
    root->transform_->SetRotation(rotation);
    for (GameObject* o : created) Refresh(o);
    return root;
}

GameObject* World::Instantiate(const GameObject* original) {
    if (!original) return Instantiate(original, {}, {});
    // Keeps the world placement but not the parent; the copy is a root.
    return Instantiate(original, original->transform_->position(), original->transform_->rotation());
}

int World::BeginSceneLoad() {
    loadingSceneId_ = nextSceneId_++;
    return loadingSceneId_;
}

void World::FinishSceneLoad(int sceneId) {
    // Cleared first, as objects carrying the loading id count as inactive. Objects that Awake
    // creates then land in the new active scene.
    loadingSceneId_ = kNotLoading;
    activeSceneId_ = sceneId;
    // Awake in execution order, then scene order; each followed by its OnEnable.
    std::vector<Component*> components;
    std::vector<GameObject*> sceneObjects;
    for (const auto& o : objects_)
        if (o && o->sceneId_ == sceneId) {
            sceneObjects.push_back(o.get());
            for (const auto& c : o->components_) components.push_back(c.get());
        }
    std::stable_sort(components.begin(), components.end(), [](const Component* a, const Component* b) {
        return EntryBefore(a->ExecutionOrder(), a->sequence_, b->ExecutionOrder(), b->sequence_);
    });
    // Awake may destroy components later in the order, so each is looked up again by handle.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> handles;
    for (Component* c : components) handles.emplace_back(c->SlotIndex(), c->SlotGeneration());
    for (auto [slot, generation] : handles) {
        auto* c = static_cast<Component*>(Object::FromSlot(slot, generation));
        if (c) RefreshComponent(c, c->gameObject_->activeInHierarchy());
    }
}

void World::AbandonSceneLoad(int sceneId) {
    std::vector<GameObject*> roots;
    for (const auto& o : objects_)
        if (o && o->sceneId_ == sceneId && !o->transform_->parent()) roots.push_back(o.get());
    // The loading id is still set, so the scene's objects stay dormant while they are torn down.
    for (GameObject* root : roots) DestroyImmediate(root);
    loadingSceneId_ = kNotLoading;
}

void World::UnloadScene(int sceneId) {
    std::vector<std::pair<std::uint32_t, std::uint32_t>> roots;
    for (const auto& o : objects_)
        if (o && o->sceneId_ == sceneId && !o->transform_->parent())
            roots.emplace_back(o->SlotIndex(), o->SlotGeneration());
    for (auto [slot, generation] : roots)
        if (auto* o = static_cast<GameObject*>(Object::FromSlot(slot, generation))) DestroyImmediate(o);
}

std::size_t World::ObjectCount(bool includeTemplates) {
    return std::count_if(objects_.begin(), objects_.end(), [&](const auto& o) {
        return o && !o->destroyPending_ && (includeTemplates || !o->IsTemplate());
    });
}

void World::Reset() {
    // nextSequence_ is not reset, so sequence numbers stay unique across resets.
    RoutineScheduler::Clear();
    std::vector<GameObject*> roots;
    for (const auto& o : objects_)
        if (o && !o->transform_->parent()) roots.push_back(o.get());
    for (GameObject* root : roots) DestroyImmediate(root);
    objects_.clear();
    deadObjects_ = 0;
    fixedList_ = {};
    updateList_ = {};
    lateList_ = {};
    pendingStarts_.clear();
    destroys_.clear();
    activeSceneId_ = 1;
    nextSceneId_ = 2;
    loadingSceneId_ = kNotLoading;
}

}  // namespace td::engine
