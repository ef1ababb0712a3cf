#include "bots/CreepTally.h"

#include "units/Unit.h"
#include "waves/SpawnManager.h"

namespace td {

void CreepTally::Observe() {
    const std::vector<engine::Ref<Unit>>& active = SpawnManager::GetActiveUnitList();
    // The list keeps its order: creeps leave from anywhere and join at the end, so one walk
    // over both lists finds every creep that left.
    justReached.clear();
    std::size_t j = 0;
    for (const Seen& s : seen_) {
        if (j < active.size() && active[j] == s.unit && active[j]->instanceID == s.instanceID) {
            ++j;
            continue;
        }
        Unit* unit = s.unit.get();
        if (unit && unit->instanceID == s.instanceID && unit->hp > 0) {
            ++reached;
            justReached.push_back(unit);
        } else {
            ++killed;
        }
    }
    scratch_.clear();
    for (const engine::Ref<Unit>& ref : active) scratch_.push_back({ref, ref ? ref->instanceID : -1});
    seen_.swap(scratch_);
}

}  // namespace td
