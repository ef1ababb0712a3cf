/*
 * Checks the modifier state that PerkManager keeps in static members: resource gains by reason,
 * wave-clear bonuses, the id lists of bought perks and the perk currency. Most cases start a level
 * first, because the manager's start sizes the lists and sets them neutral, then change the state
 * through the Add functions or the fields and read it back through the Apply and Get functions. No
 * perk is bought here; the numbers go in directly, so a failure points at the arithmetic or the
 * resets and not at the perks.
 */
#include <gtest/gtest.h>

#include <vector>

#include "ProcessTest.h"
#include "core/Vorn.h"
#include "economy/RscManager.h"
#include "engine/Engine.h"
#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "perks/PerkManager.h"

namespace td::test {
namespace {

using Floats = std::vector<float>;
using Ints = std::vector<int>;

// Levels here use the game's own two resource types.
class PerkManagerTest : public ProcessTest {
  protected:
    // A level with a resource manager and a started perk manager.
    static PerkManager* StartLevel() {
        // The resource manager is in the scene before the frame that starts the perk manager.
        // After that start the modifier lists are two entries long, one per resource type, which
        // the literals in the cases rely on.
        engine::World::CreateGameObject("Rsc")->AddComponent<RscManager>();
        PerkManager* perks = engine::World::CreateGameObject("Perks")->AddComponent<PerkManager>();
        engine::Engine::Run(1);
        return perks;
    }
};

// A query folds the bought perks into the start value its caller passes, so with none bought it
// has to hand that value back. Id 4 is arbitrary here.
TEST_F(PerkManagerTest, WithNothingBoughtEveryQueryAnswersItsStartingValue) {
    StartLevel();
    using Query = float (*)(int, float);
    // The table holds functions of one signature so that a single loop can probe them; queries
    // that return lists or take on-hit lists have other shapes and are checked separately below.
    const Query modQueries[] = {
        &PerkManager::GetModUnitBuildDur,    &PerkManager::GetModUnitSellDur,
        &PerkManager::GetModUnitHP,          &PerkManager::GetModUnitSH,
        &PerkManager::GetModUnitSHRegen,     &PerkManager::GetModUnitSHStagger,
        &PerkManager::GetModUnitDmgMin,      &PerkManager::GetModUnitDmgMax,
        &PerkManager::GetModUnitAttackRange, &PerkManager::GetModUnitAOE,
        &PerkManager::GetModUnitCD,          &PerkManager::GetModUnitHit,
        &PerkManager::GetModUnitDodge,       &PerkManager::GetModUnitCrit,
        &PerkManager::GetModUnitCritMul,     &PerkManager::GetModUnitDmgReduc,
        &PerkManager::GetModUnitCritReduc,   &PerkManager::GetModUnitEffOnHitChance,
        &PerkManager::GetModAbilityCost,     &PerkManager::GetModAbilityUseLimit,
        &PerkManager::GetModAbilityDmgMin,   &PerkManager::GetModAbilityDmgMax,
        &PerkManager::GetModAbilityAOE,      &PerkManager::GetModAbilityCD,
        &PerkManager::GetModAbilityHit,      &PerkManager::GetModAbilityCrit,
        &PerkManager::GetModAbilityCritMul,  &PerkManager::GetModAbilityEffOnHitChance,
    };
    // The use limit has no entry here, as it is queried only as a flat addition above.
    // GetPerkCostMul is the factor on a perk's own price.
    const Query mulQueries[] = {
        &PerkManager::GetMulUnitBuildDur,
        &PerkManager::GetMulUnitSellDur,
        &PerkManager::GetMulUnitHP,
        &PerkManager::GetMulUnitSH,
        &PerkManager::GetMulUnitSHRegen,
        &PerkManager::GetMulUnitSHStagger,
        &PerkManager::GetMulUnitDmgMin,
        &PerkManager::GetMulUnitDmgMax,
        &PerkManager::GetMulUnitAttackRange,
        &PerkManager::GetMulUnitAOE,
        &PerkManager::GetMulUnitCD,
        &PerkManager::GetMulUnitHit,
        &PerkManager::GetMulUnitDodge,
        &PerkManager::GetMulUnitCrit,
        &PerkManager::GetMulUnitCritMul,
        &PerkManager::GetMulUnitDmgReduc,
        &PerkManager::GetMulUnitCritReduc,
        &PerkManager::GetMulUnitEffOnHitChance,
        &PerkManager::GetMulAbilityCost,
        &PerkManager::GetMulAbilityDmgMin,
        &PerkManager::GetMulAbilityDmgMax,
        &PerkManager::GetMulAbilityAOE,
        &PerkManager::GetMulAbilityCD,
        &PerkManager::GetMulAbilityHit,
        &PerkManager::GetMulAbilityCrit,
        &PerkManager::GetMulAbilityCritMul,
        &PerkManager::GetMulAbilityEffOnHitChance,
        &PerkManager::GetPerkCostMul,
    };
    // Two start values are needed: a query that ignored its argument and returned 0 would pass the
    // first check and fail the second.
    for (Query q : modQueries) {
        EXPECT_EQ(q(4, 0), 0);
        EXPECT_EQ(q(4, 2.5f), 2.5f);
    }
    // The neutral start of a factor is 1. The 0.5 shows that the given start is carried through
    // and not replaced by 1.
    for (Query q : mulQueries) {
        EXPECT_EQ(q(4, 1), 1);
        EXPECT_EQ(q(4, 0.5f), 0.5f);
    }
    using ListQuery = Floats (*)(int);
    // List queries take no start value. They build a list with one neutral entry per resource
    // type, 0 for flat parts and 1 for factors.
    const ListQuery listMods[] = {&PerkManager::GetModUnitCost, &PerkManager::GetModUnitRscGain,
                                  &PerkManager::GetModAbilityCostRsc};
    // GetPerkCost answers factors per resource and not a price, so it belongs with the
    // multipliers.
    const ListQuery listMuls[] = {&PerkManager::GetMulUnitCost, &PerkManager::GetMulUnitRscGain,
                                  &PerkManager::GetMulAbilityCostRsc, &PerkManager::GetPerkCost};
    for (ListQuery q : listMods) EXPECT_EQ(q(4), (Floats{0, 0}));
    for (ListQuery q : listMuls) EXPECT_EQ(q(4), (Floats{1, 1}));

    const Ints own{3};
    // The override queries return the very pointer they were given, null included, while the
    // append queries return an optional: nullopt stays nullopt and a given list comes back equal
    // in value.
    EXPECT_EQ(PerkManager::GetUnitOverrideOnHitEff(4, nullptr), nullptr);
    EXPECT_EQ(PerkManager::GetAbilityOverrideOnHitEff(4, &own), &own);
    EXPECT_FALSE(PerkManager::GetUnitAppendOnHitEff(4, std::nullopt).has_value());
    EXPECT_EQ(PerkManager::GetAbilityAppendOnHitEff(4, own), own);
}

TEST_F(PerkManagerTest, StartSizesTheListsAndMakesEveryModifierNeutral) {
    // Left over from an earlier level.
    PerkManager::ResetModifiers(5);
    // Each leftover differs from what a fresh start must leave: lists five long instead of two,
    // flat parts other than 0, factors other than 1 and an id in a list that must be empty.
    PerkManager::AddRscGainMod(3);
    PerkManager::AddRscGainMulWaveCleared(2);
    PerkManager::lifeGainOnWaveClearedMod = 4;
    PerkManager::abRscGainOnWaveClearedMul = 3;
    PerkManager::AddPerkPerkID(9);

    StartLevel();
    EXPECT_EQ(PerkManager::defaultRsclistMod, (Floats{0, 0}));
    EXPECT_EQ(PerkManager::defaultRsclistMul, (Floats{1, 1}));
    // Each gain reason has a row of its own. The flat parts are ints and the factors floats, which
    // is why fractional flat bonuses lose their fraction on the way in.
    for (const PerkManager::GainModifier& row : PerkManager::gainModifiers) {
        EXPECT_EQ(row.mod, 0);
        EXPECT_EQ(row.modList, (Ints{0, 0}));
        EXPECT_EQ(row.mul, 1);
        EXPECT_EQ(row.mulList, (Floats{1, 1}));
    }
    EXPECT_EQ(PerkManager::lifeGainOnWaveClearedMod, 0);
    EXPECT_EQ(PerkManager::abRscGainOnWaveClearedMul, 1);
    EXPECT_TRUE(PerkManager::pPIDList.empty());
}

// The worked example: a creep kill worth [10, 0].
TEST_F(PerkManagerTest, FlatBonusesApplyBeforeFactorsAndReachZeroEntries) {
    StartLevel();
    // Entry 0 becomes (10 + 1) x 1.5 = 16.5 and entry 1 becomes (0 + 1 + 2) x 1.5 = 4.5. Scaling
    // first would give 16 and 3 instead.
    PerkManager::AddRscGainMod(1);
    PerkManager::AddRscGainModList({0, 2.9f});  // truncated to 2
    PerkManager::AddRscGainMulCreepKilled(1.5f);
    Floats gain{10, 0};
    // The gain is changed in place and the same list is returned, so a caller that still needs the
    // raw amounts must copy them first.
    EXPECT_EQ(&PerkManager::ApplyRscGainCreepKilled(gain), &gain);
    EXPECT_EQ(gain, (Floats{16.5f, 4.5f}));
    // The global flat part of entry 1 is the scalar 1 plus the list's 2. The 1.5 belongs to creep
    // kills alone and leaves the global factor at 1.
    EXPECT_EQ(PerkManager::GetGlobalRscGainMod(1), 3);
    EXPECT_EQ(PerkManager::GetGlobalRscGainMul(1), 1);
}

TEST_F(PerkManagerTest, EachReasonCombinesTheGlobalAndItsOwnModifiers) {
    StartLevel();
    // This global factor reaches every reason in the table, doubling entry 0 and leaving entry 1
    // as it is.
    PerkManager::AddRscGainMulList({2, 1});
    PerkManager::AddRscGainModCreepKilled(1);
    PerkManager::AddRscGainModWaveClearedList({0, 4});
    PerkManager::AddRscGainModRscTower(2);
    PerkManager::AddRscGainMulRscTower(3);
    PerkManager::AddRscGainMulRscTowerList({1, 0.5f});
    PerkManager::AddRscGainMulCreepKilledList({1, 1, 1});  // another length: ignored
    // Had this list been taken, a creep kill would give (10 + 1 + 5) x 2 = 32 in entry 0 instead
    // of 22.
    PerkManager::AddRscGainModCreepKilledList({5});        // ignored

    using Apply = Floats& (*)(Floats&);
    struct Case {
        const char* reason;
        Apply apply;
        Floats out;
    };
    // A creep kill gives (10 + 1) x 2 = 22 and (10 + 1) x 1 = 11; a cleared wave gives 10 x 2 = 20
    // and (10 + 4) x 1 = 14.
    const Case cases[] = {
        {"generic", &PerkManager::ApplyRscGain, {20, 10}},
        {"creep killed", &PerkManager::ApplyRscGainCreepKilled, {22, 11}},
        {"wave cleared", &PerkManager::ApplyRscGainWaveCleared, {20, 14}},
        {"resource tower", &PerkManager::ApplyRscGainRscTower, {72, 18}},  // (10+2)*3*1*2, (10+2)*3*0.5
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        // A fresh list per case, because the call overwrites it.
        Floats gain{10, 10};
        EXPECT_EQ(c.apply(gain), c.out);
    }
}

TEST_F(PerkManagerTest, FactorsAccumulateByMultiplication) {
    StartLevel();
    PerkManager::AddRscGainMul(1.5f);
    PerkManager::AddRscGainMul(2);
    PerkManager::AddRscGainMulList({0.5f, 3});
    PerkManager::AddRscGainMulList({2, 1});
    // The scalars multiply to 1.5 x 2 = 3. The lists multiply entry by entry to 0.5 x 2 = 1 and 3
    // x 1 = 3, so the totals are 3 and 9.
    EXPECT_FLOAT_EQ(PerkManager::GetGlobalRscGainMul(0), 3.0f);
    EXPECT_FLOAT_EQ(PerkManager::GetGlobalRscGainMul(1), 9.0f);
}

TEST_F(PerkManagerTest, WithoutAManagerGainsAreLeftAlone) {
    // The modifiers are live although no manager exists. If they were applied, the gain would
    // become (1 + 5) x 3 = 18 and (2 + 5) x 3 = 21.
    PerkManager::ResetModifiers(2);
    PerkManager::AddRscGainMod(5);
    PerkManager::AddRscGainMul(3);
    Floats gain{1, 2};
    PerkManager::ApplyRscGain(gain);
    PerkManager::ApplyRscGainWaveCleared(gain);
    EXPECT_EQ(gain, (Floats{1, 2}));
    EXPECT_FALSE(PerkManager::IsEnabled());
}

// The order is the reverse of the resource gains: scale, round, then add. For {3, 1.5, 2} that is
// 4.5, then 4, then 6, where adding first would give 7.5 and so 8. The result is not held at zero,
// as the last case shows. No level is started, so these two getters work without a manager.
TEST_F(PerkManagerTest, WaveClearedBonusesRoundHalfToEvenThenAddTheFlatPart) {
    struct Case {
        int gain;
        float mul;
        int mod;
        int out;
    };
    const Case cases[] = {
        {0, 1, 2, 2},                        // paid even for a wave that grants none
        {3, 1.5f, 0, 4},                     // 4.5 → 4
        {3, 1.5f, 2, 6}, {5, 1.5f, 0, 8},    // 7.5 → 8
        {4, 1, 0, 4},    {1, 0.5f, -1, -1},  // 0.5 → 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.gain << " x " << c.mul << " + " << c.mod);
        // Life and ability resource follow the same rule but read separate fields, so both pairs
        // get the same numbers.
        PerkManager::lifeGainOnWaveClearedMul = c.mul;
        PerkManager::lifeGainOnWaveClearedMod = c.mod;
        PerkManager::abRscGainOnWaveClearedMul = c.mul;
        PerkManager::abRscGainOnWaveClearedMod = c.mod;
        EXPECT_EQ(PerkManager::GetLifeGainOnWaveCleared(c.gain), c.out);
        EXPECT_EQ(PerkManager::GetAbRscGainOnWaveCleared(c.gain), c.out);
    }
}

TEST_F(PerkManagerTest, ALevelWithoutAManagerInheritsNothing) {
    StartLevel();
    PerkManager::AddRscGainMod(4);
    PerkManager::AddUnitPerkID(1);
    PerkManager::AddAbilityPerkID(2);
    PerkManager::AddEffectPerkID(3);
    PerkManager::AddPerkPerkID(4);
    // Each kind of perk id goes to its own list; id 1 must not turn up among the perk-cost ids.
    EXPECT_EQ(PerkManager::uPIDList, Ints{1});
    EXPECT_EQ(PerkManager::pPIDList, Ints{4});

    engine::World::Reset();  // the level's scene goes
    EXPECT_FALSE(PerkManager::IsEnabled());
    EXPECT_TRUE(PerkManager::uPIDList.empty());
    EXPECT_TRUE(PerkManager::aPIDList.empty());
    EXPECT_TRUE(PerkManager::ePIDList.empty());
    EXPECT_TRUE(PerkManager::pPIDList.empty());
    EXPECT_EQ(PerkManager::GainModifierOf(_GainType::Generic).mod, 0);
    // The per-resource size is gone as well, so a list query now returns an empty list and not
    // zeros. A caller cannot index the result by resource type without a started manager.
    EXPECT_TRUE(PerkManager::GetModUnitCost(0).empty());
}

TEST_F(PerkManagerTest, ASecondManagerIsRefused) {
    PerkManager* first = StartLevel();
    // This flat 2 is the witness: a second start that reset the modifiers would turn it back into
    // 0.
    PerkManager::AddRscGainMod(2);
    engine::World::CreateGameObject("More perks")->AddComponent<PerkManager>();
    // The extra frame gives the second manager the chance to run its start; without it the case
    // would prove nothing about that.
    engine::Engine::Run(1);
    EXPECT_TRUE(engine::Log::Contains("Multiple PerkManager in scene"));
    EXPECT_EQ(PerkManager::instance.get(), first);
    EXPECT_EQ(PerkManager::GainModifierOf(_GainType::Generic).mod, 2);  // its start changes nothing
}

TEST_F(PerkManagerTest, CurrencyChangesAreAnnouncedUnlessNothingChanged) {
    PerkManager* perks = StartLevel();
    perks->rsc = 10;
    Ints announced;
    // The event carries the new total and not the change: 10 + 5 announces 15, then 15 - 20
    // announces -5. The handler writes to a local list by reference, so no event may fire after
    // this case's scope ends.
    Vorn::onPerkRscChangedE.Subscribe([&](int rsc) { announced.push_back(rsc); });
    PerkManager::GainRsc(5);
    PerkManager::GainRsc(0);
    PerkManager::SpendRsc(20);  // no test: may go below zero
    PerkManager::SpendRsc(0);
    EXPECT_EQ(PerkManager::GetRsc(), -5);
    EXPECT_EQ(announced, (Ints{15, -5}));
    perks->rsc = 3;
    EXPECT_TRUE(PerkManager::HasSufficientRsc(3));
    // The comparison is inclusive and made without truncating the price: 3 covers 3 but not 3.5.
    EXPECT_FALSE(PerkManager::HasSufficientRsc(3.5f));
}

}  // namespace
}  // namespace td::test
