/*
 * Lists the ability database's serialized fields, reads and changes its energy icon through the
 * shared instance, and registers the component and its reset.
 */
#include "abilities/AbilityDB.h"

#include "core/ProcessState.h"
#include "engine/data/TypeRegistry.h"

namespace td {

void AbilityDB::Fields(engine::FieldList<AbilityDB>& f) {
    f.Add("abilityList", &AbilityDB::abilityList);
    f.Add("rscIcon", &AbilityDB::rscIcon);
}

std::string AbilityDB::GetRscIcon() {
    AbilityDB* db = Init();
    return db ? db->rscIcon : std::string();
}

void AbilityDB::SetRscIcon(const std::string& icon) {
    // Without a database the new icon is dropped silently.
    if (AbilityDB* db = Init()) db->rscIcon = icon;
}

TD_REGISTER_COMPONENT(AbilityDB);

TD_PROCESS_RESET(ResetAbilityDB) {
    AbilityDB::ResetInstance();
}

}  // namespace td
