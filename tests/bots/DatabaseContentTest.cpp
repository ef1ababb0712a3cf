/*
 * Checks the game's own databases as content: that they load, that their entries cover the types
 * and special kinds expected, and that references between entries lead somewhere. ContentTest
 * gives each test a fresh start on the real data root, and the tests then only read the lists and
 * collect flags, counts and sets for the checks at the end. References are followed by prefab ID,
 * so whatever an entry points at must be in its own database as well. Many limits are lower
 * bounds, which leaves room to add content, but the number of resources is exact.
 */
#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>

#include "abilities/AbilityDB.h"
#include "bots/ContentFixture.h"
#include "combat/DamageTableDB.h"
#include "combat/EffectDB.h"
#include "combat/ShootObject.h"
#include "economy/RscDB.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "perks/PerkDB.h"
#include "units/CreepDB.h"
#include "units/TowerDB.h"
#include "units/UnitCreep.h"
#include "units/UnitTower.h"

namespace td::test {
namespace {

// Covers the object and everything beneath it. The creep test takes the front entry as the body.
std::vector<engine::MeshRenderer*> Renderers(const engine::GameObject* o) {
    return o->GetComponentsInChildren<engine::MeshRenderer>(true);
}

// Walks up the parents until it meets the ancestor or runs out. A transform counts as below
// itself, so a muzzle that is the pivot passes; a null start gives false.
bool IsBelow(const engine::Transform* t, const engine::Transform* ancestor) {
    for (; t; t = t->parent())
        if (t == ancestor) return true;
    return false;
}

TEST_F(ContentTest, EveryDatabaseLoadsWithoutAComplaint) {
    EXPECT_EQ(RscDB::GetCount(), 2);
    ASSERT_NE(DamageTableDB::GetDB(), nullptr);
    EXPECT_FALSE(EffectDB::GetList().empty());
    EXPECT_FALSE(CreepDB::GetList().empty());
    EXPECT_FALSE(TowerDB::GetList().empty());
    EXPECT_FALSE(AbilityDB::GetList().empty());
    EXPECT_FALSE(PerkDB::GetList().empty());
    // Asked last, so that anything logged by the calls above is included.
    EXPECT_EQ(Complaints(), "");
}

TEST_F(ContentTest, TowersCoverEveryTypeWithChainsConversionsAndAimingTurrets) {
    const auto& towers = TowerDB::GetList();
    ASSERT_GE(towers.size(), 10u);
    std::set<_TowerType> types;
    int chains = 0, conversions = 0;
    for (const auto& ref : towers) {
        const UnitTower* t = ref.get();
        ASSERT_NE(t, nullptr);
        SCOPED_TRACE(t->unitName);
        types.insert(t->towerType);
        EXPECT_LE(t->statsList.size(), 3u) << "upgrade chains have two or three levels";
        // The comparison adds 1 or 0, so this counts towers with at least one upgrade level, not
        // the levels.
        chains += t->statsList.size() >= 2;
        // One amount for each of the two resources that RscDB holds, at every level of the chain.
        for (const Stats& s : t->statsList) EXPECT_EQ(s.cost.size(), 2u) << "gold and crystal";
        for (const auto& into : t->upgradeTowerList) {
            ASSERT_TRUE(into);
            EXPECT_GE(TowerDB::GetPrefabIndex(into->prefabID), 0) << "converts into a tower of the database";
            // Counts links, not towers: a tower that converts into two others adds 2.
            ++conversions;
        }
        // A silhouette of several parts, so that types read apart from above.
        EXPECT_GE(Renderers(t->gameObject()).size(), 2u);
        // Everything below applies to turrets only; towers of other types may lack a pivot, a shot
        // or muzzles.
        if (t->towerType != _TowerType::Turret) continue;
        // Turrets aim: the muzzles turn with the turret pivot, and the shot leaves from them.
        ASSERT_TRUE(t->turretPivot) << "turret pivot";
        EXPECT_NE(t->shootObject.get(), nullptr);
        ASSERT_FALSE(t->shootPoint.empty());
        for (const auto& muzzle : t->shootPoint) {
            ASSERT_TRUE(muzzle);
            EXPECT_TRUE(IsBelow(muzzle.get(), t->turretPivot.get()))
                << "muzzle " << muzzle->gameObject()->name;
            // The barrel pivot is optional, but where there is one the muzzles must follow it as
            // well as the turret.
            if (t->barrelPivot) {
                EXPECT_TRUE(IsBelow(muzzle.get(), t->barrelPivot.get()));
            }
        }
    }
    // Walks the enum by number from 0 to Block2, so the end of the loop has to move if a type is
    // added after that.
    for (int type = 0; type <= static_cast<int>(_TowerType::Block2); ++type)
        EXPECT_EQ(types.count(static_cast<_TowerType>(type)), 1u) << "a tower of type " << type;
    EXPECT_GE(chains, 5);
    EXPECT_GE(conversions, 2);
}

TEST_F(ContentTest, CreepsCoverEveryTypeAndTheSpecialKinds) {
    const auto& creeps = CreepDB::GetList();
    ASSERT_GE(creeps.size(), 8u);
    std::set<_CreepType> types;
    // Mesh, red, green and blue of each body. The set drops duplicates, so its size equals the
    // number of creeps only if no two look alike; alpha is not compared.
    std::set<std::vector<float>> looks;
    int fliers = 0, shielded = 0, armoured = 0, bosses = 0, parents = 0;
    for (const auto& ref : creeps) {
        const UnitCreep* c = ref.get();
        ASSERT_NE(c, nullptr);
        SCOPED_TRACE(c->unitName);
        types.insert(c->creepType);
        const Stats& s = c->statsList.at(0);
        shielded += s.sh > 0;
        armoured += s.armorType > 0;
        // A boss is recognised by its numbers, and both must hold: 300 hit points with 4 lives
        // lost does not count.
        bosses += s.hp >= 300 && c->lifeLostOnDestination >= 5;
        // Both references are optional and each one set is counted, so a creep with both adds 2 to
        // parents.
        for (const UnitCreep* sub : {c->spawnOnDestroyed.get(), c->spawnerPrefab.get()}) {
            if (!sub) continue;
            EXPECT_GE(CreepDB::GetPrefabIndex(sub->prefabID), 0) << "sub-creep from the database";
            ++parents;
        }
        const auto parts = Renderers(c->gameObject());
        ASSERT_GE(parts.size(), 2u);
        const glm::vec4 colour = parts.front()->color;
        looks.insert({static_cast<float>(parts.front()->mesh), colour.x, colour.y, colour.z});
        if (c->flying) {
            ++fliers;
            // Raised above the road, where towers aim at it.
            ASSERT_TRUE(c->targetPoint);
            EXPECT_GE(c->targetPoint->localPosition.y, 1.0f);
        }
    }
    for (int type = 0; type <= static_cast<int>(_CreepType::Spawner); ++type)
        EXPECT_EQ(types.count(static_cast<_CreepType>(type)), 1u) << "a creep of type " << type;
    EXPECT_EQ(looks.size(), creeps.size()) << "every creep has a body of its own shape and colour";
    EXPECT_GE(fliers, 2);
    EXPECT_GE(shielded, 2);
    EXPECT_GE(armoured, 3);
    EXPECT_GE(bosses, 1);
    EXPECT_GE(parents, 3);
}

TEST_F(ContentTest, AbilitiesAndEffectsOfferWhatTheLevelsUse) {
    bool strike = false, blast = false, friendly = false, hidden = false;
    for (const Ability& a : AbilityDB::GetList()) {
        // Each flag needs a single ability that meets all its conditions at once; conditions met
        // by different abilities do not add up.
        strike |= a.MustTargetHostile() && a.requireTargetSelection && a.stats.aoeRange > 0;
        blast |= a.MustTargetHostile() && !a.requireTargetSelection && a.stats.damageMax > 0;
        friendly |= a.MustTargetFriendly();
        hidden |= a.hideInInspector;
    }
    EXPECT_TRUE(strike && blast && friendly && hidden);

    bool slow = false, stun = false, overTime = false, damageBuff = false, rangeBuff = false;
    for (const Effect& e : EffectDB::GetList()) {
        // For a multiplier 1 is neutral, so a speed of 0.7 slows and an attackRange of 1.2
        // extends. Other effect types are kept out because their numbers do not scale.
        const bool mul = e.effType == _EffType::Multiplier;
        slow |= mul && e.stats.speed < 1;
        stun |= e.stun;
        // A negative rate drains hit points, whatever the type of the effect.
        overTime |= e.stats.hpRate < 0;
        damageBuff |= mul && e.stats.damageMin > 1;
        rangeBuff |= mul && e.stats.attackRange > 1;
    }
    EXPECT_TRUE(slow && stun && overTime && damageBuff && rangeBuff);
}

TEST_F(ContentTest, PerksFormATreeAndUnlockHiddenItems) {
    const auto& perks = PerkDB::GetList();
    ASSERT_GE(perks.size(), 12u);
    std::set<_PerkType> kinds;
    std::map<int, std::vector<int>> prereqs;
    for (const Perk& p : perks) {
        kinds.insert(p.type);
        // The map must be complete before depth is used, since a perk may be listed ahead of its
        // prerequisites.
        prereqs[p.prefabID] = p.prereq;
        for (int id : p.prereq) EXPECT_GE(PerkDB::GetPrefabIndex(id), 0) << p.name << " requires " << id;
        if (p.type == _PerkType::NewTower) {
            const UnitTower* t = TowerDB::GetPrefab(p.newTowerPID);
            ASSERT_NE(t, nullptr) << p.name;
            // A perk that unlocks a tower already on offer would give the player nothing, so the
            // tower must be hidden.
            EXPECT_TRUE(t->hideInInspector) << p.name << " unlocks a tower the levels do not offer yet";
        }
        if (p.type == _PerkType::NewAbility) {
            const Ability* a = AbilityDB::GetPrefab(p.newAbilityPID);
            ASSERT_NE(a, nullptr) << p.name;
            EXPECT_TRUE(a->hideInInspector) << p.name;
        }
    }
    EXPECT_GE(kinds.size(), 15u);
    EXPECT_TRUE(kinds.count(_PerkType::NewTower) && kinds.count(_PerkType::NewAbility));

    // No perk depends on itself through its prerequisites, and some have two levels above them.
    int deepest = 0;
    // Length of the longest prerequisite chain: if A requires B and B requires C, C gives 0, B 1
    // and A 2. The guard counts the steps taken; a path longer than the number of perks must
    // repeat one, so it returns 1000 instead of recursing forever.
    std::function<int(int, int)> depth = [&](int id, int guard) -> int {
        if (guard > static_cast<int>(perks.size())) return 1000;
        int d = 0;
        for (int pre : prereqs[id]) d = std::max(d, 1 + depth(pre, guard + 1));
        return d;
    };
    for (const Perk& p : perks) {
        const int d = depth(p.prefabID, 0);
        // Each step back adds 1 to the 1000, so a perk that leads into a cycle ends at 1000 or
        // more.
        EXPECT_LT(d, 1000) << p.name << " is part of a prerequisite cycle";
        deepest = std::max(deepest, d);
    }
    EXPECT_GE(deepest, 2);
}

}  // namespace
}  // namespace td::test
