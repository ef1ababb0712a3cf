#pragma once

#include <vector>

#include "economy/ItemDB.h"
#include "engine/scene/Ref.h"
#include "units/UnitTower.h"

namespace td {

// The tower templates of the game, loaded from DB/TowerDB. Level data names a template by its
// prefabID: {"tower": 2}.
class TowerDB : public ItemDB<TowerDB, engine::Ref<UnitTower>> {
  public:
    static constexpr const char* kResourcePath = "DB/TowerDB";

    std::vector<engine::Ref<UnitTower>> towerList;

    std::vector<engine::Ref<UnitTower>>& Items() { return towerList; }
    static void Fields(engine::FieldList<TowerDB>& f);
};

}  // namespace td
