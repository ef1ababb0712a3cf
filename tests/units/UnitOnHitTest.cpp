/*
 * Checks which effects a unit hands out when it hits. The identifiers in the current level's list
 * are looked up in the effect database, and the resulting copies carry the attacker's kind, prefab
 * and level, which the target later uses to recognise repeats. Towers and creeps are covered
 * separately, because a creep remembers the result of its first lookup.
 */
#include <vector>

#include "units/UnitFixture.h"

namespace td::test {
namespace {

using UnitOnHitTest = UnitFixture;

// The list sits on the second level block, so finding it proves that the current level is read.
TEST_F(UnitOnHitTest, TowerEffectsAreFreshCopiesStampedWithItsLevel) {
    TestUnit* tower = MakeUnit([](TestUnit& u) {
        u.kind.tower = true;
        u.prefabID = 21;
        u.statsList.resize(2);
        u.statsList[1].effectOnHitIDList = {13, 404, 10};
        u.level = 1;
    });
    std::vector<Effect> effects = tower->GetEffectOnHit();
    ASSERT_EQ(effects.size(), 2u) << "the unknown identifier is skipped";
    EXPECT_EQ(effects[0].prefabID, 13);
    EXPECT_EQ(effects[1].prefabID, 10);
    for (const Effect& e : effects) {
        EXPECT_EQ(e.ID, 1);
        EXPECT_EQ(e.srcType, _SrcType::Tower);
        EXPECT_EQ(e.srcPrefabID, 21);
    }
    // Changing a returned copy must not leak into the shared database entry, which other attackers
    // copy from.
    effects[1].stats.speed = 0;
    EXPECT_EQ(EffectDB::GetPrefab(10)->stats.speed, 0.5f) << "the template is untouched";
    EXPECT_EQ(EffectDB::GetPrefab(10)->srcType, _SrcType::None);
}

TEST_F(UnitOnHitTest, CreepEffectsAreTheSameListOnEveryAttack) {
    TestUnit* creep = MakeUnit([](TestUnit& u) {
        u.kind.creep = true;
        u.prefabID = 5;
        u.statsList[0].effectOnHitIDList = {12, 404, 14};
    });
    EXPECT_FALSE(creep->cachedEffOnHitList.has_value());
    std::vector<Effect> first = creep->GetEffectOnHit();
    ASSERT_TRUE(creep->cachedEffOnHitList.has_value());
    // The test effects start at 10, so 12 is at position 2 and 14 at position 4. The unknown 404
    // is kept as -1 and skipped when copies are made.
    EXPECT_EQ(*creep->cachedEffOnHitList, (std::vector<int>{2, -1, 4})) << "database positions";

    for (int attack = 0; attack < 3; ++attack) {
        std::vector<Effect> later = creep->GetEffectOnHit();
        ASSERT_EQ(later.size(), first.size());
        for (std::size_t i = 0; i < later.size(); ++i) {
            EXPECT_EQ(later[i].prefabID, first[i].prefabID);
            EXPECT_EQ(later[i].srcType, _SrcType::Creep);
            EXPECT_EQ(later[i].srcPrefabID, 5);
            EXPECT_EQ(later[i].ID, 0);
        }
    }
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0].prefabID, 12);
    EXPECT_EQ(first[1].prefabID, 14);
}

// The cache is filled by the first call, so replacing 10 with 13 afterwards has no influence on
// what the creep hands out.
TEST_F(UnitOnHitTest, CreepCacheOutlivesChangesToItsLevelList) {
    TestUnit* creep = MakeUnit([](TestUnit& u) {
        u.kind.creep = true;
        u.statsList[0].effectOnHitIDList = {10};
    });
    creep->GetEffectOnHit();
    creep->statsList[0].effectOnHitIDList = {13};
    std::vector<Effect> effects = creep->GetEffectOnHit();
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_EQ(effects[0].prefabID, 10) << "the lookup by identifier happens once per object";
}

// Each attack makes new copies, but their stamps are equal, so the creep refreshes one slow and
// its speed stays at 3 x 0.5.
TEST_F(UnitOnHitTest, EffectsAppliedFromAnAttackerActOnTheTarget) {
    TestUnit* tower = MakeUnit([](TestUnit& u) {
        u.kind.tower = true;
        u.prefabID = 21;
        u.statsList[0].effectOnHitIDList = {10};
    });
    TestUnit* creep = MakeUnit([](TestUnit& u) { u.kind.creep = true; });
    for (int attack = 0; attack < 3; ++attack)
        for (Effect& e : tower->GetEffectOnHit()) creep->ApplyEffect(e);
    EXPECT_EQ(creep->allEffectList.size(), 1u) << "repeated slows from one tower do not stack";
    EXPECT_FLOAT_EQ(creep->GetSpeed(), 1.5f);
}

}  // namespace
}  // namespace td::test
