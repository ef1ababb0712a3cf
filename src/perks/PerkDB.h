#pragma once

#include <string>
#include <vector>

#include "economy/ItemDB.h"
#include "perks/Perk.h"

namespace td {

// The perk templates of the game, loaded once from "DB/PerkDB". The perk manager works on
// Clone()s; the templates are never changed.
class PerkDB : public ItemDB<PerkDB, Perk> {
  public:
    static constexpr const char* kResourcePath = "DB/PerkDB";

    std::vector<Perk> perkList;
    std::string rscIcon;  // sprite of the perk currency

    static void Fields(engine::FieldList<PerkDB>& f);
    std::vector<Perk>& Items() { return perkList; }

    // Empty when the database is missing.
    static std::string GetRscIcon();
    static void SetRscIcon(const std::string& icon);
};

}  // namespace td
