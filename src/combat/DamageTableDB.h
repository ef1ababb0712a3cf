#pragma once

#include <string>
#include <vector>

#include "combat/ArmorType.h"
#include "combat/DamageType.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace td {

// The armour/damage factor table as game data, on the template object at "DB/DamageTableDB".
// Loaded on first use and kept, unchanged, for the rest of the process.
class DamageTableDB : public engine::ComponentT<DamageTableDB> {
  public:
    static constexpr const char* kResourcePath = "DB/DamageTableDB";

    std::vector<ArmorType> armorTypeList;
    std::vector<DamageType> damageTypeList;

    static inline engine::Ref<DamageTableDB> instance;
    // Editor labels ("1 - Heavy"), rebuilt by UpdateLabel.
    static inline std::vector<std::string> armorlb;
    static inline std::vector<std::string> damagelb;

    static void Fields(engine::FieldList<DamageTableDB>& f);

    // Null when the game's data lacks the table (reported by the resource loader).
    static DamageTableDB* LoadDB();
    static DamageTableDB* Init();
    static DamageTableDB* GetDB() { return Init(); }
    // Empty lists without a database.
    static const std::vector<ArmorType>& GetArmorList();
    static const std::vector<DamageType>& GetDamageList();
    static void UpdateLabel();

    static void ResetInstance();

  private:
    static inline bool loadFailed = false;
};

}  // namespace td
