#pragma once

#include <vector>

#include "combat/ArmorType.h"
#include "combat/DamageType.h"

namespace td {

class DamageTableDB;

// How strongly each damage type hurts each armour type. The lists in use are the database's own
// (loaded on first use); without a database every pair has factor 1.
class DamageTable {
  public:
    DamageTable() = delete;

    // Loads the table on the first call; later calls do nothing.
    static void Init();
    // Negative ids read as 0; an id beyond its list gives 1 (damage unchanged).
    static float GetModifier(int armorID, int dmgID);
    // Empty before the first Init or without a database.
    static const std::vector<ArmorType>& GetAllArmorType();
    static const std::vector<DamageType>& GetAllDamageType();

    static bool IsInitialised() { return init; }
    static void Reset();

  private:
    static inline bool init = false;
    static DamageTableDB* Table();
};

}  // namespace td
