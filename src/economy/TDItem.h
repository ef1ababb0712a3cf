#pragma once

#include <string>

#include "engine/data/Reflection.h"

namespace td {

// Identity shared by abilities, effects and perks. prefabID is unique in its database;
// instanceID is given to a working copy by the manager that made it.
struct TDItem {
    int prefabID = -1;
    int instanceID = -1;
    std::string icon;  // sprite name
    std::string name = "Item";
    std::string desp = "Item's description";

    static void Fields(engine::FieldList<TDItem>& f);
    static void Clone(const TDItem& src, TDItem& tgt);
};

}  // namespace td
