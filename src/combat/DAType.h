#pragma once

#include <string>

#include "engine/data/Reflection.h"

namespace td {

// An armour or a damage type. Types are known by their position in their list of the damage
// table; `armorType` and `damageType` of a stat block are those positions.
struct DAType {
    std::string name;

    static void Fields(engine::FieldList<DAType>& f) { f.Add("name", &DAType::name); }
};

}  // namespace td
