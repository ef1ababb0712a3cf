/*
 * Hashes units by the square of ground (x and z) they stand in, so that a query need not walk them
 * all. Each unit has an entry that records its bucket and slot, while the item in the bucket holds
 * copies of its position, radius and flying state and the index back to the entry; the two must
 * change together. Add links the unit to the grid, makes it its transform's listener and places it
 * through Refresh, which must run again when a copied value changes. Remove and Clear undo both
 * links.
 */
#include "units/UnitGrid.h"

#include <cmath>

#include "engine/scene/Transform.h"
#include "units/Unit.h"

namespace td {

namespace {

// Cells beyond this many from the origin share the outermost ones: far enough for any level,
// and the cell arithmetic stays well inside 32 bits.
constexpr float kCellLimit = 1 << 28;
// Must be a power of two, as BucketOf masks with size - 1; Grow multiplies by 4, which keeps it
// one.
constexpr std::size_t kFirstBuckets = 256;

}  // namespace

UnitGrid::UnitGrid(float cellSize)
    : cellSize_(cellSize > 0 ? cellSize : 2.0f), inverseCell_(1.0f / cellSize_), buckets_(kFirstBuckets) {}

// Only the cell size is copied: a unit's link names one grid, so it cannot be in two.
UnitGrid::UnitGrid(const UnitGrid& other) : UnitGrid(other.cellSize_) {}

UnitGrid& UnitGrid::operator=(const UnitGrid& other) {
    if (this != &other) {
        Clear();
        cellSize_ = other.cellSize_;
        inverseCell_ = other.inverseCell_;
    }
    return *this;
}

UnitGrid::~UnitGrid() {
    Clear();
}

std::int32_t UnitGrid::CellOf(float v) const {
    // Rounds down, not towards zero, or the cells either side of zero would merge: with cells of
    // 2, -0.5 gives -1 and 0.5 gives 0. NaN would pass through the clamp and has no integer value,
    // so it goes to cell 0.
    const float cell = std::floor(v * inverseCell_);
    if (!(cell == cell)) return 0;
    return static_cast<std::int32_t>(std::clamp(cell, -kCellLimit, kCellLimit));
}

std::size_t UnitGrid::BucketOf(std::int32_t cellX, std::int32_t cellZ) const {
    const std::uint32_t h =
        static_cast<std::uint32_t>(cellX) * 73856093u ^ static_cast<std::uint32_t>(cellZ) * 19349663u;
    return (h ^ (h >> 15)) & (buckets_.size() - 1);
}

bool UnitGrid::Add(Unit* unit, int order) {
    if (!unit || unit->gridLink_.grid) return false;
    engine::Transform* t = unit->transform();
    if (!t || t->listener()) return false;
    std::int32_t entry;
    if (!freeEntries_.empty()) {
        entry = freeEntries_.back();
        freeEntries_.pop_back();
    } else {
        entry = static_cast<std::int32_t>(entries_.size());
        entries_.emplace_back();
    }
    entries_[entry] = {unit, -1, -1, order};
    unit->gridLink_.grid = this;
    unit->gridLink_.entry = entry;
    t->SetListener(unit);
    ++live_;
    // The new unit has no bucket yet, so Grow moves the others and Refresh then places it. With
    // 256 buckets, the 1025th unit brings 1024.
    if (live_ > buckets_.size() * 4) Grow();
    Refresh(unit);
    return true;
}

void UnitGrid::Remove(Unit* unit) {
    if (!unit || unit->gridLink_.grid != this) return;
    const std::int32_t entry = unit->gridLink_.entry;
    // Reads the entry's bucket and slot, so it must come before the entry is blanked.
    Unplace(entry);
    entries_[entry] = {};
    freeEntries_.push_back(entry);
    unit->gridLink_.grid = nullptr;
    unit->gridLink_.entry = -1;
    if (engine::Transform* t = unit->transform(); t && t->listener() == unit) t->SetListener(nullptr);
    if (--live_ == 0) maxRadius_ = 0;
}

void UnitGrid::Clear() {
    for (const Entry& e : entries_)
        if (e.unit) {
            e.unit->gridLink_.grid = nullptr;
            e.unit->gridLink_.entry = -1;
            if (engine::Transform* t = e.unit->transform(); t && t->listener() == e.unit)
                t->SetListener(nullptr);
        }
    for (std::vector<Item>& bucket : buckets_) bucket.clear();
    entries_.clear();
    freeEntries_.clear();
    live_ = 0;
    maxRadius_ = 0;
}

bool UnitGrid::Contains(const Unit* unit) const {
    return unit && unit->gridLink_.grid == this;
}

int UnitGrid::OrderOf(const Unit* unit) const {
    return Contains(unit) ? entries_[unit->gridLink_.entry].order : -1;
}

void UnitGrid::SetOrder(Unit* unit, int order) {
    if (Contains(unit)) entries_[unit->gridLink_.entry].order = order;
}

void UnitGrid::Refresh(Unit* unit) {
    if (!Contains(unit)) return;
    const std::int32_t entry = unit->gridLink_.entry;
    Item item;
    item.pos = unit->GetPos();
    item.radius = unit->GetRadius();
    item.flying = unit->IsFlying();
    item.cellX = CellOf(item.pos.x);
    item.cellZ = CellOf(item.pos.z);
    item.entry = entry;
    // Only ever grows while units are in the grid: a query must reach the widest of them.
    if (item.radius > maxRadius_) maxRadius_ = item.radius;
    const Entry& e = entries_[entry];
    if (e.bucket >= 0) {
        Item& current = buckets_[e.bucket][e.slot];
        // In the same cell the item is overwritten where it lies; with cells of 2, x going from
        // 3.0 to 3.9 moves nothing, but 4.1 changes cell.
        if (current.cellX == item.cellX && current.cellZ == item.cellZ) {
            current = item;
            return;
        }
        Unplace(entry);
    }
    Place(entry, item);
}

void UnitGrid::Place(std::int32_t entry, const Item& item) {
    const std::size_t b = BucketOf(item.cellX, item.cellZ);
    std::vector<Item>& bucket = buckets_[b];
    entries_[entry].bucket = static_cast<std::int32_t>(b);
    entries_[entry].slot = static_cast<std::int32_t>(bucket.size());
    bucket.push_back(item);
}

void UnitGrid::Unplace(std::int32_t entry) {
    Entry& e = entries_[entry];
    if (e.bucket < 0) return;
    std::vector<Item>& bucket = buckets_[e.bucket];
    // Order within a bucket means nothing: the last item takes the freed place.
    if (static_cast<std::size_t>(e.slot) + 1 != bucket.size()) {
        bucket[e.slot] = bucket.back();
        // The moved item's entry must follow it: freeing slot 1 of 4 brings the item from slot 3
        // to slot 1.
        entries_[bucket[e.slot].entry].slot = e.slot;
    }
    bucket.pop_back();
    e.bucket = e.slot = -1;
}

void UnitGrid::Grow() {
    // A cell's bucket depends on the bucket count, so everything is taken out before the resize
    // and placed anew.
    std::vector<Item> items;
    items.reserve(live_);
    for (std::vector<Item>& bucket : buckets_) {
        items.insert(items.end(), bucket.begin(), bucket.end());
        bucket.clear();
    }
    buckets_.resize(buckets_.size() * 4);
    for (const Item& item : items) Place(item.entry, item);
}

void UnitGrid::Finish(std::vector<Unit*>& out) const {
    // Sorting makes the result independent of bucket layout; units of equal order come in no set
    // sequence. Results are appended to what out already holds.
    std::sort(found_.begin(), found_.end(), [](const Found& a, const Found& b) { return a.order < b.order; });
    out.reserve(found_.size());
    for (const Found& f : found_) out.push_back(f.unit);
}

}  // namespace td
