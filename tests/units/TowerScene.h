#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ProcessTest.h"
#include "core/GameControl.h"
#include "economy/RscManager.h"
#include "economy/TowerManager.h"
#include "engine/input/Input.h"
#include "engine/random/Random.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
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

// Levels and databases of tests/data/towers. Towers (prefabID): 0 Gun (turret, three levels,
// converts into 7 Big Gun or 8 Rocket), 1 Pulse (area), 2 Beacon (support, doubles damage),
// 3 Mine, 4 Bank (resources), 5 Wall (block, limit 2, builds at once), 6 Hidden (left out of the
// buildable list). Creeps: 0 Walker (10 HP, 2 units/s, pays [4, 1]), 1 Post (100 HP, stands
// still), 2 Flyer (100 HP, stands still, flies). Resources start at [100, 10].
class TowerSceneTest : public ProcessTest {
  protected:
    TowerSceneTest() : ProcessTest(TD_TEST_DATA_DIR "/towers") {}
    void SetUp() override {
        ProcessTest::SetUp();
        engine::Random::Seed(1);
    }

    // Loads a level of tests/data/towers/scenes and runs its first frame (components start).
    void LoadLevel(const std::string& name = "TowerLevel") {
        ASSERT_TRUE(engine::SceneManager::LoadScene(name)) << engine::SceneManager::LastError();
        ASSERT_NE(TowerManager::instance.get(), nullptr);
        Frames();
    }

    static UnitTower* Template(int prefabID) { return TowerDB::GetPrefab(prefabID); }
    static BuildPlatform* PlatformNamed(const std::string& name) {
        engine::GameObject* object = engine::World::Find(name);
        return object ? object->GetComponent<BuildPlatform>() : nullptr;
    }
    static Path* PathNamed(const std::string& name) {
        engine::GameObject* object = engine::World::Find(name);
        return object ? object->GetComponent<Path>() : nullptr;
    }

    // Point-and-build of a template on a node, paying its price.
    static UnitTower* Build(int prefabID, const std::string& platform, int node, bool useRsc = true) {
        return TowerManager::BuildTower(Template(prefabID), PlatformNamed(platform), node, useRsc);
    }
    // Builds and runs until the build construction has completed.
    static UnitTower* BuildAndComplete(int prefabID, const std::string& platform, int node) {
        UnitTower* tower = Build(prefabID, platform, node);
        if (!tower) return nullptr;
        for (int i = 0; i < 500 && tower->InConstruction(); ++i) Frames();
        Frames();  // a zero-length construction completes in the step after it started
        return tower;
    }

    // Replaces the level's waves by one wave of `count` creeps on a path and starts it.
    static void SpawnWave(int creepID, const std::string& path, int count = 1, float spacing = 1) {
        Wave wave;
        wave.subWaveList[0].prefab = CreepDB::GetPrefab(creepID);
        wave.subWaveList[0].path = PathNamed(path);
        wave.subWaveList[0].spawnCount = count;
        wave.subWaveList[0].spacing = spacing;
        SpawnManager::instance->waveList = {wave};
        SpawnManager::instance->currentWaveIdx = -1;
        SpawnManager::instance->readyToSpawn = true;
        SpawnManager::Init();
        SpawnManager::Spawn();
    }

    static std::vector<UnitCreep*> Creeps() {
        std::vector<UnitCreep*> out;
        for (const auto& ref : SpawnManager::GetActiveUnitList())
            if (Unit* unit = ref.get()) out.push_back(unit->GetCreep());
        return out;
    }
    static std::vector<UnitTower*> Towers() {
        std::vector<UnitTower*> out;
        for (const auto& ref : TowerManager::GetActiveTowerList())
            if (UnitTower* tower = ref.get()) out.push_back(tower);
        return out;
    }

    static std::vector<int> Held() { return RscManager::GetResourceList(); }

    // The screen point under which a world point lies, for the level's camera.
    static glm::vec3 ScreenOf(const glm::vec3& world) {
        const engine::Camera* camera = engine::Camera::main();
        return camera ? camera->WorldToScreenPoint(world) : glm::vec3(0.0f);
    }
};

}  // namespace td::test
