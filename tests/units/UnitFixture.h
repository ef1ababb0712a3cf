#pragma once

#include <gtest/gtest.h>

#include <functional>

#include "ProcessTest.h"
#include "combat/EffectDB.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"
#include "units/Unit.h"

namespace td::test {

// The smallest concrete unit: its kind is set by the test, and it counts Destroyed calls.
class TestUnit : public engine::ComponentT<TestUnit, Unit> {
  public:
    struct Kind {
        bool tower = false, creep = false, turret = false, aoe = false, support = false, resource = false,
             mine = false, spawner = false, preview = false, construction = false;
        float creepSpeedMul = 1;
    };
    Kind kind;
    int destroyedCalls = 0;
    bool lastSpawnEffDestroyed = false;

    bool IsTower() const override { return kind.tower; }
    bool IsCreep() const override { return kind.creep; }
    float GetCreepSpeedMul() const override { return kind.creepSpeedMul; }
    bool IsPreview() const override { return kind.preview; }
    bool InConstruction() const override { return kind.construction; }
    void Destroyed(bool spawnEffDestroyed) override {
        ++destroyedCalls;
        lastSpawnEffDestroyed = spawnEffDestroyed;
    }
    bool IsTurret() const override { return kind.turret; }
    bool IsAOE() const override { return kind.aoe; }
    bool IsSupport() const override { return kind.support; }
    bool IsResource() const override { return kind.resource; }
    bool IsMine() const override { return kind.mine; }
    bool IsSpawner() const override { return kind.spawner; }
};

// Test data (tests/data/units): two resource types; armour types 0 and 1 against damage types 0
// and 1, where armour 1 takes half from damage type 1; effects 10.. (see DB/EffectDB.json).
class UnitFixture : public ProcessTest {
  protected:
    UnitFixture() : ProcessTest(TD_TEST_DATA_DIR "/units") {}

    // A unit created in the scene the way level data and the pool create them: configured as a
    // template, then copied (which runs its creation).
    TestUnit* MakeUnit(const std::function<void(TestUnit&)>& configure = {}) {
        engine::GameObject* prototype = engine::World::CreateTemplate("Unit");
        auto* unit = prototype->AddComponent<TestUnit>();
        unit->unitName = "Probe";
        if (configure) configure(*unit);
        return engine::World::Instantiate(unit, glm::vec3(0.0f), glm::quat(1, 0, 0, 0));
    }

    static Effect Template(int prefabID) {
        const Effect* effect = EffectDB::GetPrefab(prefabID);
        EXPECT_NE(effect, nullptr) << "effect " << prefabID << " missing from the test data";
        return effect ? effect->Clone() : Effect{};
    }

    // An effect copy stamped as coming from a tower of `towerPrefabID` at `level`.
    static Effect FromTower(int effectID, int towerPrefabID, int level) {
        Effect effect = Template(effectID);
        effect.ID = level;
        effect.srcType = _SrcType::Tower;
        effect.srcPrefabID = towerPrefabID;
        return effect;
    }
};

}  // namespace td::test
