/*
 * Keeps one template's copies in two lists that tolerate gaps, beside a table of records sorted by
 * creation order. Handing out empties a slot at the front of the inactive list and taking back
 * empties one in the active list, so neither normally shifts other entries; the squeeze functions
 * close the gaps later. A record's activeAt names the active slot to empty, so code that moves
 * active entries must write it again.
 */
#include "economy/Pool.h"

#include <algorithm>

#include "engine/scene/World.h"

namespace td {

namespace {
// Gaps are closed once there are this many and they make up half of a list.
constexpr std::size_t kFewGaps = 32;
}  // namespace

// Binary search over the sorted records. The last test, on the object itself, rejects a record
// whose copy is gone. The pointer returned goes into copies_ and holds only until that vector
// changes.
Pool::Copy* Pool::Find(const engine::GameObject* o) {
    if (!o) return nullptr;
    const std::uint64_t order = o->creationOrder();
    const auto it = std::lower_bound(copies_.begin(), copies_.end(), order,
                                     [](const Copy& c, std::uint64_t key) { return c.creationOrder < key; });
    if (it == copies_.end() || it->creationOrder != order || it->object.get() != o) return nullptr;
    return &*it;
}

void Pool::Adopt(engine::GameObject* copy, bool active) {
    // Copies are made one after another, so the record stays in creation order.
    copies_.push_back({copy->creationOrder(), copy, -1});
    if (active)
        MarkActive(copies_.back());
    else
        inactive_.emplace_back(copy);
}

void Pool::MarkActive(Copy& copy) {
    // Gaps are closed before the list would grow, so it grows only past the most copies out.
    if (activeGaps_ > 0 && active_.size() == active_.capacity()) SqueezeActive();
    // Read after the squeeze, which shortens active_ and so changes the next free place.
    copy.activeAt = static_cast<std::int32_t>(active_.size());
    active_.push_back(copy.object);
}

engine::GameObject* Pool::Spawn(const glm::vec3& pos, const glm::quat& rot) {
    // A copy destroyed behind the pool's back leaves an empty entry: skip it.
    while (inactiveHead_ < inactive_.size()) {
        engine::GameObject* copy = inactive_[inactiveHead_].get();
        // The slot is emptied and the head moved on before the copy wakes, so a spawn from this
        // pool during waking starts at the next entry. With 33 slots used out of 60, 66 exceeds 60
        // and the front is cut off.
        inactive_[inactiveHead_++] = engine::Ref<engine::GameObject>();
        if (inactiveHead_ > kFewGaps && inactiveHead_ * 2 > inactive_.size()) SqueezeInactive();
        Copy* record = Find(copy);
        if (!record) continue;
        // Detached, placed and only then activated, so code run by the activation sees the new
        // position.
        copy->transform()->SetParent(nullptr);
        copy->transform()->SetPosition(pos);
        copy->transform()->SetRotation(rot);
        copy->SetActive(true);
        // Waking the copy may have made more copies (and moved the records).
        if (Copy* again = Find(copy)) MarkActive(*again);
        return copy;
    }
    engine::GameObject* copy = engine::World::Instantiate(prefab.get(), pos, rot);
    if (copy) Adopt(copy, true);
    return copy;
}

void Pool::Park(engine::GameObject* o, engine::Transform* parking) {
    o->SetActive(false);
    if (parking) o->transform()->SetParent(parking);
}

bool Pool::Unspawn(engine::GameObject* o, engine::Transform* parking) {
    Copy* record = Find(o);
    if (!record) return false;
    // Already parked: a second entry in inactive_ would hand the same copy out twice.
    if (record->activeAt < 0) return true;
    // The record is finished with before Park, because it would dangle if deactivating the copy
    // led to new records.
    active_[record->activeAt] = engine::Ref<engine::GameObject>();
    record->activeAt = -1;
    ++activeGaps_;
    const engine::Ref<engine::GameObject> key(o);
    Park(o, parking);
    // Used slots at the front are reclaimed before the vector has to allocate more room.
    if (inactiveHead_ > 0 && inactive_.size() == inactive_.capacity()) SqueezeInactive();
    inactive_.push_back(key);
    if (activeGaps_ > kFewGaps && activeGaps_ * 2 > active_.size()) SqueezeActive();
    return true;
}

void Pool::SqueezeActive() {
    std::size_t out = 0;
    for (const engine::Ref<engine::GameObject>& ref : active_) {
        // Only emptied slots are dropped. The reference of a destroyed copy still counts as
        // assigned, so it keeps its place and the count stays right.
        if (!ref.IsAssigned()) continue;
        if (Copy* record = Find(ref.get())) record->activeAt = static_cast<std::int32_t>(out);
        active_[out++] = ref;
    }
    active_.resize(out);
    activeGaps_ = 0;
}

void Pool::SqueezeInactive() {
    // Inactive gaps all lie before the head, so one erase closes them and the oldest-first order
    // remains.
    inactive_.erase(inactive_.begin(), inactive_.begin() + static_cast<std::ptrdiff_t>(inactiveHead_));
    inactiveHead_ = 0;
}

const std::vector<engine::Ref<engine::GameObject>>& Pool::inactiveList() {
    if (inactiveHead_) SqueezeInactive();
    return inactive_;
}

const std::vector<engine::Ref<engine::GameObject>>& Pool::activeList() {
    if (activeGaps_) SqueezeActive();
    return active_;
}

int Pool::TotalObjectCount() const {
    // For example, 10 inactive slots with 4 used and 8 active slots with 3 gaps give 6 + 5 = 11.
    return static_cast<int>(inactive_.size() - inactiveHead_ + active_.size() - activeGaps_);
}

void Pool::MatchObjectCount(int count, engine::Transform* parking) {
    if (count > cap || !prefab) return;
    // Squeezed first, because the erasures below also remove empty slots and would leave
    // inactiveHead_ and activeGaps_ counting slots that no longer exist.
    SqueezeInactive();
    SqueezeActive();
    // Copies destroyed behind the pool's back leave it here.
    std::erase_if(inactive_, [](const auto& ref) { return !ref; });
    std::erase_if(active_, [](const auto& ref) { return !ref; });
    std::erase_if(copies_, [](const Copy& c) { return !c.object; });
    // The erasure may have shifted entries, so each record gets its place again.
    for (std::size_t i = 0; i < active_.size(); ++i)
        if (Copy* record = Find(active_[i].get())) record->activeAt = static_cast<std::int32_t>(i);
    while (TotalObjectCount() < count) {
        engine::GameObject* copy = engine::World::Instantiate(prefab.get());
        // Without this exit a failing Instantiate would keep the loop running, as the total would
        // not rise.
        if (!copy) return;
        Park(copy, parking);
        Adopt(copy, false);
    }
}

void Pool::Clear() {
    for (std::size_t i = inactiveHead_; i < inactive_.size(); ++i)
        if (engine::GameObject* o = inactive_[i].get()) engine::World::Destroy(o);
    for (auto& ref : active_)
        if (engine::GameObject* o = ref.get()) engine::World::Destroy(o);
    // The template and cap stay, so the pool can be filled and used again.
    inactive_.clear();
    inactiveHead_ = 0;
    active_.clear();
    activeGaps_ = 0;
    copies_.clear();
}

}  // namespace td
