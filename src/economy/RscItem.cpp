/*
 * Names the stored fields of a resource type for reflection.
 */
#include "economy/RscItem.h"

namespace td {

void RscItem::Fields(engine::FieldList<RscItem>& f) {
    f.Add("name", &RscItem::name);
    f.Add("icon", &RscItem::icon);
    f.Add("enableCarry", &RscItem::enableCarry);
}

}  // namespace td
