/*
 * Checks the shipped tower data in two passes: first each list entry for its id, stats, price and
 * colliders, then one tower taken through instantiation. No level is played; the tests read
 * templates, and the second also makes one copy to see which objects its references point at. Data
 * that drops a tower type, reuses an id or renumbers the cannon pair fails here.
 */
#include <gtest/gtest.h>

#include <set>

#include "ProcessTest.h"
#include "combat/ShootObject.h"
#include "core/Vorn.h"
#include "engine/log/Log.h"
#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "units/TowerDB.h"

namespace td::test {
namespace {

// The towers the game ships (data/DB/TowerDB.json).
class GameTowerDBTest : public ProcessTest {
  protected:
};

TEST_F(GameTowerDBTest, EveryTowerLoadsWithItsPartsOnTheTowerLayer) {
    const auto& towers = TowerDB::GetList();
    ASSERT_GE(towers.size(), 7u);
    // The message is streamed only when the check fails, so front() is not called on an empty log.
    EXPECT_TRUE(engine::Log::Entries().empty()) << engine::Log::Entries().front().text;
    std::set<int> ids;
    std::set<_TowerType> types;
    for (const auto& ref : towers) {
        UnitTower* tower = ref.get();
        ASSERT_NE(tower, nullptr);
        SCOPED_TRACE(tower->unitName);
        ids.insert(tower->prefabID);
        types.insert(tower->towerType);
        EXPECT_FALSE(tower->statsList.empty());
        EXPECT_EQ(tower->statsList[0].cost.size(), 2u) << "a price in gold and crystal";
        EXPECT_EQ(tower->gameObject()->GetComponent<engine::Collider>(), nullptr)
            << "no collider on the root, which a preview moves to the terrain layer";
        const auto colliders = tower->gameObject()->GetComponentsInChildren<engine::Collider>(true);
        EXPECT_FALSE(colliders.empty());
        for (const engine::Collider* collider : colliders)
            EXPECT_EQ(collider->gameObject()->layer, Vorn::GetLayerTower());
    }
    // A set drops repeats, so two towers sharing an id would leave it smaller than the list.
    EXPECT_EQ(ids.size(), towers.size()) << "prefabIDs are unique";
    for (_TowerType type : {_TowerType::Turret, _TowerType::AOE, _TowerType::Support, _TowerType::Resource,
                            _TowerType::Mine, _TowerType::Block})
        EXPECT_EQ(types.count(type), 1u) << static_cast<int>(type);
}

TEST_F(GameTowerDBTest, CannonCopiesTurnTheirOwnTurretAndConvertIntoTheTwinCannon) {
    UnitTower* cannon = TowerDB::GetPrefab(0);
    ASSERT_NE(cannon, nullptr);
    ASSERT_EQ(cannon->upgradeTowerList.size(), 1u);
    EXPECT_EQ(cannon->upgradeTowerList[0].get(), TowerDB::GetPrefab(1));
    EXPECT_TRUE(TowerDB::GetPrefab(1)->hideInInspector) << "reached only by converting";

    engine::GameObject* copy =
        engine::World::Instantiate(cannon->gameObject(), {0, 0, 0}, glm::quat(1, 0, 0, 0));
    UnitTower* tower = copy->GetComponent<UnitTower>();
    ASSERT_NE(tower->turretPivot.get(), nullptr);
    // References copied as they stand would still point at the template's parts; lying below the
    // copy's own root shows that they were remapped.
    EXPECT_TRUE(tower->turretPivot->IsChildOf(copy->transform()));
    EXPECT_TRUE(tower->barrelPivot->IsChildOf(tower->turretPivot.get()));
    ASSERT_EQ(tower->shootPoint.size(), 1u);
    EXPECT_TRUE(tower->shootPoint[0]->IsChildOf(tower->barrelPivot.get()));
    EXPECT_NE(tower->shootObject.get(), nullptr);
}

}  // namespace
}  // namespace td::test
