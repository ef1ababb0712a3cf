#pragma once

#include <gtest/gtest.h>

#include <functional>

#include "combat/EffectDB.h"
#include "core/ProcessState.h"
#include "engine/Engine.h"
#include "engine/data/Resources.h"
#include "engine/log/Log.h"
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
class UnitFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetProcessState();
        engine::Resources::SetDataRoot(TD_TEST_DATA_DIR "/units");
        engine::Log::SetQuiet(true);
        engine::Log::Clear();
    }
    void TearDown() override {
        engine::Resources::SetDataRoot(TD_DEFAULT_DATA_DIR);
        engine::Log::SetQuiet(false);
        ResetProcessState();
    }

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

    // Frames of exactly one default fixed step each (the step is kept in double precision; a
    // float frame length would drift against it and skip steps).
    static void Steps(int count) {
        for (int i = 0; i < count; ++i) engine::Engine::Tick(0.02);
    }
};

}  // namespace td::test
