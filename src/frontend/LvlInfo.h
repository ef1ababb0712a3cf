#pragma once

#include <string>

#include "engine/data/Reflection.h"

namespace td {

// One entry of the level menu: the scene to load and what the menu says about it.
struct LvlInfo {
    static void Fields(engine::FieldList<LvlInfo>& f);

    std::string lvlName;  // scene name
    std::string lvlDesp;
};

}  // namespace td
