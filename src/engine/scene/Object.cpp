/*
 * Gives each live object an entry in a process-wide slot table, so that handles can be checked
 * instead of dangling. Construction takes a slot, destruction frees it and raises its generation,
 * and FromSlot() compares the two.
 */
#include "engine/scene/Object.h"

#include <vector>

namespace td::engine {
namespace {

struct Slot {
    Object* object = nullptr;
    std::uint32_t generation = 1;
};

// Slot 0 is never handed out so that a default Ref (index 0) is always null.
std::vector<Slot>& Slots() {
    // Never destroyed: objects still alive at exit unregister from it.
    static auto* slots = new std::vector<Slot>(1);
    return *slots;
}
std::vector<std::uint32_t>& FreeSlots() {
    static auto* free = new std::vector<std::uint32_t>();
    return *free;
}
std::size_t& LiveCount() {
    static std::size_t count = 0;
    return count;
}

}  // namespace

Object::Object() {
    Register();
}
Object::Object(const Object&) {
    Register();
}
Object& Object::operator=(const Object&) {
    return *this;
}

void Object::Register() {
    auto& slots = Slots();
    auto& free = FreeSlots();
    // The slot freed last is reused first, with the generation its previous object's destructor
    // left in it.
    if (!free.empty()) {
        slotIndex_ = free.back();
        free.pop_back();
    } else {
        slotIndex_ = static_cast<std::uint32_t>(slots.size());
        slots.push_back({});
    }
    slots[slotIndex_].object = this;
    slotGeneration_ = slots[slotIndex_].generation;
    ++LiveCount();
}

Object::~Object() {
    auto& slot = Slots()[slotIndex_];
    slot.object = nullptr;
    ++slot.generation;
    FreeSlots().push_back(slotIndex_);
    --LiveCount();
}

Object* Object::FromSlot(std::uint32_t index, std::uint32_t generation) {
    auto& slots = Slots();
    if (index == 0 || index >= slots.size()) return nullptr;
    // Example: an object in slot 5 with generation 1 dies and the slot moves to 2. A handle (5, 1)
    // then yields null, even once a new object holds slot 5 as (5, 2).
    const Slot& slot = slots[index];
    return slot.generation == generation ? slot.object : nullptr;
}

std::size_t Object::LiveObjectCount() {
    return LiveCount();
}

}  // namespace td::engine
