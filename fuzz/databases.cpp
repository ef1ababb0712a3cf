// The item databases: the input replaces one database file of a copy of the shipped data (the
// one whose component type it names), which is loaded and looked up as the game does.
#include <fstream>

#include "FuzzSupport.h"
#include "abilities/AbilityDB.h"
#include "combat/DamageTableDB.h"
#include "combat/EffectDB.h"
#include "core/ProcessState.h"
#include "economy/RscDB.h"
#include "engine/data/Resources.h"
#include "perks/PerkDB.h"
#include "units/CreepDB.h"
#include "units/TowerDB.h"

namespace {

const char* const kDatabases[] = {"TowerDB", "CreepDB", "AbilityDB",    "EffectDB",
                                  "PerkDB",  "RscDB",   "DamageTableDB"};

const std::filesystem::path& DataCopy() {
    static const std::filesystem::path data = [] {
        const std::filesystem::path copy = td::fuzz::ScratchFolder() / "data";
        std::filesystem::copy(TD_DEFAULT_DATA_DIR, copy, std::filesystem::copy_options::recursive);
        return copy;
    }();
    return data;
}

template <class DB>
void Exercise() {
    DB::Init();
    for (std::size_t i = 0; i <= DB::GetList().size(); ++i) DB::GetItem(static_cast<int>(i));
    DB::GetItem(-1);
    if constexpr (requires(typename DB::Item item) { item.prefabID; })
        for (int id : DB::GetPrefabIDList()) DB::GetPrefab(id);
}

// The database whose component type the input names, so that seeds and their mutations stay
// with their own file; else one picked by the input's size.
const char* DatabaseFor(std::string_view text) {
    for (const char* name : kDatabases)
        if (text.find(std::string("\"") + name + "\"") != std::string_view::npos) return name;
    return kDatabases[text.size() % std::size(kDatabases)];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace td;
    fuzz::Quiet();
    const std::string_view text = fuzz::Text(data, size);
    const std::filesystem::path file = DataCopy() / "DB" / (std::string(DatabaseFor(text)) + ".json");
    const std::filesystem::path original =
        std::filesystem::path(TD_DEFAULT_DATA_DIR) / "DB" / file.filename();
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(text.data(), static_cast<std::streamsize>(size));
    ResetProcessState();
    engine::Resources::SetDataRoot(DataCopy());
    // The replaced database, through which it loads what it refers to.
    const std::string name = file.stem().string();
    if (name == "TowerDB") Exercise<TowerDB>();
    if (name == "CreepDB") Exercise<CreepDB>();
    if (name == "AbilityDB") Exercise<AbilityDB>();
    if (name == "EffectDB") Exercise<EffectDB>();
    if (name == "PerkDB") Exercise<PerkDB>();
    if (name == "RscDB") Exercise<RscDB>();
    if (name == "DamageTableDB") DamageTableDB::Init();
    std::filesystem::copy_file(original, file, std::filesystem::copy_options::overwrite_existing);
    engine::Log::Clear();
    return 0;
}
