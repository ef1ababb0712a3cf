#pragma once

#include <string>
#include <vector>

#include "abilities/Ability.h"
#include "economy/ItemDB.h"

namespace td {

// The ability templates of the game, loaded once from "DB/AbilityDB". The ability manager works
// on Clone copies, never on the templates.
class AbilityDB : public ItemDB<AbilityDB, Ability> {
  public:
    static constexpr const char* kResourcePath = "DB/AbilityDB";

    std::vector<Ability> abilityList;
    std::string rscIcon;  // icon of the ability energy

    static void Fields(engine::FieldList<AbilityDB>& f);
    std::vector<Ability>& Items() { return abilityList; }

    // Empty when the database is missing.
    static std::string GetRscIcon();
    static void SetRscIcon(const std::string& icon);
};

}  // namespace td
