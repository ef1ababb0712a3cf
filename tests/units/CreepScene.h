#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ProcessTest.h"
#include "core/GameControl.h"
#include "economy/RscManager.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"
#include "navigation/Path.h"
#include "units/CreepDB.h"
#include "units/UnitCreep.h"
#include "waves/SpawnManager.h"

namespace td::test {

// The level of tests/data/creeps/scenes/CreepLevel.json: Main (0,0,0)->(0,0,10) forks into a long
// Left and a short Right; Ring is a loop (20,0,0)->(20,0,5)->(25,0,5). Life 5, resources [0, 0]
// (Gold, Gem). Creep templates of tests/data/creeps/DB/CreepDB.json walk at 5 units per second.
class CreepSceneTest : public ProcessTest {
  protected:
    CreepSceneTest() : ProcessTest(TD_TEST_DATA_DIR "/creeps") {}

    // Loads the level and runs its first frame (components start).
    void LoadLevel() {
        ASSERT_TRUE(engine::SceneManager::LoadScene("CreepLevel")) << engine::SceneManager::LastError();
        ASSERT_NE(SpawnManager::instance.get(), nullptr);
        ASSERT_NE(GameControl::instance.get(), nullptr);
        Frames();
    }

    static SpawnManager& Spawner() { return *SpawnManager::instance; }
    static Path* PathNamed(const std::string& name) {
        engine::GameObject* object = engine::World::Find(name);
        return object ? object->GetComponent<Path>() : nullptr;
    }
    static UnitCreep* Template(int prefabID) { return CreepDB::GetPrefab(prefabID); }

    // Replaces the level's waves by one wave of `count` creeps of a template on a path.
    static void OneWave(int prefabID, const std::string& path, int count = 1, float spacing = 1,
                        float delay = 0) {
        Wave wave;
        wave.subWaveList[0].prefab = Template(prefabID);
        wave.subWaveList[0].path = PathNamed(path);
        wave.subWaveList[0].spawnCount = count;
        wave.subWaveList[0].spacing = spacing;
        wave.subWaveList[0].delay = delay;
        Spawner().waveList = {wave};
        SpawnManager::Init();
    }

    // The creeps in play, in spawn order.
    static std::vector<UnitCreep*> Creeps() {
        std::vector<UnitCreep*> out;
        for (const auto& ref : SpawnManager::GetActiveUnitList())
            if (Unit* unit = ref.get()) out.push_back(unit->GetCreep());
        return out;
    }

    static std::vector<int> Held() { return RscManager::GetResourceList(); }
};

}  // namespace td::test
