/*
 * Lists the database's stored fields for the engine and routes both icon accessors through Init(),
 * so setting the icon without a database does nothing; a process reset drops the instance.
 */
#include "perks/PerkDB.h"

#include "core/ProcessState.h"
#include "engine/data/TypeRegistry.h"

namespace td {

void PerkDB::Fields(engine::FieldList<PerkDB>& f) {
    f.Add("perkList", &PerkDB::perkList);
    f.Add("rscIcon", &PerkDB::rscIcon);
}

std::string PerkDB::GetRscIcon() {
    PerkDB* db = Init();
    return db ? db->rscIcon : std::string();
}

void PerkDB::SetRscIcon(const std::string& icon) {
    if (PerkDB* db = Init()) db->rscIcon = icon;
}

TD_REGISTER_COMPONENT(PerkDB);

TD_PROCESS_RESET(ResetPerkDB) {
    PerkDB::ResetInstance();
}

}  // namespace td
