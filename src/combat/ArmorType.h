#pragma once

#include <vector>

#include "combat/DAType.h"

namespace td {

struct ArmorType : DAType {
    // Damage factor against this armour, indexed by damage type position.
    std::vector<float> modifiers;

    static void Fields(engine::FieldList<ArmorType>& f) {
        f.Include<DAType>();
        f.Add("modifiers", &ArmorType::modifiers);
    }
};

}  // namespace td
