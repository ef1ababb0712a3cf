#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/Vorn.h"
#include "economy/TowerManager.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "interface/ScreenFixture.h"
#include "navigation/BuildPlatform.h"
#include "navigation/NodeTD.h"
#include "units/TowerDB.h"
#include "units/UnitCreep.h"
#include "units/UnitTower.h"
#include "waves/SpawnManager.h"

namespace td::test {

// A shipped level played headless through the engine's frame loop, as a fresh install has it.
class FeelFixture : public ScreenFixture {
  protected:
    void Load(const char* scene) {
        ASSERT_TRUE(engine::SceneManager::LoadScene(scene)) << engine::SceneManager::LastError();
        Frames(2);
    }

    static UnitTower* Template(int prefabID) { return TowerDB::GetPrefab(prefabID); }

    // A tower of the database built free of charge on the free node nearest `near`, its
    // construction run to the end.
    static UnitTower* BuildNear(int prefabID, glm::vec3 near) {
        BuildPlatform* best = nullptr;
        const NodeTD* bestNode = nullptr;
        float bestDistance = 1e9f;
        for (BuildPlatform* platform : engine::World::FindObjectsOfType<BuildPlatform>())
            for (const NodeTD& node : platform->nodeGraph) {
                if (node.occupiedTower.get()) continue;
                const float d = glm::distance(node.pos, near);
                if (d < bestDistance) {
                    bestDistance = d;
                    best = platform;
                    bestNode = &node;
                }
            }
        if (!best) return nullptr;
        UnitTower* tower = TowerManager::BuildTower(Template(prefabID), best, bestNode->ID, false);
        Frames(static_cast<int>(tower ? tower->GetBuildDuration(0) / 0.02f : 0) + 5);
        return tower;
    }

    // Creeps released, by template name, for each wave index, counted as they come into play.
    struct SpawnCounter {
        std::map<int, std::map<std::string, int>> byWave;
        Subscription sub;
        SpawnCounter() {
            sub = Subscription(Vorn::onNewUnitE, Vorn::onNewUnitE.Subscribe([this](Unit* unit) {
                if (UnitCreep* creep = unit ? unit->GetCreep() : nullptr)
                    byWave[creep->waveIdx][creep->unitName] += 1;
            }));
        }
    };
};

}  // namespace td::test
