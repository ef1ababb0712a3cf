#pragma once

#include <cstdint>
#include <string>

namespace td::engine {

// Base of everything a Ref can point to (game objects and components). Each live object owns a
// slot in a process-wide table; a slot's generation changes when its object dies, which is how a
// Ref learns that its target is gone.
class Object {
  public:
    Object();
    Object(const Object&);             // a copy is a new object with its own slot
    Object& operator=(const Object&);  // keeps this object's slot
    virtual ~Object();

    std::uint32_t SlotIndex() const { return slotIndex_; }
    std::uint32_t SlotGeneration() const { return slotGeneration_; }

    // Looks a slot up; null when the object that held it has been destroyed.
    static Object* FromSlot(std::uint32_t index, std::uint32_t generation);
    static std::size_t LiveObjectCount();

  private:
    void Register();

    std::uint32_t slotIndex_ = 0;
    std::uint32_t slotGeneration_ = 0;
};

}  // namespace td::engine
