/*
 * Exposes the resource list to the engine's data loading and answers lookups by index through
 * ItemDB, which loads the database on first use. A process reset drops the instance, so the next
 * lookup loads it again.
 */
#include "economy/RscDB.h"

#include "core/ProcessState.h"
#include "engine/data/TypeRegistry.h"

namespace td {

void RscDB::Fields(engine::FieldList<RscDB>& f) {
    f.Add("rscList", &RscDB::rscList);
}

int RscDB::GetCount() {
    return static_cast<int>(GetList().size());
}

std::string RscDB::GetName(int idx) {
    const RscItem* item = GetItem(idx);
    return item ? item->name : std::string();
}

std::string RscDB::GetIcon(int idx) {
    const RscItem* item = GetItem(idx);
    return item ? item->icon : std::string();
}

TD_REGISTER_COMPONENT(RscDB);

TD_PROCESS_RESET(ResetRscDB) {
    RscDB::ResetInstance();
}

}  // namespace td
