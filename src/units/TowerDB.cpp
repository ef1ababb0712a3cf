/*
 * Lets level data refer to towers by number. The resolver registered under "tower" at static
 * initialisation makes sure the database is loaded, looks the prefabID up and hands back the game
 * object of the matching template. When it returns null, error says which step failed.
 */
#include "units/TowerDB.h"

#include <string>

#include "core/ProcessState.h"
#include "engine/data/SceneLoader.h"
#include "engine/data/TypeRegistry.h"

namespace td {

TD_REGISTER_COMPONENT(TowerDB);

void TowerDB::Fields(engine::FieldList<TowerDB>& f) {
    f.Add("towerList", &TowerDB::towerList);
}

namespace {

// {"tower": N} names the tower template whose prefabID is N.
engine::GameObject* ResolveTower(const nlohmann::json& value, std::string& error) {
    // Resolving while the database itself loads would load it again without end.
    static bool loading = false;
    if (loading) {
        error = "a tower template in DB/TowerDB cannot name another as {\"tower\": N}; use \"@id\"";
        return nullptr;
    }
    if (!value.is_number_integer()) {
        error = "a tower reference needs a prefabID (a whole number), found " + value.dump();
        return nullptr;
    }
    // Raised just for the load, so a tower template that refers to another by number is refused,
    // while references made after the load pass the check above.
    loading = true;
    TowerDB* db = TowerDB::Init();
    loading = false;
    if (!db) {
        error = "the tower database DB/TowerDB could not be loaded";
        return nullptr;
    }
    const int id = value.get<int>();
    UnitTower* tower = TowerDB::GetPrefab(id);
    if (!tower) {
        error = "no tower with prefabID " + std::to_string(id) + " in DB/TowerDB";
        return nullptr;
    }
    return tower->gameObject();
}

// Only the side effect of the initialiser matters; the constant itself is always true.
const bool kTowerResolverRegistered =
    (engine::SceneLoader::RegisterTemplateResolver("tower", ResolveTower), true);

}  // namespace

TD_PROCESS_RESET(ResetTowerDB) {
    TowerDB::ResetInstance();
}

}  // namespace td
