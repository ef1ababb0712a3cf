/*
 * Connects the creep database to scene loading. A resolver registered under "creep" during static
 * initialisation turns a prefabID into the template's game object, loading the database through
 * Init on the way. A failure returns null and puts the reason in error.
 */
#include "units/CreepDB.h"

#include <string>

#include "core/ProcessState.h"
#include "engine/data/SceneLoader.h"
#include "engine/data/TypeRegistry.h"

namespace td {

TD_REGISTER_COMPONENT(CreepDB);

void CreepDB::Fields(engine::FieldList<CreepDB>& f) {
    f.Add("creepList", &CreepDB::creepList);
}

namespace {

// {"creep": N} names the creep template whose prefabID is N.
engine::GameObject* ResolveCreep(const nlohmann::json& value, std::string& error) {
    // Resolving while the database itself loads would load it again without end.
    static bool loading = false;
    if (loading) {
        error = "a creep template in DB/CreepDB cannot name another as {\"creep\": N}; use \"@id\"";
        return nullptr;
    }
    if (!value.is_number_integer()) {
        error = "a creep reference needs a prefabID (a whole number), found " + value.dump();
        return nullptr;
    }
    // The flag covers only Init and drops before the null check, so a failed load does not make
    // later references look like nested ones.
    loading = true;
    CreepDB* db = CreepDB::Init();
    loading = false;
    if (!db) {
        error = "the creep database DB/CreepDB could not be loaded";
        return nullptr;
    }
    const int id = value.get<int>();
    UnitCreep* creep = CreepDB::GetPrefab(id);
    if (!creep) {
        error = "no creep with prefabID " + std::to_string(id) + " in DB/CreepDB";
        return nullptr;
    }
    return creep->gameObject();
}

// The comma expression yields true, so initialising this constant is what performs the
// registration.
const bool kCreepResolverRegistered =
    (engine::SceneLoader::RegisterTemplateResolver("creep", ResolveCreep), true);

}  // namespace

TD_PROCESS_RESET(ResetCreepDB) {
    CreepDB::ResetInstance();
}

}  // namespace td
