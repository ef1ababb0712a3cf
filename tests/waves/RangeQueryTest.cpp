// Range queries over the creeps and the towers in play answer from grids of where they stand.
// These cases hold every answer to a walk over the lists, the definition of the query: the
// units whose distance to the point is below range + their radius, of the target group asked,
// in list order.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "core/GameControl.h"
#include "core/ProcessState.h"
#include "economy/ObjectPoolManager.h"
#include "economy/RscManager.h"
#include "economy/TowerManager.h"
#include "engine/Engine.h"
#include "engine/log/Log.h"
#include "engine/math/Math.h"
#include "engine/random/Random.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "navigation/BuildPlatform.h"
#include "navigation/Path.h"
#include "units/CreepDB.h"
#include "units/TowerDB.h"
#include "units/UnitCreep.h"
#include "units/UnitTower.h"
#include "waves/SpawnManager.h"

namespace td::test {
namespace {

// Ranges a query may be asked with, from nothing to everything; 2 and 4 are the grids' cell sizes.
constexpr float kRanges[] = {-1.0f, 0.0f, 0.3f, 1.0f,  2.0f,
                             2.5f,  4.0f, 7.9f, 60.0f, std::numeric_limits<float>::infinity()};

// The shipped creeps: ground and flying, radii from 0.2 to 0.6, some breaking into others.
constexpr int kCreeps[] = {0, 1, 2, 3, 8, 9, 10, 5};

class RangeQueryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetProcessState();
        engine::Log::SetQuiet(true);
        engine::Random::Seed(11);
        path = engine::World::CreateGameObject("Path")->AddComponent<Path>();
        for (const glm::vec3& p : {glm::vec3(0, 0, 0), glm::vec3(30, 0, 0), glm::vec3(30, 0, 30)}) {
            engine::GameObject* waypoint = engine::World::CreateGameObject("WP");
            waypoint->transform()->SetPosition(p);
            path->waypointTList.emplace_back(waypoint->transform());
        }
        path->dynamicOffset = 0.4f;
        engine::World::CreateGameObject("RscManager")->AddComponent<RscManager>()->rscList = {1000, 1000};
        engine::World::CreateGameObject("ObjectPoolManager")->AddComponent<ObjectPoolManager>();
        engine::World::CreateGameObject("TowerManager")->AddComponent<TowerManager>();
        auto* spawner = engine::World::CreateGameObject("SpawnManager")->AddComponent<SpawnManager>();
        spawner->waveList.resize(1);
        auto* gc = engine::World::CreateGameObject("GameControl")->AddComponent<GameControl>();
        gc->life = 1000000;
        GameControl::StartGame();
    }
    void TearDown() override {
        engine::Log::SetQuiet(false);
        ResetProcessState();
    }

    static float Between(float a, float b) { return engine::Random::Range(a, b); }

    UnitCreep* Spawn(int prefabID) {
        SpawnManager& manager = *SpawnManager::instance;
        UnitCreep* creep = manager.SpawnUnit(CreepDB::GetPrefab(prefabID), 0, path, nullptr);
        if (creep) {
            manager.AddActiveUnit(creep);
            manager.waveList[0].activeUnitCount += 1;
        }
        return creep;
    }

    std::vector<UnitCreep*> Listed() {
        std::vector<UnitCreep*> out;
        for (const auto& ref : SpawnManager::GetActiveUnitList())
            if (Unit* unit = ref.get()) out.push_back(unit->GetCreep());
        return out;
    }

    // The walk over the list.
    static std::vector<Unit*> CreepsByWalk(const glm::vec3& pos, float range, int group) {
        std::vector<Unit*> out;
        for (const auto& ref : SpawnManager::GetActiveUnitList()) {
            Unit* unit = ref.get();
            if (!unit || (group == 1 && unit->IsFlying()) || (group == 2 && !unit->IsFlying())) continue;
            const float reach = unit->GetRadius() + range;
            const glm::vec3 d = unit->GetPos() - pos;
            if (reach > 0 && glm::dot(d, d) < reach * reach) out.push_back(unit);
        }
        return out;
    }
    static std::vector<Unit*> TowersByWalk(const glm::vec3& pos, float range) {
        std::vector<Unit*> out;
        for (const auto& ref : TowerManager::GetActiveTowerList())
            if (UnitTower* tower = ref.get();
                tower && glm::distance(pos, tower->GetPos()) < range + tower->unitRadius)
                out.push_back(tower);
        return out;
    }

    // Points near the creeps (on them, and on cell borders next to them) and anywhere.
    glm::vec3 QueryPoint() {
        const std::vector<UnitCreep*> creeps = Listed();
        const float pick = engine::Random::Value();
        if (!creeps.empty() && pick < 0.6f) {
            glm::vec3 p = creeps[engine::Random::RangeInt(0, static_cast<int>(creeps.size()))]->GetPos();
            if (pick < 0.2f) p.x = std::round(p.x * 0.5f) * 2.0f;
            if (pick < 0.1f) return p;
            return p + glm::vec3(Between(-3, 3), Between(-1, 1), Between(-3, 3));
        }
        return {Between(-10, 45), Between(-1, 2), Between(-10, 45)};
    }

    // Every range and group at `count` points: the grid's answer first (the list may still hold
    // the places of removed creeps then), the walk's after.
    void ExpectCreepQueriesMatch(int count, const char* when) {
        std::vector<Unit*> grid;
        for (int i = 0; i < count; ++i) {
            const glm::vec3 pos = QueryPoint();
            for (float range : kRanges) {
                for (int group = 0; group < 3; ++group) {
                    SpawnManager::GetUnitsWithinRange(pos, range, group, grid);
                    const std::vector<Unit*> walk = CreepsByWalk(pos, range, group);
                    ASSERT_EQ(grid, walk) << when << ": at (" << pos.x << ", " << pos.y << ", " << pos.z
                                          << ") range " << range << " group " << group;
                    found += grid.size();
                    if (!walk.empty() && walk.size() < Listed().size()) ++partial;
                }
            }
        }
    }

    Path* path = nullptr;
    std::size_t found = 0;  // units in all answers, so a run that only ever finds nothing shows
    int partial = 0;        // answers holding some creeps but not all
};

TEST_F(RangeQueryTest, CreepQueriesMatchTheWalkThroughSpawnsMovesDeathsAndPooling) {
    for (int round = 0; round < 12; ++round) {
        for (int i = 0; i < 25; ++i) Spawn(kCreeps[engine::Random::RangeInt(0, std::size(kCreeps))]);
        std::vector<UnitCreep*> creeps = Listed();
        // Spread along the route by walking, and some put elsewhere at once: far away, behind
        // the origin, up in the air, on a cell border.
        engine::Engine::Tick(0.02 * engine::Random::RangeInt(1, 40));
        for (UnitCreep* creep : Listed()) {
            const float pick = engine::Random::Value();
            if (pick < 0.1f)
                creep->transform()->SetPosition({Between(-5000, 5000), 0, Between(-5000, 5000)});
            else if (pick < 0.2f)
                creep->transform()->SetPosition({Between(-8, 0), Between(0, 3), Between(-8, 0)});
            else if (pick < 0.25f)
                creep->transform()->SetPosition({4.0f, 0, Between(0, 30)});
        }
        ASSERT_TRUE(SpawnManager::RangeQueriesUseGrid()) << "round " << round;
        ExpectCreepQueriesMatch(6, "after spawning and moving");

        // Deaths (the brutes and the colossi leave smaller creeps behind), arrivals and creeps
        // whose object goes away while listed; the pool hands the dead out again next round.
        creeps = Listed();
        for (UnitCreep* creep : creeps) {
            const float pick = engine::Random::Value();
            if (pick < 0.3f)
                creep->Destroyed(true);
            else if (pick < 0.33f)
                engine::World::Destroy(creep->gameObject());
        }
        ExpectCreepQueriesMatch(4, "after deaths");
        engine::Engine::Tick(0.02);
        ExpectCreepQueriesMatch(4, "after the pool took the dead back");
    }
    EXPECT_GT(found, 5000u) << "the answers found creeps";
    EXPECT_GT(partial, 500) << "the answers told creeps in range from creeps out of it";
}

TEST_F(RangeQueryTest, CreepQueriesMatchTheWalkWhenTheGridCannotHoldEveryCreep) {
    // A creep listed twice is found twice, as the walk finds it; a creep whose transform reports
    // to someone else is still found where it stands.
    struct OtherListener : engine::TransformListener {
        void OnTransformMoved() override {}
    } other;
    struct Case {
        const char* what;
        bool twice;
        bool foreignListener;
    };
    const Case cases[] = {{"a creep listed twice", true, false},
                          {"a creep reporting elsewhere", false, true}};
    for (const Case& c : cases) {
        for (int i = 0; i < 8; ++i) Spawn(kCreeps[i]);
        engine::Engine::Tick(0.5);
        UnitCreep* odd = Spawn(0);
        ASSERT_NE(odd, nullptr);
        if (c.twice) SpawnManager::instance->AddActiveUnit(odd);
        if (c.foreignListener) {
            SpawnManager::instance->RemoveActiveUnit(odd);
            odd->transform()->SetListener(&other);
            SpawnManager::instance->AddActiveUnit(odd);
        }
        engine::Engine::Tick(0.3);
        EXPECT_FALSE(SpawnManager::RangeQueriesUseGrid()) << c.what;
        odd->transform()->SetPosition({3, 0, 3});
        std::vector<Unit*> grid;
        SpawnManager::GetUnitsWithinRange(glm::vec3(3, 0, 3), 1.0f, 0, grid);
        EXPECT_EQ(std::count(grid.begin(), grid.end(), odd), c.twice ? 2 : 1) << c.what;
        ExpectCreepQueriesMatch(5, c.what);
        if (c.foreignListener) odd->transform()->SetListener(nullptr);
        if (c.twice) SpawnManager::instance->RemoveActiveUnit(odd);
        // Those that break up leave smaller creeps, which go in the next pass.
        for (int pass = 0; pass < 4; ++pass)
            for (UnitCreep* creep : Listed()) creep->Destroyed(false);
        engine::Engine::Tick(0.02);
        ASSERT_EQ(SpawnManager::GetActiveUnitCount(), 0u) << c.what;
    }
    // Once the list is empty again the grid answers again, and as the walk does.
    for (int i = 0; i < 8; ++i) Spawn(kCreeps[i]);
    engine::Engine::Tick(0.5);
    EXPECT_TRUE(SpawnManager::RangeQueriesUseGrid());
    ExpectCreepQueriesMatch(5, "after the list emptied");
}

TEST_F(RangeQueryTest, TowerQueriesMatchTheWalkThroughBuildsAndRemovals) {
    engine::GameObject* object = engine::World::CreateGameObject("Platform");
    object->transform()->SetRotation(engine::Euler(90, 0, 0));
    object->transform()->localScale = glm::vec3(16, 16, 1);
    auto* platform = object->AddComponent<BuildPlatform>();
    platform->Format(1.0f, false);
    constexpr int kTowers[] = {0, 2, 3, 7, 9, 11, 13, 6};
    std::vector<UnitTower*> built;
    std::vector<Unit*> grid;
    for (int round = 0; round < 8; ++round) {
        for (int i = 0; i < 12; ++i) {
            const int node = engine::Random::RangeInt(0, static_cast<int>(platform->nodeGraph.size()));
            if (platform->nodeGraph[node].GetTower()) continue;
            UnitTower* prefab = TowerDB::GetPrefab(kTowers[engine::Random::RangeInt(0, std::size(kTowers))]);
            if (UnitTower* tower = TowerManager::BuildTower(prefab, platform, node, false))
                built.push_back(tower);
        }
        // Some leave through the manager, some are destroyed outright.
        for (UnitTower*& tower : built) {
            if (!tower || engine::Random::Value() > 0.15f) continue;
            tower->Destroyed(false);
            tower = nullptr;
        }
        engine::Engine::Tick(0.02);
        ASSERT_TRUE(TowerManager::RangeQueriesUseGrid()) << "round " << round;
        for (int i = 0; i < 40; ++i) {
            const glm::vec3 pos(Between(-10, 10), Between(-1, 1), Between(-10, 10));
            for (float range : kRanges) {
                TowerManager::GetUnitsWithinRange(pos, range, grid);
                ASSERT_EQ(grid, TowersByWalk(pos, range)) << "round " << round << " range " << range;
                found += grid.size();
            }
        }
    }
    EXPECT_GT(found, 2000u) << "the answers found towers";
}

}  // namespace
}  // namespace td::test
