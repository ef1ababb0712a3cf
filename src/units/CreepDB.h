#pragma once

#include <vector>

#include "economy/ItemDB.h"
#include "engine/scene/Ref.h"
#include "units/UnitCreep.h"

namespace td {

// The creep templates of the game, loaded from DB/CreepDB. Level data names a template by its
// prefabID: {"creep": 3}.
class CreepDB : public ItemDB<CreepDB, engine::Ref<UnitCreep>> {
  public:
    static constexpr const char* kResourcePath = "DB/CreepDB";

    std::vector<engine::Ref<UnitCreep>> creepList;

    std::vector<engine::Ref<UnitCreep>>& Items() { return creepList; }
    static void Fields(engine::FieldList<CreepDB>& f);
};

}  // namespace td
