#pragma once

#include <algorithm>
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

namespace td {

class Unit;

// Where the units of one list stand, by cells of the ground plane, so that a range query looks
// at the units near its point instead of every unit in the list. The grid keeps a copy of each
// unit's position, radius and flying flag, refreshed whenever the unit's transform reports a
// move (Unit is the transform's listener while it is in a grid); answers are in the order the
// list's owner gives each unit (SetOrder), which is how they come out the same as a walk over
// the list.
//
// Cells are hashed into a table of buckets, so the grid needs no bounds and any position works;
// far-off or non-finite positions share the outermost cells. A unit is in at most one grid.
class UnitGrid {
  public:
    struct Item {
        glm::vec3 pos{0.0f};
        float radius = 0;
        std::int32_t cellX = 0, cellZ = 0;
        bool flying = false;
    };

    explicit UnitGrid(float cellSize = 2.0f);
    // A copy starts empty: the units stay with the original.
    UnitGrid(const UnitGrid& other);
    UnitGrid& operator=(const UnitGrid& other);
    ~UnitGrid();

    // False (and nothing changes) when the unit is in a grid already or its transform reports
    // to someone else.
    bool Add(Unit* unit, int order);
    void Remove(Unit* unit);
    // Lets go of every unit.
    void Clear();
    bool Contains(const Unit* unit) const;
    int OrderOf(const Unit* unit) const;
    void SetOrder(Unit* unit, int order);
    // Reads the unit's position, radius and flying flag again.
    void Refresh(Unit* unit);
    std::size_t Count() const { return live_; }

    // The units for which test(item) holds, in their order, into out (cleared first). Only items
    // within `bound` of pos along the ground are offered (plus the largest radius in the grid),
    // so bound must cover what test can accept; anything the test accepts beyond it may be
    // missed.
    template <class Test>
    void Query(const glm::vec3& pos, float bound, Test&& test, std::vector<Unit*>& out) const;

  private:
    // One per unit, in a dense list (a freed entry is reused); the units of a bucket are chained
    // through their entries, so that moving between cells is relinking, never allocating.
    struct Entry {
        Item item;
        Unit* unit = nullptr;  // null: free
        std::int32_t bucket = -1;
        std::int32_t prev = -1, next = -1;  // within the bucket
        std::int32_t order = 0;
    };
    struct Found {
        std::int32_t order;
        Unit* unit;
    };

    std::int32_t CellOf(float v) const;
    std::size_t BucketOf(std::int32_t cellX, std::int32_t cellZ) const;
    void Link(std::int32_t entry);
    void Unlink(std::int32_t entry);
    void Grow();
    void Finish(std::vector<Unit*>& out) const;

    float cellSize_;
    float inverseCell_;
    std::vector<std::int32_t> heads_;  // first entry of each bucket, -1 when empty
    std::vector<Entry> entries_;
    std::vector<std::int32_t> freeEntries_;
    std::size_t live_ = 0;
    float maxRadius_ = 0;  // largest radius seen since the grid was last empty
    mutable std::vector<Found> found_;
};

template <class Test>
void UnitGrid::Query(const glm::vec3& pos, float bound, Test&& test, std::vector<Unit*>& out) const {
    out.clear();
    found_.clear();
    if (live_ == 0) return;
    float reach = bound + maxRadius_;
    // Nothing can be in range (this also turns away a range that is not a number).
    if (!(reach > 0)) return;
    // Rounding in the caller's test may accept a point a hair outside the exact reach.
    reach += (std::abs(pos.x) + std::abs(pos.z) + reach) * 1e-5f + 1e-5f;
    const std::int32_t x0 = CellOf(pos.x - reach), x1 = CellOf(pos.x + reach);
    const std::int32_t z0 = CellOf(pos.z - reach), z1 = CellOf(pos.z + reach);
    const std::uint64_t cells =
        (static_cast<std::uint64_t>(x1 - x0) + 1) * (static_cast<std::uint64_t>(z1 - z0) + 1);
    if (cells >= live_) {
        // A query this wide is cheaper over every unit.
        for (const Entry& e : entries_)
            if (e.unit && test(e.item)) found_.push_back({e.order, e.unit});
    } else {
        for (std::int32_t z = z0; z <= z1; ++z) {
            for (std::int32_t x = x0; x <= x1; ++x) {
                for (std::int32_t i = heads_[BucketOf(x, z)]; i >= 0; i = entries_[i].next) {
                    const Entry& e = entries_[i];
                    if (e.item.cellX == x && e.item.cellZ == z && test(e.item))
                        found_.push_back({e.order, e.unit});
                }
            }
        }
    }
    Finish(out);
}

}  // namespace td
