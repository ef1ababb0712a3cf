#pragma once

#include <functional>

#include "combat/CombatFixture.h"
#include "waves/SpawnManager.h"

namespace td::test {

struct TurretParts {
    bool pivot = true;
    bool barrel = false;
    int muzzles = 1;
};

// A tower at the origin facing north (+z) with attack range 4, and creeps registered with the
// spawn manager as the scan sees them.
class TargetingTest : public CombatFixture {
  protected:
    void SetUp() override {
        CombatFixture::SetUp();
        engine::World::CreateGameObject("SpawnManager")->AddComponent<SpawnManager>();
    }

    struct CreepSpec {
        glm::vec3 pos;
        float hp = 50, sh = 0;
        float pathDist = 0;
        int wpIdx = 0, subWpIdx = 0;
        float distToTargetPos = 0;
    };

    Dummy* Creep(const CreepSpec& setup) {
        Dummy* creep = MakeUnit(setup.pos, [&](Dummy& u) {
            u.kind.creep = true;
            u.pathDist = setup.pathDist;
            u.wpIdx = setup.wpIdx;
            u.subWpIdx = setup.subWpIdx;
            u.distToTargetPos = setup.distToTargetPos;
        });
        creep->hp = setup.hp;
        creep->sh = setup.sh;
        SpawnManager::instance->AddActiveUnit(creep);
        return creep;
    }
    Dummy* Creep(const glm::vec3& pos) { return Creep(CreepSpec{pos}); }

    // Not a turret unless asked, so that only the test's own calls scan.
    Dummy* Tower(const std::function<void(Dummy&)>& configure = {}) {
        return MakeUnit({0, 0, 0}, [&](Dummy& u) {
            u.kind.tower = true;
            u.statsList[0].attackRange = 4;
            if (configure) configure(u);
        });
    }

    // A turret tower at the origin: a turret pivot 1 unit up, optionally a barrel on it, and its
    // muzzle points 0.5 ahead, side by side. Range 4, cooldown 1, 5 damage a shot.
    Dummy* Turret(const std::function<void(Dummy&)>& configure = {}, TurretParts parts = {}) {
        engine::GameObject* root = engine::World::CreateTemplate("Turret");
        auto* unit = root->AddComponent<Dummy>();
        unit->kind.tower = unit->kind.turret = true;
        unit->statsList[0].attackRange = 4;
        unit->statsList[0].cooldown = 1;
        unit->statsList[0].damageMin = unit->statsList[0].damageMax = 5;
        unit->statsList[0].hp = 50;
        engine::Transform* mount = root->transform();
        if (parts.pivot) {
            engine::Transform* pivot = Child("Pivot", mount, {0, 1, 0});
            unit->turretPivot = pivot;
            mount = pivot;
            if (parts.barrel) {
                engine::Transform* barrel = Child("Barrel", pivot, {0, 0, 0.2f});
                unit->barrelPivot = barrel;
                mount = barrel;
            }
        }
        for (int i = 0; i < parts.muzzles; ++i)
            unit->shootPoint.emplace_back(Child("Muzzle", mount, {0.2f * static_cast<float>(i), 0, 0.5f}));
        if (configure) configure(*unit);
        Dummy* copy = engine::World::Instantiate(unit, glm::vec3(0.0f), glm::quat(1, 0, 0, 0));
        copy->hp = copy->GetFullHP();
        return copy;
    }

    static engine::Transform* Child(const char* name, engine::Transform* parent, const glm::vec3& localPos) {
        engine::Transform* child = engine::World::CreateTemplate(name)->transform();
        child->SetParent(parent, false);
        child->localPosition = localPos;
        return child;
    }

    // Copies of a shoot object template now handed out by the pool.
    static std::vector<ShootObject*> ActiveShots(ShootObject* prototype) {
        std::vector<ShootObject*> shots;
        ObjectPoolManager* pool = ObjectPoolManager::instance.get();
        const int id = pool ? pool->GetPoolID(prototype->gameObject()) : -1;
        if (id < 0) return shots;
        for (const auto& ref : pool->poolList[id].activeList())
            if (engine::GameObject* copy = ref.get()) shots.push_back(copy->GetComponent<ShootObject>());
        return shots;
    }
};

}  // namespace td::test
