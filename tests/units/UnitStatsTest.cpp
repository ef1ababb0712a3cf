/*
 * Checks the values a unit derives from its current level block and its active effects. Additive
 * effects are summed and multiplying ones multiplied into two accumulators, and a getter combines
 * them with the level value as (level + sum) x product. The tests run that rule over a table of
 * member pointers, then cover the stats that depart from it: ranges, immunity, types, ratios and
 * resource lists. Effects are applied directly and read back without an engine step.
 */
#include <limits>
#include <vector>

#include "units/UnitFixture.h"

namespace td::test {
namespace {

using UnitStatsTest = UnitFixture;

// An additive effect that changes one stat. It is stackable because the effects built here all
// carry the same default source, and a second copy has to add to the first instead of refreshing
// it.
Effect Modifier(float Stats::*field, float delta) {
    Effect e;
    e.SetAsModifier(true);
    e.duration = 10;
    e.stackable = true;
    e.stats.*field = delta;
    return e;
}

// The multiplying counterpart, stackable for the same reason.
Effect Multiplier(float Stats::*field, float factor) {
    Effect e;
    e.SetAsMultiplier(true);
    e.duration = 10;
    e.stackable = true;
    e.stats.*field = factor;
    return e;
}

// One stat with its field in the level block, the getter of the final value and the getters of the
// summed modifiers and multiplied factors. A new stat that follows the plain rule needs just one
// more row.
struct Family {
    const char* name;
    float Stats::*field;
    float (Unit::*full)() const;
    float (Unit::*mod)() const;
    float (Unit::*mul)() const;
};

// The families that follow the plain rule (level value + modifier) x multiplier.
const Family kPlainFamilies[] = {
    {"hp", &Stats::hp, &Unit::GetFullHP, &Unit::GetModHP, &Unit::GetMulHP},
    {"sh", &Stats::sh, &Unit::GetFullSH, &Unit::GetModSH, &Unit::GetMulSH},
    {"damageMin", &Stats::damageMin, &Unit::GetDamageMin, &Unit::GetModDmgMin, &Unit::GetMulDmgMin},
    {"damageMax", &Stats::damageMax, &Unit::GetDamageMax, &Unit::GetModDmgMax, &Unit::GetMulDmgMax},
    {"attackRange", &Stats::attackRange, &Unit::GetAttackRange, &Unit::GetModAttackRange,
     &Unit::GetMulAttackRange},
    {"aoeRange", &Stats::aoeRange, &Unit::GetAOERange, &Unit::GetModAOE, &Unit::GetMulAOE},
    {"cooldown", &Stats::cooldown, &Unit::GetCooldown, &Unit::GetModCD, &Unit::GetMulCD},
    {"hit", &Stats::hit, &Unit::GetHit, &Unit::GetModHit, &Unit::GetMulHit},
    {"critChance", &Stats::critChance, &Unit::GetCritChance, &Unit::GetModCritChance,
     &Unit::GetMulCritChance},
    {"critMultiplier", &Stats::critMultiplier, &Unit::GetCritMultiplier, &Unit::GetModCritMul,
     &Unit::GetMulCritMul},
    {"effectOnHitChance", &Stats::effectOnHitChance, &Unit::GetEffectOnHitChance, &Unit::GetModEffectOnHitC,
     &Unit::GetMulEffectOnHitC},
    {"dodge", &Stats::dodge, &Unit::GetDodge, &Unit::GetModDodge, &Unit::GetMulDodge},
    {"critReduc", &Stats::critReduc, &Unit::GetCritReduction, &Unit::GetModCritReduc, &Unit::GetMulCritReduc},
    {"speed", &Stats::speed, &Unit::GetSpeed, &Unit::GetModSpeed, &Unit::GetMulSpeed},
};

// Damage reduction is left out of the table because it is capped at 1 and could not reach the 18
// expected here. The product of the factors is 2 x 1.5 = 3, and each family gets a fresh unit so
// that effects do not carry over.
TEST_F(UnitStatsTest, DerivedStatAddsModifiersBeforeMultiplying) {
    for (const Family& family : kPlainFamilies) {
        TestUnit* unit = MakeUnit([&](TestUnit& u) { u.statsList[0].*family.field = 4; });
        EXPECT_FLOAT_EQ((unit->*family.full)(), 4) << family.name << " without effects";
        unit->ApplyEffect(Modifier(family.field, 1));
        unit->ApplyEffect(Modifier(family.field, 1));
        unit->ApplyEffect(Multiplier(family.field, 2));
        unit->ApplyEffect(Multiplier(family.field, 1.5f));
        EXPECT_FLOAT_EQ((unit->*family.mod)(), 2) << family.name;
        EXPECT_FLOAT_EQ((unit->*family.mul)(), 3) << family.name;
        EXPECT_FLOAT_EQ((unit->*family.full)(), 18) << family.name << ": (4 + 2) x 3, not 4 x 3 + 2";
    }
}

// These two getters return the level value alone: neither the added 5 nor the factor 4 shows up.
TEST_F(UnitStatsTest, ShieldRegenerationAndStaggerIgnoreEffects) {
    TestUnit* unit = MakeUnit([](TestUnit& u) {
        u.statsList[0].shRegen = 2;
        u.statsList[0].shStagger = 3;
    });
    unit->ApplyEffect(Modifier(&Stats::shRegen, 5));
    unit->ApplyEffect(Multiplier(&Stats::shStagger, 4));
    EXPECT_FLOAT_EQ(unit->GetSHRegen(), 2);
    EXPECT_FLOAT_EQ(unit->GetSHStagger(), 3);
}

// The factor is asked for at each read, so changing it after creation takes effect at once. It
// multiplies on top of the effects: 3 x 0.5 x 0.5 = 0.75.
TEST_F(UnitStatsTest, CreepSpeedFactorScalesSpeed) {
    TestUnit* unit = MakeUnit([](TestUnit& u) { u.kind.creepSpeedMul = 0; });
    EXPECT_FLOAT_EQ(unit->GetSpeed(), 0) << "a creep halted to attack";
    unit->kind.creepSpeedMul = 0.5f;
    unit->ApplyEffect(Multiplier(&Stats::speed, 0.5f));
    EXPECT_FLOAT_EQ(unit->GetSpeed(), 0.75f);
}

// The limits apply to the result after effects, not to the level value: 0.1 - 1 = -0.9 reads as 0,
// and 0.5 + 2 = 2.5 damage reduction reads as 1. Dodge has a lower limit but no upper one.
TEST_F(UnitStatsTest, DefensiveStatsStayInTheirRanges) {
    struct Case {
        const char* what;
        float Stats::*field;
        float (Unit::*getter)() const;
        float level, delta, want;
    };
    const Case cases[] = {
        {"dodge pushed negative", &Stats::dodge, &Unit::GetDodge, 0.1f, -1, 0},
        {"dodge above 1 is allowed", &Stats::dodge, &Unit::GetDodge, 0.5f, 1, 1.5f},
        {"damage reduction pushed negative", &Stats::dmgReduc, &Unit::GetDmgReduction, 0.2f, -1, 0},
        {"damage reduction pushed past 1", &Stats::dmgReduc, &Unit::GetDmgReduction, 0.5f, 2, 1},
        {"damage reduction inside", &Stats::dmgReduc, &Unit::GetDmgReduction, 0.25f, 0.25f, 0.5f},
        {"crit resistance pushed negative", &Stats::critReduc, &Unit::GetCritReduction, 0.3f, -2, 0},
    };
    for (const auto& c : cases) {
        TestUnit* unit = MakeUnit([&](TestUnit& u) { u.statsList[0].*c.field = c.level; });
        unit->ApplyEffect(Modifier(c.field, c.delta));
        EXPECT_FLOAT_EQ((unit->*c.getter)(), c.want) << c.what;
    }
}

// An infinite value in the level block is what marks immunity. The buffed unit reaches an infinite
// resistance through its effect, since 1e30 plus infinity is infinity, and still does not count as
// immune.
TEST_F(UnitStatsTest, OnlyTheLevelBlockMakesAUnitImmuneToCriticalHits) {
    const float inf = std::numeric_limits<float>::infinity();
    TestUnit* immune = MakeUnit([&](TestUnit& u) { u.statsList[0].critReduc = inf; });
    EXPECT_TRUE(immune->GetImmunedToCrit());

    TestUnit* buffed = MakeUnit([](TestUnit& u) { u.statsList[0].critReduc = 1e30f; });
    buffed->ApplyEffect(Modifier(&Stats::critReduc, inf));
    EXPECT_FALSE(buffed->GetImmunedToCrit()) << "effects are not consulted";
    EXPECT_EQ(buffed->GetCritReduction(), inf);
}

TEST_F(UnitStatsTest, ArmourAndDamageTypesComeFromTheCurrentLevelOnly) {
    TestUnit* unit = MakeUnit([](TestUnit& u) {
        u.statsList.resize(2);
        u.statsList[0].armorType = 1;
        u.statsList[1].armorType = 0;
        u.statsList[1].damageType = 1;
    });
    // A change of 0 to hit points makes the effect a harmless carrier for the two type fields.
    Effect typed = Modifier(&Stats::hp, 0);
    typed.stats.armorType = 5;
    typed.stats.damageType = 5;
    unit->ApplyEffect(typed);
    EXPECT_EQ(unit->GetArmorType(), 1);
    EXPECT_EQ(unit->GetDamageType(), 0);
    // The level is written directly; the getters pick the block by it on each call, with nothing
    // to refresh.
    unit->level = 1;
    EXPECT_EQ(unit->GetArmorType(), 0);
    EXPECT_EQ(unit->GetDamageType(), 1);
}

// A full value of 0 must give a ratio of 0 instead of a division by zero, whether the 0 comes from
// the level block, as for the shield, or from a factor, as for the hit points. Otherwise it is
// current by full, 5 / 20 = 0.25.
TEST_F(UnitStatsTest, RatiosOfCurrentToFull) {
    TestUnit* unit = MakeUnit([](TestUnit& u) {
        u.statsList[0].hp = 20;
        u.statsList[0].sh = 0;
    });
    unit->hp = 5;
    unit->sh = 3;
    EXPECT_FLOAT_EQ(unit->GetHPRatio(), 0.25f);
    EXPECT_FLOAT_EQ(unit->GetSHRatio(), 0) << "no full shield";
    unit->ApplyEffect(Multiplier(&Stats::hp, 0));
    EXPECT_FLOAT_EQ(unit->GetHPRatio(), 0) << "no full hit points";
}

// Each resource type is computed on its own: (10 + 1) x 2 = 22 for the first and (0 + 2) x 1 = 2
// for the second. The bonus is applied after the factor and still counts before it.
TEST_F(UnitStatsTest, ResourceGainAppliesEffectsEntryByEntry) {
    TestUnit* unit = MakeUnit([](TestUnit& u) { u.statsList[0].rscGain = {10, 0}; });
    EXPECT_EQ(unit->GetRscGain(), (std::vector<float>{10, 0}));
    unit->ApplyEffect(FromTower(15, 3, 0));  // factors (2, 1)
    EXPECT_EQ(unit->GetRscGain(), (std::vector<float>{20, 0}));
    Effect bonus = Modifier(&Stats::hp, 0);
    bonus.stats.rscGain = {1, 2};
    unit->ApplyEffect(bonus);
    EXPECT_EQ(unit->GetRscGain(), (std::vector<float>{22, 2})) << "deltas are added before factors";
}

// A template has not gone through creation, yet its getters have to work, here with the level
// values unchanged. With the block list emptied they must fall back to a default block instead of
// reading past the end.
TEST_F(UnitStatsTest, TemplateReadsItsPlainLevelValues) {
    engine::GameObject* prototype = engine::World::CreateTemplate("Tower");
    auto* unit = prototype->AddComponent<TestUnit>();
    unit->statsList[0].hp = 40;
    unit->statsList[0].attackRange = 6;
    EXPECT_FLOAT_EQ(unit->GetFullHP(), 40);
    EXPECT_FLOAT_EQ(unit->GetAttackRange(), 6);
    EXPECT_FALSE(unit->IsStunned());
    unit->statsList.clear();
    EXPECT_FLOAT_EQ(unit->GetFullHP(), Stats{}.hp) << "a template without blocks reads a default block";
}

}  // namespace
}  // namespace td::test
