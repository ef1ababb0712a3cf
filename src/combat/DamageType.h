/*
 * A damage type is only a name; its factors sit with the armour types.
 */
#pragma once

#include "combat/DAType.h"

namespace td {

struct DamageType : DAType {
    static void Fields(engine::FieldList<DamageType>& f) { f.Include<DAType>(); }
};

}  // namespace td
