#pragma once

#include <string>

#include "engine/data/Reflection.h"

namespace td {

// One resource type. Types are known by their position in the resource database.
struct RscItem {
    std::string name;
    std::string icon;         // sprite name; empty for none
    bool enableCarry = true;  // carried to the next level when the level's manager carries over

    static void Fields(engine::FieldList<RscItem>& f);
};

}  // namespace td
