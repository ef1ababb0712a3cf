#pragma once

#include <cstdint>
#include <type_traits>

#include "engine/scene/Object.h"

namespace td::engine {

// A checked handle to a game object or component. get() is null once the target has been
// destroyed, so "the target no longer exists" is a null test rather than a dangling pointer.
// Keep raw pointers from get() only within one call.
template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) {  // NOLINT: implicit on purpose, like a pointer
        if (target) {
            index_ = target->SlotIndex();
            generation_ = target->SlotGeneration();
        }
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(other.get()) {}

    T* get() const { return static_cast<T*>(Object::FromSlot(index_, generation_)); }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }

    // Identity of the handle (not of a live object): two refs to the same dead object stay equal.
    bool operator==(const Ref& other) const {
        return index_ == other.index_ && generation_ == other.generation_;
    }
    bool operator==(const T* other) const { return get() == other; }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }

    void reset() { index_ = generation_ = 0; }
    bool IsAssigned() const { return index_ != 0; }  // set once, whether or not still alive
    // Whether the target still exists; unlike get(), usable where T is only declared.
    bool IsAlive() const { return Object::FromSlot(index_, generation_) != nullptr; }

  private:
    std::uint32_t index_ = 0;
    std::uint32_t generation_ = 0;
};

}  // namespace td::engine
