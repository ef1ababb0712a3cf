/*
 * Loads the armour and damage type lists from the game's resources and keeps the result for later
 * callers. Init is the way in: the list getters and UpdateLabel go through it, and it records
 * either the instance or a failure, so a failed load is not tried again until ResetInstance.
 */
#include "combat/DamageTableDB.h"

#include "core/ProcessState.h"
#include "engine/data/Resources.h"
#include "engine/data/TypeRegistry.h"
#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"

namespace td {

void DamageTableDB::Fields(engine::FieldList<DamageTableDB>& f) {
    f.Add("armorTypeList", &DamageTableDB::armorTypeList);
    f.Add("damageTypeList", &DamageTableDB::damageTypeList);
}

DamageTableDB* DamageTableDB::LoadDB() {
    engine::GameObject* object = engine::Resources::Load(kResourcePath);
    if (!object) return nullptr;
    DamageTableDB* db = object->GetComponent<DamageTableDB>();
    if (!db)
        engine::Log::Error(std::string("COMBAT: ") + kResourcePath + " holds no DamageTableDB component");
    return db;
}

DamageTableDB* DamageTableDB::Init() {
    if (!instance && !loadFailed) {
        instance = LoadDB();
        loadFailed = !instance;  // reported once; a broken install then finds an empty table
        // instance is already set here, so the Init call inside UpdateLabel returns it at once
        // instead of loading again.
        if (instance) UpdateLabel();
    }
    return instance.get();
}

const std::vector<ArmorType>& DamageTableDB::GetArmorList() {
    static const std::vector<ArmorType> none;
    DamageTableDB* db = Init();
    return db ? db->armorTypeList : none;
}

const std::vector<DamageType>& DamageTableDB::GetDamageList() {
    static const std::vector<DamageType> none;
    DamageTableDB* db = Init();
    return db ? db->damageTypeList : none;
}

void DamageTableDB::UpdateLabel() {
    // Loading labels a fresh table itself: load first, so the labels are made once.
    DamageTableDB* db = Init();
    // Cleared after Init, not before: a first load fills both lists through its own UpdateLabel
    // call, and the loops below would then add every label a second time.
    armorlb.clear();
    damagelb.clear();
    if (!db) return;
    for (std::size_t i = 0; i < db->armorTypeList.size(); ++i)
        armorlb.push_back(std::to_string(i) + " - " + db->armorTypeList[i].name);
    for (std::size_t i = 0; i < db->damageTypeList.size(); ++i)
        damagelb.push_back(std::to_string(i) + " - " + db->damageTypeList[i].name);
}

void DamageTableDB::ResetInstance() {
    instance.reset();
    // Dropping the failure flag lets the next Init try the load again.
    loadFailed = false;
    armorlb.clear();
    damagelb.clear();
}

TD_REGISTER_COMPONENT(DamageTableDB);

TD_PROCESS_RESET(ResetDamageTableDB) {
    DamageTableDB::ResetInstance();
}

}  // namespace td
