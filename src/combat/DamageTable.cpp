/*
 * Looks up the factor that scales a damage type against an armour type, reading the lists held by
 * DamageTableDB. GetModifier loads the table itself, while the two list getters only read what an
 * earlier Init has found. Until Reset, a failed load counts as done and lookups give 1.
 */
#include "combat/DamageTable.h"

#include <algorithm>
#include <string>

#include "combat/DamageTableDB.h"
#include "core/ProcessState.h"
#include "engine/log/Log.h"

namespace td {

namespace {
engine::Ref<DamageTableDB> table;
}

void DamageTable::Init() {
    if (init) return;
    // Set before the load, so a failure is warned about once and not on each GetModifier call.
    init = true;
    table = DamageTableDB::Init();
    if (!table) {
        engine::Log::Warning("COMBAT: Loading Damage Table failed");
        return;
    }
    // Every armour needs a factor per damage type; a short list leaves the missing pairs at 1.
    const std::size_t damageCount = table->damageTypeList.size();
    for (std::size_t i = 0; i < table->armorTypeList.size(); ++i) {
        const ArmorType& armor = table->armorTypeList[i];
        if (armor.modifiers.size() == damageCount) continue;
        engine::Log::Warning("COMBAT: armour type " + std::to_string(i) + " '" + armor.name + "' has " +
                             std::to_string(armor.modifiers.size()) + " modifiers for " +
                             std::to_string(damageCount) + " damage types; a missing factor counts as 1");
    }
}

DamageTableDB* DamageTable::Table() {
    return table.get();
}

float DamageTable::GetModifier(int armorID, int dmgID) {
    Init();
    DamageTableDB* db = Table();
    if (!db) return 1.0f;
    armorID = std::max(armorID, 0);
    dmgID = std::max(dmgID, 0);
    if (armorID >= static_cast<int>(db->armorTypeList.size())) return 1.0f;
    if (dmgID >= static_cast<int>(db->damageTypeList.size())) return 1.0f;
    const std::vector<float>& modifiers = db->armorTypeList[armorID].modifiers;
    // Reached when the armour's own list is short: with 3 modifiers and 4 damage types, dmgID 3
    // passes the check above but has no entry here.
    if (dmgID >= static_cast<int>(modifiers.size())) return 1.0f;
    return modifiers[dmgID];
}

const std::vector<ArmorType>& DamageTable::GetAllArmorType() {
    static const std::vector<ArmorType> none;
    DamageTableDB* db = Table();
    return db ? db->armorTypeList : none;
}

const std::vector<DamageType>& DamageTable::GetAllDamageType() {
    static const std::vector<DamageType> none;
    DamageTableDB* db = Table();
    return db ? db->damageTypeList : none;
}

// Clears only this class's view of the table; DamageTableDB keeps its own instance and failure
// flag until its ResetInstance runs.
void DamageTable::Reset() {
    init = false;
    table.reset();
}

TD_PROCESS_RESET(ResetDamageTable) {
    DamageTable::Reset();
}

}  // namespace td
