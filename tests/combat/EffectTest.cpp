/*
 * Checks how effects are reset, combined, copied, stamped with their source and read from the
 * database. An effect is either a modifier, whose stats are added and start from 0, or a
 * multiplier, whose stats are multiplied and start from 1, so the reset for the right kind comes
 * before any combining. The combining tests walk one table of member pointers, changing one stat
 * at a time and reading them all back. The database tests rely on the same neutral values, which
 * stand in for the stats a data file does not name.
 */
#include <gtest/gtest.h>

#include <vector>

#include "ProcessTest.h"
#include "combat/Effect.h"
#include "combat/EffectDB.h"
#include "engine/data/Resources.h"
#include "engine/log/Log.h"
#include "engine/scene/World.h"
#include "units/Unit.h"

namespace td {
namespace {

class EffectTest : public test::ProcessTest {
  protected:
    // The ids 10 and 12 used by the database tests are looked up in this folder; tests of the game
    // data or of a broken file move the data root before their first lookup.
    EffectTest() : test::ProcessTest(TD_TEST_DATA_DIR "/units") {}
};

// The member pointer lets one loop read or write a chosen stat as `stats.*member`; the name is
// there for failure messages.
struct CombinedField {
    const char* name;
    float Stats::*member;
};

// Every stat that ApplyModifier and ApplyMultiplier combine.
const CombinedField kCombined[] = {
    {"hp", &Stats::hp},
    {"sh", &Stats::sh},
    {"shRegen", &Stats::shRegen},
    {"shStagger", &Stats::shStagger},
    {"hpRate", &Stats::hpRate},
    {"shRate", &Stats::shRate},
    {"speed", &Stats::speed},
    {"damageMin", &Stats::damageMin},
    {"damageMax", &Stats::damageMax},
    {"attackRange", &Stats::attackRange},
    {"aoeRange", &Stats::aoeRange},
    {"cooldown", &Stats::cooldown},
    {"hit", &Stats::hit},
    {"dodge", &Stats::dodge},
    {"critChance", &Stats::critChance},
    {"critMultiplier", &Stats::critMultiplier},
    {"dmgReduc", &Stats::dmgReduc},
    {"critReduc", &Stats::critReduc},
    {"effectOnHitChance", &Stats::effectOnHitChance},
};

// Every combined stat starts at 0, so what a test reads after adding comes from the delta alone.
Effect NeutralModifier() {
    Effect e;
    e.SetAsModifier(true);
    return e;
}
// Multipliers start at 1, because a 0 would wipe out whatever is multiplied with it.
Effect NeutralMultiplier() {
    Effect e;
    e.SetAsMultiplier(true);
    return e;
}

TEST_F(EffectTest, ResetIsNeutralForItsKindIncludingDuration) {
    Effect mod;
    // Stun and duration are given values first, so that the reset has something to clear.
    mod.stun = true;
    mod.duration = 5;
    mod.SetAsModifier(true);
    EXPECT_FALSE(mod.IsMultiplier());
    EXPECT_FALSE(mod.stun);
    EXPECT_EQ(mod.duration, 0);
    EXPECT_EQ(mod.stats.speed, 0);
    EXPECT_EQ(mod.stats.rscGain, (std::vector<float>{0, 0}));

    Effect mul;
    mul.duration = 5;
    mul.SetAsMultiplier(true);
    EXPECT_TRUE(mul.IsMultiplier());
    // Duration is multiplied along with the stats, so its neutral value is 1 for this kind and 0
    // for a modifier.
    EXPECT_EQ(mul.duration, 1);
    EXPECT_EQ(mul.stats.speed, 1);
    EXPECT_EQ(mul.stats.rscGain, (std::vector<float>{1, 1}));

    Effect kept;
    kept.stats.hp = 42;
    kept.SetAsModifier(false);
    EXPECT_EQ(kept.stats.hp, 42) << "without reset only the kind changes";
    EXPECT_FALSE(kept.IsMultiplier());
}

TEST_F(EffectTest, ApplyModifierAddsEachCombinedStatOnce) {
    for (const auto& field : kCombined) {
        Effect sum = NeutralModifier();
        Effect delta = NeutralModifier();
        delta.stats.*field.member = 0.1f;
        sum.ApplyModifier(delta);
        // Reading back all the stats, not just the changed one, catches a value added to the wrong
        // field as well as one added twice, which would read 0.2.
        for (const auto& other : kCombined)
            EXPECT_FLOAT_EQ(sum.stats.*other.member, other.member == field.member ? 0.1f : 0.0f)
                << "adding " << field.name << ", reading " << other.name;
    }
}

TEST_F(EffectTest, ApplyModifierCombinesStunAndDurationButNotTypesOrLists) {
    Effect sum = NeutralModifier();
    Effect delta = NeutralModifier();
    delta.stun = true;
    delta.duration = 2;
    delta.stats.armorType = 3;
    delta.stats.damageType = 2;
    delta.stats.rscGain = {5, 5};
    delta.stats.cost = {5, 5};
    delta.stats.effectOnHitIDList = {1};
    delta.stats.buildDuration = delta.stats.sellDuration = 5;  // an item's, not a state's
    // Applying the delta twice tells adding from overwriting: the duration must reach 2 + 2 = 4,
    // where an overwrite would leave 2. Stun is a flag and simply stays set.
    sum.ApplyModifier(delta);
    sum.ApplyModifier(delta);
    EXPECT_TRUE(sum.stun);
    EXPECT_EQ(sum.duration, 4);
    EXPECT_EQ(sum.stats.armorType, 0);
    EXPECT_EQ(sum.stats.damageType, 0);
    EXPECT_EQ(sum.stats.rscGain, (std::vector<float>{0, 0}));
    EXPECT_EQ(sum.stats.cost, (std::vector<float>{0, 0}));
    EXPECT_TRUE(sum.stats.effectOnHitIDList.empty());
    EXPECT_EQ(sum.stats.buildDuration, 0);
    EXPECT_EQ(sum.stats.sellDuration, 0);
}

TEST_F(EffectTest, ApplyMultiplierMultipliesEachCombinedStatOnceAndIgnoresStun) {
    for (const auto& field : kCombined) {
        Effect product = NeutralMultiplier();
        Effect factor = NeutralMultiplier();
        // With a factor of 2, a stat multiplied twice would show 4.
        factor.stats.*field.member = 2;
        // Unlike a modifier, a multiplier must not pass its stun on, so the flag is set here and
        // expected to be absent from the product.
        factor.stun = true;
        product.ApplyMultiplier(factor);
        for (const auto& other : kCombined)
            EXPECT_EQ(product.stats.*other.member, other.member == field.member ? 2.0f : 1.0f)
                << "multiplying " << field.name << ", reading " << other.name;
        EXPECT_FALSE(product.stun);
    }
    Effect timed;
    timed.duration = 3;
    Effect factor = NeutralMultiplier();
    // The duration scales from 3 to 3 * 1.5 = 4.5.
    factor.duration = 1.5f;
    timed.ApplyMultiplier(factor);
    EXPECT_EQ(timed.duration, 4.5f);
}

TEST_F(EffectTest, CloneStartsWithAFreshRemainingTimeAndOwnsItsLists) {
    Effect e;
    e.prefabID = 7;
    e.instanceID = 3;
    e.name = "Slow";
    e.icon = "slow";
    e.desp = "slows";
    e.ID = 2;
    e.srcType = _SrcType::Creep;
    e.srcPrefabID = 11;
    e.stackable = true;
    e.duration = 4;
    // A value other than 1 is needed here, or a clone that merely copied the remaining time would
    // look right.
    e.durationRemain = 0.3f;
    e.effType = _EffType::Modifier;
    e.stun = true;
    e.stats.speed = -1;
    e.stats.effectOnHitIDList = {1, 2};

    Effect copy = e.Clone();
    EXPECT_EQ(copy.durationRemain, 1);
    EXPECT_EQ(copy.prefabID, 7);
    EXPECT_EQ(copy.instanceID, 3);
    EXPECT_EQ(copy.name, "Slow");
    EXPECT_EQ(copy.icon, "slow");
    EXPECT_EQ(copy.desp, "slows");
    EXPECT_EQ(copy.ID, 2);
    EXPECT_EQ(copy.srcType, _SrcType::Creep);
    EXPECT_EQ(copy.srcPrefabID, 11);
    EXPECT_TRUE(copy.stackable);
    EXPECT_EQ(copy.duration, 4);
    EXPECT_EQ(copy.effType, _EffType::Modifier);
    EXPECT_TRUE(copy.stun);
    EXPECT_EQ(copy.stats.speed, -1);
    // Growing the copy's list must leave the original at two entries, which fails if both refer to
    // one list.
    copy.stats.effectOnHitIDList.push_back(3);
    EXPECT_EQ(e.stats.effectOnHitIDList, (std::vector<int>{1, 2}));
}

// Answers as a tower, a creep or neither.
class KindUnit : public engine::ComponentT<KindUnit, Unit> {
  public:
    int kind = 0;  // 0 tower, 1 creep, 2 neither
    bool IsTower() const override { return kind == 0; }
    bool IsCreep() const override { return kind == 1; }
};

TEST_F(EffectTest, SetTypeStampsTheUnitSourceByItsKind) {
    struct Case {
        int kind;
        _SrcType want;
    };
    for (const Case c : {Case{0, _SrcType::Tower}, Case{1, _SrcType::Creep}, Case{2, _SrcType::Perk}}) {
        auto* unit = engine::World::CreateGameObject("u")->AddComponent<KindUnit>();
        unit->kind = c.kind;
        unit->prefabID = 12;
        Effect e;
        e.srcType = _SrcType::Perk;  // a unit of neither kind leaves the source kind unchanged
        // The first argument becomes the effect's ID and the unit's prefabID becomes srcPrefabID;
        // together with srcType they form the stamp that FromSimilarSource compares.
        e.SetType(3, *unit);
        EXPECT_EQ(e.ID, 3);
        EXPECT_EQ(e.srcPrefabID, 12);
        EXPECT_EQ(e.srcType, c.want) << "kind " << c.kind;
    }
}

TEST_F(EffectTest, SimilarSourceComparesTheStampNotTheEffect) {
    auto* towerA = engine::World::CreateGameObject("a")->AddComponent<KindUnit>();
    auto* towerB = engine::World::CreateGameObject("b")->AddComponent<KindUnit>();
    auto* creep = engine::World::CreateGameObject("c")->AddComponent<KindUnit>();
    towerA->prefabID = towerB->prefabID = creep->prefabID = 4;
    creep->kind = 1;

    // The two effects have different prefabIDs, so a match in the loop below can only come from
    // the stamp.
    Effect slow;
    slow.prefabID = 0;
    Effect stun;
    stun.prefabID = 2;

    struct Case {
        const char* what;
        Unit* first;
        int firstLevel;
        Unit* second;
        int secondLevel;
        bool similar;
    };
    // Each case expected to differ changes a single part of the stamp: the level from 0 to 1, or
    // the kind from tower to creep.
    const Case cases[] = {
        {"two towers of one kind at one level", towerA, 1, towerB, 1, true},
        {"the same kind at different levels", towerA, 0, towerB, 1, false},
        {"a tower and a creep of one prefabID", towerA, 1, creep, 1, false},
    };
    for (const auto& c : cases) {
        // Fresh clones in each round keep a stamp from the previous case out of this one.
        Effect a = slow.Clone();
        Effect b = stun.Clone();
        a.SetType(c.firstLevel, *c.first);
        b.SetType(c.secondLevel, *c.second);
        EXPECT_EQ(Effect::FromSimilarSource(a, b), c.similar) << c.what;
    }
    Effect a = slow.Clone();
    Effect b = slow.Clone();
    a.SetType(1, *towerA);
    // This is the reverse of the matching case: the same effect at the same level, but from
    // prefabIDs 4 and 5, does not count as a similar source.
    towerB->prefabID = 5;
    b.SetType(1, *towerB);
    EXPECT_FALSE(Effect::FromSimilarSource(a, b)) << "different source prefabIDs";
    EXPECT_TRUE(a.FromTower());
    EXPECT_FALSE(a.FromCreep());
}

TEST_F(EffectTest, DatabaseEffectsStartFromNeutralStatsOfTheirKind) {
    const Effect* slow = EffectDB::GetPrefab(10);
    const Effect* burn = EffectDB::GetPrefab(12);
    ASSERT_NE(slow, nullptr);
    ASSERT_NE(burn, nullptr);
    EXPECT_TRUE(slow->IsMultiplier());
    EXPECT_EQ(slow->stats.speed, 0.5f);
    EXPECT_EQ(slow->stats.hp, 1) << "a multiplier not naming hp leaves it at factor 1";
    EXPECT_EQ(slow->stats.damageMin, 1);
    EXPECT_EQ(slow->stats.cooldown, 1);

    EXPECT_FALSE(burn->IsMultiplier());
    EXPECT_EQ(burn->stats.hpRate, -10);
    EXPECT_EQ(burn->stats.damageType, 1);
    EXPECT_EQ(burn->stats.hp, 0) << "a modifier not naming hp adds nothing";
    EXPECT_EQ(burn->stats.speed, 0);
    EXPECT_EQ(burn->stats.hit, 0);
}

TEST_F(EffectTest, DatabaseLookupsByIdentifierAndPosition) {
    // GetPrefabIndex turns an id into a position and GetItem takes a position, so id 12 leads to 2
    // and back. The -1 of a failed search is itself a position GetItem answers with null.
    EXPECT_EQ(EffectDB::GetPrefabIndex(12), 2);
    EXPECT_EQ(EffectDB::GetPrefabIndex(99), -1);
    ASSERT_NE(EffectDB::GetItem(2), nullptr);
    EXPECT_EQ(EffectDB::GetItem(2)->prefabID, 12);
    EXPECT_EQ(EffectDB::GetItem(-1), nullptr);
    EXPECT_EQ(EffectDB::GetItem(100), nullptr);
    EXPECT_EQ(EffectDB::GetPrefab(99), nullptr);
}

TEST_F(EffectTest, GameEffectDatabaseLoadsAndOffersTheEffectsTowersUse) {
    engine::Resources::SetDataRoot(TD_DEFAULT_DATA_DIR);
    ASSERT_NE(EffectDB::GetDB(), nullptr) << "data/DB/EffectDB.json must load";
    bool slow = false, stun = false, dot = false, damageBuff = false, rangeBuff = false;
    for (const Effect& e : EffectDB::GetList()) {
        // The search by id is compared with the search by address. Two effects sharing an id would
        // get one position from the first search but two from the second, so at least one of them
        // would fail.
        EXPECT_EQ(EffectDB::GetPrefabIndex(e.prefabID), EffectDB::GetPrefabIndex(&e))
            << e.name << ": duplicate id";
        // The flags gather over the whole list, and one effect may set several of them. The damage
        // buff counts only if it raises both ends of the damage range.
        slow |= e.IsMultiplier() && e.stats.speed < 1;
        stun |= e.stun;
        dot |= !e.IsMultiplier() && e.stats.hpRate < 0;
        damageBuff |= e.IsMultiplier() && e.stats.damageMin > 1 && e.stats.damageMax > 1;
        rangeBuff |= e.IsMultiplier() && e.stats.attackRange > 1;
    }
    EXPECT_TRUE(slow && stun && dot && damageBuff && rangeBuff);
}

TEST_F(EffectTest, BrokenEffectDatabaseIsReportedAndFindsNothing) {
    engine::Resources::SetDataRoot(TD_TEST_DATA_DIR "/units/broken");
    // This lookup triggers the load. The id is one the valid folder has, and the misspelt stat
    // name must make it unavailable here, not load with that stat left out.
    EXPECT_EQ(EffectDB::GetPrefab(10), nullptr);
    std::string all;
    for (const auto& entry : engine::Log::Entries()) all += entry.text + "\n";
    EXPECT_TRUE(engine::Log::Contains("field 'effectList[0].stats': unknown field 'sped'")) << all;
}

}  // namespace
}  // namespace td
