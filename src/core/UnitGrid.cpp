/*
 * Keeps units findable by ground position through a hash table of cells whose chains run through
 * one entry list. Add gives a unit an entry, records the index in the unit and listens to its
 * transform; Refresh then copies the unit's data and links the entry into its cell's bucket,
 * relinking only when the cell changes. Remove and Clear undo both the link and the listening.
 * Entries refer to each other by index, not by pointer, so the list can grow without breaking the
 * chains. Finish puts a query's hits into the owner's order.
 */
#include "core/UnitGrid.h"

#include <cmath>

#include "engine/scene/Transform.h"
#include "units/Unit.h"

namespace td {

namespace {

// Cells beyond this many from the origin share the outermost ones: far enough for any level,
// and the cell arithmetic stays well inside 32 bits.
constexpr float kCellLimit = 1 << 28;
// Must be a power of two, because BucketOf masks with the size less one; Grow multiplies by four
// and so keeps it one.
constexpr std::size_t kFirstBuckets = 256;

}  // namespace

UnitGrid::UnitGrid(float cellSize)
    : cellSize_(cellSize > 0 ? cellSize : 2.0f), inverseCell_(1.0f / cellSize_), heads_(kFirstBuckets, -1) {}

// Takes over only the cell size, since a unit holds the link to a single grid.
UnitGrid::UnitGrid(const UnitGrid& other) : UnitGrid(other.cellSize_) {}

UnitGrid& UnitGrid::operator=(const UnitGrid& other) {
    // Without this check, assigning a grid to itself would let go of all its units.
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
    // Floor rather than truncation, so cells on both sides of zero are equally wide: with cells of
    // 2, 3.0 falls in cell 1 and -0.5 in cell -1.
    const float cell = std::floor(v * inverseCell_);
    // Only NaN differs from itself; it goes to cell 0, as converting it to an integer would be
    // undefined.
    if (!(cell == cell)) return 0;
    return static_cast<std::int32_t>(std::clamp(cell, -kCellLimit, kCellLimit));
}

std::size_t UnitGrid::BucketOf(std::int32_t cellX, std::int32_t cellZ) const {
    // Unsigned, so the products wrap instead of overflowing. The shift below folds high bits into
    // the low ones that the mask keeps.
    const std::uint32_t h =
        static_cast<std::uint32_t>(cellX) * 73856093u ^ static_cast<std::uint32_t>(cellZ) * 19349663u;
    return (h ^ (h >> 15)) & (heads_.size() - 1);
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
    entries_[entry] = Entry{};
    entries_[entry].unit = unit;
    entries_[entry].order = order;
    unit->gridLink_.grid = this;
    unit->gridLink_.entry = entry;
    t->SetListener(unit);
    ++live_;
    // Keeps chains to about four units per bucket on average: with 256 buckets, the 1025th unit
    // triggers growth. The new entry has no bucket yet, so Grow skips it and Refresh links it.
    if (live_ > heads_.size() * 4) Grow();
    Refresh(unit);
    return true;
}

void UnitGrid::Remove(Unit* unit) {
    if (!unit || unit->gridLink_.grid != this) return;
    const std::int32_t entry = unit->gridLink_.entry;
    Unlink(entry);
    entries_[entry] = Entry{};
    freeEntries_.push_back(entry);
    unit->gridLink_.grid = nullptr;
    unit->gridLink_.entry = -1;
    // Detaches only if the unit is still the listener, leaving another one in place.
    if (engine::Transform* t = unit->transform(); t && t->listener() == unit) t->SetListener(nullptr);
    // While other units remain, the radius is kept even if the widest unit left; queries may then
    // look farther than needed but miss nobody.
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
    // The table keeps its grown size; only the chains are emptied.
    std::fill(heads_.begin(), heads_.end(), -1);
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
    Entry& e = entries_[entry];
    e.item.pos = unit->GetPos();
    e.item.radius = unit->GetRadius();
    e.item.flying = unit->IsFlying();
    // Only ever grows while units are in the grid: a query must reach the widest of them.
    if (e.item.radius > maxRadius_) maxRadius_ = e.item.radius;
    const std::int32_t cellX = CellOf(e.item.pos.x), cellZ = CellOf(e.item.pos.z);
    // The bucket test matters for a new entry, whose default cell is 0, 0: without it, a unit
    // standing in that cell would never be linked.
    if (e.bucket >= 0 && e.item.cellX == cellX && e.item.cellZ == cellZ) return;
    Unlink(entry);
    e.item.cellX = cellX;
    e.item.cellZ = cellZ;
    Link(entry);
}

void UnitGrid::Link(std::int32_t entry) {
    Entry& e = entries_[entry];
    const std::size_t b = BucketOf(e.item.cellX, e.item.cellZ);
    e.bucket = static_cast<std::int32_t>(b);
    e.prev = -1;
    e.next = heads_[b];
    if (e.next >= 0) entries_[e.next].prev = entry;
    heads_[b] = entry;
}

void UnitGrid::Unlink(std::int32_t entry) {
    Entry& e = entries_[entry];
    // Entries that are in no chain pass through unharmed, which lets Refresh call this for a new
    // unit.
    if (e.bucket < 0) return;
    if (e.prev >= 0)
        entries_[e.prev].next = e.next;
    else
        heads_[e.bucket] = e.next;
    if (e.next >= 0) entries_[e.next].prev = e.prev;
    e.bucket = e.prev = e.next = -1;
}

void UnitGrid::Grow() {
    // A bucket depends on the table size, so every linked entry is chained afresh; the old links
    // are simply overwritten.
    heads_.assign(heads_.size() * 4, -1);
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(entries_.size()); ++i) {
        if (!entries_[i].unit || entries_[i].bucket < 0) continue;
        entries_[i].bucket = -1;
        Link(i);
    }
}

// Hits arrive in bucket or entry order, hence the sort; units given equal orders may come out
// either way round. found_ is shared by all queries on this grid, so a test passed to Query must
// not query the same grid.
void UnitGrid::Finish(std::vector<Unit*>& out) const {
    std::sort(found_.begin(), found_.end(), [](const Found& a, const Found& b) { return a.order < b.order; });
    out.reserve(found_.size());
    for (const Found& f : found_) out.push_back(f.unit);
}

}  // namespace td
