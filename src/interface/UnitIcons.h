#pragma once

#include <string>
#include <vector>

namespace td {

class Unit;

// Pictures for the interface's unit buttons and tooltips: every tower or creep template gets a
// small render of itself (engine::IconPainter::Template) in the texture library, under the
// unit's `icon` or, when the template names none, its unitName. A template's own picture
// replaces whatever the name showed before (the symbol made up for an unknown sprite name).
class UnitIcons {
  public:
    static std::string IconName(const Unit& unit);
    // The icon name of a template, with its picture put in the library (painted on first use)
    // if it has none yet, so an interface can show any unit without painting a whole database.
    static std::string IconFor(const Unit& unit, int size = 64);
    // Returns how many icons were made; null entries are skipped.
    static int Register(const std::vector<const Unit*>& templates, int size = 64);
    // Every template of the creep or the tower database.
    static int RegisterCreeps(int size = 64);
    static int RegisterTowers(int size = 64);
};

}  // namespace td
