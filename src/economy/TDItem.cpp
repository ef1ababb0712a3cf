/*
 * Registers the five identity fields for reflection and copies them between items; a new field has
 * to be added in both places.
 */
#include "economy/TDItem.h"

namespace td {

void TDItem::Fields(engine::FieldList<TDItem>& f) {
    f.Add("prefabID", &TDItem::prefabID);
    f.Add("instanceID", &TDItem::instanceID);
    f.Add("icon", &TDItem::icon);
    f.Add("name", &TDItem::name);
    f.Add("desp", &TDItem::desp);
}

void TDItem::Clone(const TDItem& src, TDItem& tgt) {
    tgt.prefabID = src.prefabID;
    tgt.instanceID = src.instanceID;
    tgt.icon = src.icon;
    tgt.name = src.name;
    tgt.desp = src.desp;
}

}  // namespace td
