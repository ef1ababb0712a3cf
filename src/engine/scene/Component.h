#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>

#include "engine/data/Reflection.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Object.h"

namespace td::engine {

class GameObject;
class Transform;

// Lifecycle, in order: Awake when the component is created in an active hierarchy (for a scene
// load: after every object of the file exists and has its fields, sorted by ExecutionOrder, then
// scene order), OnEnable right after Awake and on every later activation, Start before the first
// FixedUpdate/Update, then FixedUpdate (each simulation step), Update and LateUpdate (each frame),
// OnDisable on deactivation, OnDestroy when the object is removed at the end of a frame.
class Component : public Object {
  public:
    Component() = default;
    Component(const Component& other);
    Component& operator=(const Component&) = delete;
    ~Component() override;

    GameObject* gameObject() const { return gameObject_; }
    // The object's transform, kept beside the object pointer: positions are read everywhere.
    Transform* transform() const { return transform_; }

    bool enabled() const { return enabled_; }
    void SetEnabled(bool value);
    // Enabled, on an active object of a scene (templates are never active).
    bool isActiveAndEnabled() const;

    template <class T>
    T* GetComponent() const;

    // Timed routines belong to this component: they stop when it is destroyed or its object is
    // deactivated. The routine runs at once up to its first wait.
    RoutineId StartRoutine(Routine routine);
    void StopRoutine(RoutineId id);
    void StopAllRoutines();

    virtual const char* TypeName() const = 0;
    // Identity of the most derived ComponentT type (see ComponentCast).
    virtual const void* TypeKey() const = 0;
    virtual std::unique_ptr<Component> Clone() const = 0;
    // Applies a reflection operation (load, remap, dump) to every data field, base classes first.
    virtual void ForEachField(FieldOp& op);
    // Lower runs earlier when a scene starts (Awake order) and in every per-step list.
    virtual int ExecutionOrder() const { return 0; }

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    enum Phase : std::uint8_t { kFixedUpdate = 1, kUpdate = 2, kLateUpdate = 4 };
    virtual std::uint8_t PhaseMask() const = 0;

    // Memory this component's steps read beyond the start of the object (its parts elsewhere:
    // the transform, lists on the heap, fields far into it), up to `max` addresses; the count
    // written. The world fetches it a few components ahead while it walks a step list, so that
    // tens of thousands of components do not each wait for memory in turn. Only read: it may
    // run while the component's object is being walked, and must not change anything.
    virtual int StepFootprint(const void** out, int max) const { return 0; }

  private:
    friend class GameObject;
    friend class World;
    friend class RoutineScheduler;

    GameObject* gameObject_ = nullptr;
    Transform* transform_ = nullptr;  // the object's; an object's transform lives as long as it
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // OnEnable ran and OnDisable has not yet
    std::uint32_t routines_ = 0;  // routines of this component the scheduler runs
    std::uint64_t sequence_ = 0;  // creation order, for stable scene order
};

template <class T>
inline constexpr char kComponentTypeKey = 0;

// CRTP helper: gives a component its type name, copy and field walk. Derive as
//   class UnitTower : public ComponentT<UnitTower, Unit> { static void Fields(FieldList<UnitTower>&); };
template <class T, class Base = Component>
class ComponentT : public Base {
  public:
    using Base::Base;
    using ComponentSelf = T;
    const char* TypeName() const override { return ComponentName<T>::value; }
    const void* TypeKey() const override { return &kComponentTypeKey<T>; }
    std::unique_ptr<Component> Clone() const override {
        return std::make_unique<T>(static_cast<const T&>(*this));
    }
    void ForEachField(FieldOp& op) override;
    std::uint8_t PhaseMask() const override {
        std::uint8_t mask = 0;
        if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>)
            mask |= Component::kFixedUpdate;
        if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>)
            mask |= Component::kUpdate;
        if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>)
            mask |= Component::kLateUpdate;
        return mask;
    }
};

// Most derived types known not to be a T (by their type_info): a failed dynamic_cast compares
// type names all the way up the hierarchy, and the same few types fail again every frame.
// Lookups run on the thread that runs the world, like the rest of it.
template <class T>
struct ComponentCastMisses {
    static inline std::array<const std::type_info*, 16> types{};
    static inline std::size_t count = 0;
};

// The component as a T, or null. Lookups run every frame over every component of an object, so
// an exact type match is one pointer compare and a final type needs nothing more; base and
// interface types remember the types that are not one.
template <class T>
T* ComponentCast(Component* c) {
    using Plain = std::remove_const_t<T>;
    if constexpr (requires { typename Plain::ComponentSelf; }) {
        if constexpr (std::is_same_v<typename Plain::ComponentSelf, Plain>) {
            if (c->TypeKey() == &kComponentTypeKey<Plain>) return static_cast<T*>(c);
            if constexpr (std::is_final_v<Plain>) return nullptr;
        }
    }
    using Misses = ComponentCastMisses<Plain>;
    const std::type_info* type = &typeid(*c);
    for (std::size_t i = 0; i < Misses::count; ++i)
        if (Misses::types[i] == type) return nullptr;
    T* out = dynamic_cast<T*>(c);
    if (!out && Misses::count < Misses::types.size()) Misses::types[Misses::count++] = type;
    return out;
}

template <class T, class Base>
void ComponentT<T, Base>::ForEachField(FieldOp& op) {
    Base::ForEachField(op);
    if constexpr (requires(FieldList<T> & list) { T::Fields(list); }) {
        // A type without its own Fields inherits its base's: walk it only once.
        if constexpr (std::is_same_v<decltype(&T::Fields), void (*)(FieldList<T>&)>)
            ApplyFields(static_cast<T*>(this), op);
    }
}

}  // namespace td::engine
