/*
 * Follows bought perks from the database to the numbers the game reads. Each case puts perks made
 * in code, or those of the test data, into a level and then asks either the PerkManager queries or
 * the derived stats of probe units, effects and resource gains. The shared rules are that a perk
 * reaches only the ids and the kind it targets, that flat parts come before factors, and that
 * templates stay unchanged. Perks must be in the database before the level starts, since the level
 * works on its own copies.
 */
#include <optional>
#include <vector>

#include "combat/EffectDB.h"
#include "perks/PerkFixture.h"
#include "units/Unit.h"

namespace td::test {
namespace {

// A unit that says whether it is a tower or a creep; enough for derived stats and effects.
class ProbeUnit : public engine::ComponentT<ProbeUnit, Unit> {
  public:
    // One flag drives both answers, so a probe is either a tower or a creep and can't be both.
    bool tower = true;
    bool IsTower() const override { return tower; }
    bool IsCreep() const override { return !tower; }
};

class PerkQueryTest : public PerkFixture {
  protected:
    // A unit created the way the pool creates one: configured as a template, then copied.
    static ProbeUnit* MakeUnit(int prefabID, bool tower = true, Ints effectOnHit = {}) {
        // The fields are set on the template before the copy is made, so the live unit has its id
        // and on-hit list from the moment it exists.
        engine::GameObject* prototype = engine::World::CreateTemplate("Unit");
        auto* unit = prototype->AddComponent<ProbeUnit>();
        unit->prefabID = prefabID;
        unit->tower = tower;
        // A new unit already has one level block, so entry 0 can be written without adding one.
        unit->statsList[0].effectOnHitIDList = std::move(effectOnHit);
        return engine::World::Instantiate(unit, glm::vec3(0.0f), glm::quat(1, 0, 0, 0));
    }
    // Lists every perk as purchased from the outset and leaves perkRsc at 0, so no case needs to
    // pay. The database is replaced before the level starts because the level copies its perks
    // from there.
    static void BuyAll(const std::vector<Perk>& perks) {
        UsePerks(perks);
        LevelSetup setup;
        for (const Perk& perk : perks) setup.purchased.push_back(perk.prefabID);
        StartLevel(setup);
    }
};

TEST_F(PerkQueryTest, ModifierQueriesAddOnlyModifierPerksAndMultiplierQueriesMultiplyOnlyFactors) {
    BuyAll({
        TowerPerk(1, _EffType::Modifier, {4}, [](Stats& s) { s.hp = 50; }),
        TowerPerk(2, _EffType::Modifier, {4, 5}, [](Stats& s) { s.hp = 25; }),
        TowerPerk(3, _EffType::Multiplier, {4}, [](Stats& s) { s.hp = 1.2f; }),
        TowerPerk(4, _EffType::Multiplier, {4}, [](Stats& s) { s.damageMin = 1.5f; }),
        TowerPerk(5, _EffType::Multiplier, {4, 6}, [](Stats& s) { s.damageMin = 2; }),
    });
    // Tower 4 is named by both modifiers, 50 + 25 = 75, and tower 5 only by the second, 25. The
    // damage factors give 1.5 x 2 = 3 for tower 4 and 2 for tower 6.
    EXPECT_EQ(PerkManager::GetModUnitHP(4, 0), 75);
    EXPECT_EQ(PerkManager::GetModUnitHP(4, 5), 80) << "from the starting value";
    // The two damage perks also target tower 4 but leave this at 1.2, because a factor perk's
    // untouched stats are 1.
    EXPECT_FLOAT_EQ(PerkManager::GetMulUnitHP(4, 1), 1.2f);
    EXPECT_EQ(PerkManager::GetModUnitHP(5, 0), 25);
    EXPECT_EQ(PerkManager::GetMulUnitHP(5, 1), 1);
    EXPECT_EQ(PerkManager::GetMulUnitDmgMin(4, 1), 3);
    EXPECT_EQ(PerkManager::GetMulUnitDmgMin(5, 1), 1);
    EXPECT_EQ(PerkManager::GetMulUnitDmgMin(6, 1), 2);
    EXPECT_EQ(PerkManager::GetModUnitDmgMin(4, 0), 0);
    // Id 4 is used for towers and abilities alike; the kind of the perk keeps the two apart.
    EXPECT_EQ(PerkManager::GetMulAbilityDmgMin(4, 1), 1) << "tower perks do not reach abilities";
}

TEST_F(PerkQueryTest, ListQueriesCombineEveryResourceAndSkipListsOfAnotherLength) {
    BuyAll({
        TowerPerk(1, _EffType::Modifier, {4},
                  [](Stats& s) {
                      s.cost = {-10, 2};
                  }),
        TowerPerk(2, _EffType::Modifier, {4}, [](Stats& s) { s.cost = {-5}; }),
        TowerPerk(3, _EffType::Multiplier, {4},
                  [](Stats& s) {
                      s.rscGain = {2, 0.5f};
                  }),
        TowerPerk(4, _EffType::Multiplier, {4},
                  [](Stats& s) {
                      s.rscGain = {1.5f, 2};
                  }),
    });
    // The one-entry list {-5} is skipped whole. Applying it to the first resource would have given
    // -15.
    EXPECT_EQ(PerkManager::GetModUnitCost(4), (Floats{-10, 2}));
    EXPECT_EQ(PerkManager::GetMulUnitCost(4), (Floats{1, 1})) << "empty lists are skipped";
    // Factors combine entry by entry: 2 x 1.5 = 3 and 0.5 x 2 = 1.
    EXPECT_EQ(PerkManager::GetMulUnitRscGain(4), (Floats{3, 1}));
    EXPECT_EQ(PerkManager::GetModUnitRscGain(4), (Floats{0, 0}));
    // A tower no perk names still gets a list with one entry per resource, so callers can index it
    // without a check.
    EXPECT_EQ(PerkManager::GetModUnitCost(9), (Floats{0, 0}));
}

TEST_F(PerkQueryTest, AbilityQueriesReadTheAbilitySlots) {
    Perk energy = MakePerk(1, _PerkType::ModifyAbility, _EffType::Modifier);
    energy.abilityPIDList = {2};
    // For an ability perk in Modifier mode, gain is the flat addition to the use limit and
    // costMul, despite its name, a flat addition to the cost.
    energy.gain = 1;
    energy.costMul = -3;
    energy.effect.stats.aoeRange = 1.5f;
    Perk cheaper = MakePerk(2, _PerkType::ModifyAbility, _EffType::Multiplier);
    // With applyToAll set the id list stays empty, and the perk reaches ability 7, which nothing
    // names.
    cheaper.applyToAll = true;
    cheaper.costMul = 0.8f;
    cheaper.effect.stats.cooldown = 0.5f;
    BuyAll({energy, cheaper});
    EXPECT_EQ(PerkManager::GetModAbilityUseLimit(2, 0), 1);
    EXPECT_EQ(PerkManager::GetModAbilityCost(2, 0), -3);
    EXPECT_FLOAT_EQ(PerkManager::GetMulAbilityCost(2, 1), 0.8f);
    EXPECT_FLOAT_EQ(PerkManager::GetMulAbilityCost(7, 1), 0.8f);
    EXPECT_EQ(PerkManager::GetModAbilityAOE(2, 0), 1.5f);
    EXPECT_EQ(PerkManager::GetModAbilityAOE(3, 0), 0);
    EXPECT_EQ(PerkManager::GetMulAbilityCD(3, 1), 0.5f);
    // Even applyToAll stays within the perk's kind.
    EXPECT_EQ(PerkManager::GetMulUnitCD(3, 1), 1) << "ability perks do not reach towers";
}

TEST_F(PerkQueryTest, OnHitListsOverrideByTheLastPerkAndAppendInOrder) {
    // Makes the function that fills in a perk's stats. It captures by copy because it runs after
    // this helper has returned, when references to the parameters would dangle.
    auto onHit = [](bool override, Ints ids) {
        return [=](Stats& s) {
            s.overrideExistingEffect = override;
            s.effectOnHitIDList = ids;
        };
    };
    BuyAll({
        TowerPerk(1, _EffType::Modifier, {4}, onHit(true, {7})),
        TowerPerk(2, _EffType::Multiplier, {4}, onHit(true, {8, 9})),
        TowerPerk(3, _EffType::Modifier, {4, 5}, onHit(false, {7})),
        TowerPerk(4, _EffType::Multiplier, {5}, onHit(false, {8, 9})),
    });
    // Perks 1 and 2 both override for tower 4, and the later one replaces the earlier list instead
    // of joining it.
    const Ints* override4 = PerkManager::GetUnitOverrideOnHitEff(4, nullptr);
    ASSERT_NE(override4, nullptr);
    EXPECT_EQ(*override4, (Ints{8, 9}));
    EXPECT_EQ(override4, &PerkManager::GetPerk(2)->effect.stats.effectOnHitIDList) << "the perk's own list";
    const Ints given{1};
    // Only appending perks name tower 5, so the caller's own pointer comes back.
    EXPECT_EQ(PerkManager::GetUnitOverrideOnHitEff(5, &given), &given);

    // Tower 5 collects {7} from perk 3 and then {8, 9} from perk 4. Tower 4 gets only perk 3's {7}
    // behind its own {1}; the overriding perks add nothing to this query.
    EXPECT_EQ(PerkManager::GetUnitAppendOnHitEff(5, std::nullopt), (Ints{7, 8, 9}));
    EXPECT_EQ(PerkManager::GetUnitAppendOnHitEff(4, Ints{1}), (Ints{1, 7}));
    EXPECT_FALSE(PerkManager::GetUnitAppendOnHitEff(6, std::nullopt).has_value());
    EXPECT_FALSE(PerkManager::GetAbilityAppendOnHitEff(5, std::nullopt).has_value());
}

// A tower perk reaches the derived stats of the towers it names and of no other.
TEST_F(PerkQueryTest, ATowerPerkChangesTheDerivedStatsOfExactlyTheTowersItTargets) {
    UsePerks({
        TowerPerk(1, _EffType::Modifier, {4},
                  [](Stats& s) {
                      s.damageMin = 3;
                      s.attackRange = 1;
                  }),
        TowerPerk(2, _EffType::Multiplier, {4, 6}, [](Stats& s) { s.attackRange = 1.5f; }),
    });
    LevelSetup setup;
    setup.perkRsc = 10;
    StartLevel(setup);
    // The units exist before anything is bought, so the later checks show that derived stats pick
    // up a purchase without the unit being made again.
    ProbeUnit* targeted = MakeUnit(4);
    ProbeUnit* other = MakeUnit(5);
    ProbeUnit* scaledOnly = MakeUnit(6);
    // Default level block: damage 2, range 2.
    ASSERT_EQ(targeted->GetDamageMin(), 2);
    ASSERT_EQ(targeted->GetAttackRange(), 2);

    // The argument is the position in the perk list and not the prefabID: position 0 holds perk 1.
    ASSERT_TRUE(PerkManager::PurchasePerk(0));
    EXPECT_EQ(targeted->GetDamageMin(), 5) << "the modifier adds";
    EXPECT_EQ(targeted->GetAttackRange(), 3);
    ASSERT_TRUE(PerkManager::PurchasePerk(1));
    EXPECT_FLOAT_EQ(targeted->GetAttackRange(), 4.5f) << "(2 + 1) x 1.5";
    EXPECT_EQ(targeted->GetDamageMin(), 5) << "the factor perk changes range only";
    EXPECT_FLOAT_EQ(scaledOnly->GetAttackRange(), 3) << "2 x 1.5: the multiplier alone";
    EXPECT_EQ(scaledOnly->GetDamageMin(), 2);
    EXPECT_EQ(other->GetDamageMin(), 2);
    EXPECT_EQ(other->GetAttackRange(), 2);
    EXPECT_EQ(other->GetDamageMax(), 2);
}

TEST_F(PerkQueryTest, AnEffectPerkLengthensTheSlowATowerApplies) {
    LevelSetup setup;
    setup.perkRsc = 10;
    StartLevel(setup);
    // The order of the ids is kept in the result, so entry 0 is the slow and entry 1 is effect 8.
    ProbeUnit* tower = MakeUnit(4, true, {7, 8});
    ProbeUnit* creep = MakeUnit(30, false);
    ASSERT_EQ(tower->GetEffectOnHit()[0].duration, 2) << "the slow's own 2 seconds";

    ASSERT_TRUE(Buy(3));  // Deep Frost: +2 s on effect 7
    std::vector<Effect> onHit = tower->GetEffectOnHit();
    ASSERT_EQ(onHit.size(), 2u);
    EXPECT_EQ(onHit[0].duration, 4);
    EXPECT_EQ(onHit[1].duration, 1) << "effect 8 is not targeted";
    EXPECT_EQ(EffectDB::GetPrefab(7)->duration, 2) << "the template is untouched";

    creep->ApplyEffect(onHit[0]);
    // The creep's speed of 3 is scaled by the slow's 0.5.
    EXPECT_EQ(creep->GetSpeed(), 1.5f);
    // 3.5 s lies between the slow's own 2 s and the lengthened 4 s; the further 0.6 s passes 4 s.
    Seconds(3.5);
    EXPECT_EQ(creep->GetSpeed(), 1.5f) << "still slowed past the slow's own length";
    Seconds(0.6);
    EXPECT_EQ(creep->GetSpeed(), 3);
}

TEST_F(PerkQueryTest, EffectPerksAddThenScaleAndAnyOfThemCanMakeAnEffectStun) {
    Perk longer = MakePerk(1, _PerkType::ModifyEffect, _EffType::Modifier);
    longer.effectPIDList = {7};
    longer.effect.duration = 1;
    // Flat parts work on factors too: the slow's speed factor goes from 0.5 to 0.4, and the
    // scaling perk leaves it there because its own speed is a neutral 1.
    longer.effect.stats.speed = -0.1f;
    Perk scaled = MakePerk(2, _PerkType::ModifyEffect, _EffType::Multiplier);
    scaled.effectPIDList = {7, 9};
    scaled.effect.duration = 2;
    scaled.effect.stats.hpRate = 3;
    Perk stunning = MakePerk(3, _PerkType::ModifyEffect, _EffType::Multiplier);
    stunning.applyToAll = true;
    // The stun flag is not a number to add or scale; one perk that sets it is enough, whatever its
    // mode.
    stunning.effect.stun = true;
    BuyAll({longer, scaled, stunning});

    const Effect slow = EffectDB::GetPrefab(7)->ModifyWithPerk();
    EXPECT_EQ(slow.duration, 6) << "(2 + 1) x 2";
    EXPECT_FLOAT_EQ(slow.stats.speed, 0.4f);
    EXPECT_TRUE(slow.stun);
    // Effect 9 is not in the first perk's list, so its duration of 1 is only doubled and its
    // hpRate of -1 only tripled.
    const Effect sting = EffectDB::GetPrefab(9)->ModifyWithPerk();
    EXPECT_EQ(sting.duration, 2);
    EXPECT_EQ(sting.stats.hpRate, -3);
    EXPECT_TRUE(sting.stun);
    EXPECT_FALSE(EffectDB::GetPrefab(7)->stun);
}

// A creep kill worth [10, 0] with a flat +1 on every entry, +2 on Gem, and x1.5 for kills.
TEST_F(PerkQueryTest, GainPerksChangeCreepRewardsFlatBonusesBeforeFactors) {
    LevelSetup setup;
    setup.perkRsc = 10;
    // Starting from zero makes the resource totals equal to the gains.
    setup.rscList = {0, 0};
    StartLevel(setup);
    ASSERT_TRUE(Buy(4));
    ASSERT_TRUE(Buy(5));

    // The call a destroyed creep makes with its reward.
    RscManager::GainRsc(Ints{10, 0}, _GainType::CreepKilled);
    EXPECT_EQ(RscManager::GetResourceList(), (Ints{16, 4})) << "16.5 and 4.5, rounded half to even";
    // The totals carry over: 16 + 10 = 26, and Gem stays at 4.
    RscManager::GainRsc(Floats{10, 0}, _GainType::WaveCleared);
    EXPECT_EQ(RscManager::GetResourceList(), (Ints{26, 4})) << "kill perks leave wave rewards alone";
    Floats reward{10, 0};
    // The perk manager itself leaves the fractions in; the whole numbers above come from the
    // resource manager's side.
    PerkManager::ApplyRscGainCreepKilled(reward);
    EXPECT_EQ(reward, (Floats{16.5f, 4.5f}));
}

}  // namespace
}  // namespace td::test
