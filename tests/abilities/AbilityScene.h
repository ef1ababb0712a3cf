#pragma once

#include <gtest/gtest.h>

#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "ProcessTest.h"
#include "abilities/AbilityManager.h"
#include "core/GameControl.h"
#include "core/Vorn.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"
#include "navigation/Path.h"
#include "units/CreepDB.h"
#include "units/UnitCreep.h"
#include "waves/SpawnManager.h"

namespace td::test {

// The level of tests/data/abilities/scenes/AbilityLevel.json: a path Main from (0,0,0) to
// (0,0,40) over a ground box on the terrain layer, a camera straight above (0,30,10) looking down,
// resources [10, 0], and an ability manager with cap 100 and no regeneration whose list holds the
// test abilities (DB/AbilityDB.json) except the hidden 15 and the unavailable 19. Creeps: Walker
// (0, 10 HP, speed 5), Splitter (1, 20 HP, releases three Walkers), Dummy (2, 50 HP, stands).
class AbilitySceneTest : public ProcessTest {
  protected:
    AbilitySceneTest() : ProcessTest(TD_TEST_DATA_DIR "/abilities") {}
    void SetUp() override {
        ProcessTest::SetUp();
        Vorn::onPopupMessageE.Subscribe([this](const std::string& msg) { popups.push_back(msg); });
        Vorn::onActivateAbilityE.Subscribe(
            [this](Ability* ability) { activated.push_back(ability ? ability->prefabID : -1); });
    }

    // Loads the level and runs the frames after which the abilities are initialised.
    void LoadLevel() {
        ASSERT_TRUE(engine::SceneManager::LoadScene("AbilityLevel")) << engine::SceneManager::LastError();
        ASSERT_NE(AbilityManager::instance.get(), nullptr);
        Frames(2);
    }

    static AbilityManager& Manager() { return *AbilityManager::instance; }
    static SpawnManager& Spawner() { return *SpawnManager::instance; }
    static Path* MainPath() { return engine::World::Find("Main")->GetComponent<Path>(); }

    // Position of the ability with this prefabID in the manager's list; -1 if absent.
    static int Index(int prefabID) {
        const std::vector<Ability>& list = AbilityManager::GetAbilityList();
        for (std::size_t i = 0; i < list.size(); ++i)
            if (list[i].prefabID == prefabID) return static_cast<int>(i);
        return -1;
    }
    static Ability& Get(int prefabID) {
        Ability* ability = AbilityManager::GetAbility(Index(prefabID));
        EXPECT_NE(ability, nullptr) << "ability " << prefabID;
        return *ability;
    }

    // A creep released from the pool onto Main and counted in play, placed at pos.
    static UnitCreep* SpawnCreep(int prefabID, const glm::vec3& pos) {
        UnitCreep* creep = Spawner().SpawnUnit(CreepDB::GetPrefab(prefabID), 0, MainPath(), nullptr);
        EXPECT_NE(creep, nullptr);
        if (!creep) return nullptr;
        Spawner().AddActiveUnit(creep);
        Spawner().waveList[0].activeUnitCount += 1;
        creep->transform()->SetPosition(pos);
        return creep;
    }

    // The creeps in play, in list order.
    static std::vector<UnitCreep*> Creeps() {
        std::vector<UnitCreep*> out;
        for (const auto& ref : SpawnManager::GetActiveUnitList())
            if (Unit* unit = ref.get()) out.push_back(unit->GetCreep());
        return out;
    }

    std::vector<std::string> popups;
    std::vector<int> activated;  // prefabIDs raised by onActivateAbilityE
};

}  // namespace td::test
