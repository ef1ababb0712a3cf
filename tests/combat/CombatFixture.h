#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "ProcessTest.h"
#include "combat/AttackInfo.h"
#include "combat/ShootObject.h"
#include "core/Vorn.h"
#include "economy/ObjectPoolManager.h"
#include "engine/random/Random.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"
#include "units/Unit.h"

namespace td::test {

// A unit whose kind and route progress the test sets. Like a pooled creep, it leaves play
// (its object is deactivated) when destroyed, and it counts how often that happened.
class Dummy : public engine::ComponentT<Dummy, Unit> {
  public:
    struct Kind {
        bool tower = false, creep = false, turret = false, flying = false, construction = false,
             preview = false;
    };
    Kind kind;
    float pathDist = 0;
    int wpIdx = 0;
    int subWpIdx = 0;
    float distToTargetPos = 0;
    int destroyedCalls = 0;

    bool IsTower() const override { return kind.tower; }
    bool IsCreep() const override { return kind.creep; }
    bool IsTurret() const override { return kind.turret; }
    bool IsFlying() const override { return kind.flying; }
    bool InConstruction() const override { return kind.construction; }
    bool IsPreview() const override { return kind.preview; }
    float GetPathDist() const override { return pathDist; }
    int GetWPIdx() const override { return wpIdx; }
    int GetSubWPIdx() const override { return subWpIdx; }
    float GetDistToTargetPos() const override { return distToTargetPos; }
    void Destroyed(bool) override {
        ++destroyedCalls;
        ClearAllEffect();
        gameObject()->SetActive(false);
    }
};

// Records the floating texts raised on the event hub.
struct OverlayLog {
    struct Entry {
        std::string text;
        glm::vec3 pos;
    };
    std::vector<Entry> entries;
    int token = 0;

    OverlayLog() {
        token = Vorn::onTextOverlayE.Subscribe([this](const std::string& text, const glm::vec3& pos) {
            entries.push_back({text, pos});
        });
    }
    ~OverlayLog() { Vorn::onTextOverlayE.Unsubscribe(token); }
};

// Test data (tests/data/combat): two resource types; damage type 1 ("Pierce") does 1.5 times
// damage to armour 1 ("Light"); effects 1 (a slow) and 2 (a poison).
class CombatFixture : public ProcessTest {
  protected:
    explicit CombatFixture(std::filesystem::path dataRoot = TD_TEST_DATA_DIR "/combat")
        : ProcessTest(std::move(dataRoot)) {}
    void SetUp() override {
        ProcessTest::SetUp();
        engine::Random::Seed(1);
    }

    // A unit in the scene, created the way the pool creates units: configured as a template,
    // then copied (which runs its creation). Full hit points and shield unless configured.
    Dummy* MakeUnit(const glm::vec3& pos, const std::function<void(Dummy&)>& configure = {}) {
        engine::GameObject* prototype = engine::World::CreateTemplate("Unit");
        auto* unit = prototype->AddComponent<Dummy>();
        unit->statsList[0].damageMin = unit->statsList[0].damageMax = 5;
        unit->statsList[0].hp = 50;
        if (configure) configure(*unit);
        Dummy* copy = engine::World::Instantiate(unit, pos, glm::quat(1, 0, 0, 0));
        copy->hp = copy->GetFullHP();
        copy->sh = copy->GetFullSH();
        return copy;
    }

    static ShootObject* MakeShotTemplate(const std::function<void(ShootObject&)>& configure = {}) {
        engine::GameObject* prototype = engine::World::CreateTemplate("Shot");
        auto* shot = prototype->AddComponent<ShootObject>();
        if (configure) configure(*shot);
        return shot;
    }

    // A copy taken from the pool at `pos`, the way attackers take them.
    static ShootObject* SpawnShot(ShootObject* prototype, const glm::vec3& pos) {
        engine::GameObject* copy =
            ObjectPoolManager::Spawn(prototype->gameObject(), pos, glm::quat(1, 0, 0, 0));
        return copy ? copy->GetComponent<ShootObject>() : nullptr;
    }

    static engine::Transform* MakePoint(const glm::vec3& pos, engine::Transform* parent = nullptr) {
        engine::GameObject* point = engine::World::CreateGameObject("Point");
        if (parent) point->transform()->SetParent(parent, false);
        point->transform()->SetPosition(pos);
        return point->transform();
    }
};

}  // namespace td::test
