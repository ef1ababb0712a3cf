#pragma once

#include "combat/DAType.h"

namespace td {

struct DamageType : DAType {
    static void Fields(engine::FieldList<DamageType>& f) { DAType::AddFields(f); }
};

}  // namespace td
