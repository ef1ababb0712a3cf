#pragma once

#include <string>

#include "engine/data/Reflection.h"

namespace td {

// An armour or a damage type. Types are known by their position in their list of the damage
// table; `armorType` and `damageType` of a stat block are those positions.
struct DAType {
    std::string name;

    static void Fields(engine::FieldList<DAType>& f) { AddFields(f); }
    // Lists the shared fields on a derived record's field list.
    template <class C>
    static void AddFields(engine::FieldList<C>& f) {
        f.Add("name", static_cast<std::string C::*>(&DAType::name));
    }
};

}  // namespace td
