#pragma once

#include <string>

#include "engine/render/IconPainter.h"
#include "perks/Perk.h"

namespace td {

// Pictures for the perk screen and the perk currency. Perks name no art of their own, so each
// kind of perk gets a symbol of its family's colour (towers orange, abilities violet, effects
// cyan, life red, resources gold, ability energy blue) in a shape of its own. A perk that names
// an icon keeps the name; the kind's symbol is painted under it only when nothing else was.
class PerkIcons {
  public:
    static engine::SymbolIcon LookFor(_PerkType type);
    static engine::SymbolIcon RscLook();

    // The perk's `icon`, or "perk_<type>" when it names none.
    static std::string IconName(const Perk& perk);
    // The icon name, with the kind's symbol put in the texture library (painted on first use)
    // if it has no picture under that name yet.
    static std::string IconFor(const Perk& perk, int size = 64);
    // The same for the perk currency: the perk database's rscIcon, empty when it names none
    // (a prefab's own picture then stays).
    static std::string RscIcon(int size = 64);
};

}  // namespace td
