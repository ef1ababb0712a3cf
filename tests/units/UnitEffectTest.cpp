/*
 * Checks how timed effects act on a unit: when copies merge or stack, how they wear off with game
 * time, and what they do to speed, stun, shield and hit points. The tests build a unit, stamp
 * effects with a tower kind and level, apply them, advance fixed steps, then read the effect list
 * and the unit's combined results. Tower kind and level together form the source that decides
 * whether two applications are similar. Durations, rates and stacking come from the fixture's test
 * data, so the expected numbers hold just for that data.
 */
#include <cmath>
#include <limits>

#include "units/UnitFixture.h"

namespace td::test {
namespace {

// IDs in the test effect data. As the expectations below show, slow halves speed for 2 s and stun
// lasts 1 s, and neither stacks; chill halves speed and stacks. Poison takes 2 hit points per
// second and stacks, while burn takes 10 before armour. An unmodified unit moves at 3.
constexpr int kSlow = 10, kPoison = 11, kBurn = 12, kStun = 13, kChill = 14;

using UnitEffectTest = UnitFixture;

TEST_F(UnitEffectTest, NonStackableRepeatFromSimilarSourceOnlyRefreshesItsTime) {
    TestUnit* unit = MakeUnit();
    unit->ApplyEffect(FromTower(kSlow, 3, 0));
    EXPECT_FLOAT_EQ(unit->GetSpeed(), 1.5f);

    Frames(50);  // 1 s of the slow's 2 s
    // A second tower of the same kind and level: the same source for the slow.
    unit->ApplyEffect(FromTower(kSlow, 3, 0));
    ASSERT_EQ(unit->allEffectList.size(), 1u);
    EXPECT_FLOAT_EQ(unit->allEffectList[0].durationRemain, 2);
    EXPECT_FLOAT_EQ(unit->GetSpeed(), 1.5f) << "the factor applies once";

    Frames(90);  // 1.8 s after the refresh: past the first copy's end, within the second's
    EXPECT_EQ(unit->allEffectList.size(), 1u);
    // 90 + 15 frames make 2.1 s since the refresh, just past the renewed 2 s.
    Frames(15);
    EXPECT_TRUE(unit->allEffectList.empty());
    EXPECT_FLOAT_EQ(unit->GetSpeed(), 3);
}

// Matching goes by source and not by effect ID, so the incoming slow is absorbed by the stun that
// tower kind 8, level 2 applied earlier. The entry stays a stun but takes the slow's 2 s, longer
// than its own 1 s.
TEST_F(UnitEffectTest, SimilarSourceIsFoundAmongOtherActiveEffects) {
    TestUnit* unit = MakeUnit();
    unit->ApplyEffect(FromTower(kStun, 8, 2));
    unit->ApplyEffect(FromTower(kSlow, 3, 0));
    Frames(25);
    // A different effect from the first source refreshes the first source's effect.
    unit->ApplyEffect(FromTower(kSlow, 8, 2));
    ASSERT_EQ(unit->allEffectList.size(), 2u);
    EXPECT_EQ(unit->allEffectList[0].prefabID, kStun);
    EXPECT_FLOAT_EQ(unit->allEffectList[0].durationRemain, 2) << "set to the new copy's duration";
    // The other source's slow is untouched by the refresh: 2 s less 25 frames of 0.02 s leaves 1.5
    // s.
    EXPECT_FLOAT_EQ(unit->allEffectList[1].durationRemain, 1.5f);
}

TEST_F(UnitEffectTest, EffectsFromDifferentSourcesOrStackableCopiesCombine) {
    struct Case {
        const char* what;
        Effect first, second;
        float speed, hpRate;
    };
    // Speed factors multiply, so two halvings give 3 * 0.5 * 0.5 = 0.75, while hit point rates
    // add, so two poisons give -2 + -2 = -4. A change of level or of tower kind alone is enough to
    // make a source different.
    const Case cases[] = {
        {"non-stackable slows from two tower levels", FromTower(kSlow, 3, 0), FromTower(kSlow, 3, 1), 0.75f,
         0},
        {"non-stackable slows from two tower kinds", FromTower(kSlow, 3, 0), FromTower(kSlow, 4, 0), 0.75f,
         0},
        {"stackable chills from one source multiply", FromTower(kChill, 3, 0), FromTower(kChill, 3, 0), 0.75f,
         0},
        {"stackable poisons from one source add", FromTower(kPoison, 3, 0), FromTower(kPoison, 3, 0), 3, -4},
    };
    for (const auto& c : cases) {
        TestUnit* unit = MakeUnit();
        unit->ApplyEffect(c.first);
        unit->ApplyEffect(c.second);
        EXPECT_EQ(unit->allEffectList.size(), 2u) << c.what;
        EXPECT_FLOAT_EQ(unit->GetSpeed(), c.speed) << c.what;
        EXPECT_FLOAT_EQ(unit->GetEffHPRate(), c.hpRate) << c.what;
    }
}

TEST_F(UnitEffectTest, ImmuneUnitIgnoresOnlyThatEffect) {
    // Immunity is listed by effect ID and set on the template, so the copy already has it when the
    // effects arrive. The stun still being accepted shows that the list does not block other IDs.
    TestUnit* unit = MakeUnit([](TestUnit& u) { u.effectImmunityList = {kSlow}; });
    unit->ApplyEffect(FromTower(kSlow, 3, 0));
    unit->ApplyEffect(FromTower(kStun, 3, 0));
    ASSERT_EQ(unit->allEffectList.size(), 1u);
    EXPECT_EQ(unit->allEffectList[0].prefabID, kStun);
    EXPECT_FLOAT_EQ(unit->GetSpeed(), 3);
}

TEST_F(UnitEffectTest, ZeroDurationCountsUntilTheNextStep) {
    TestUnit* unit = MakeUnit();
    Effect slow = FromTower(kSlow, 3, 0);
    slow.duration = 0;
    unit->ApplyEffect(slow);
    EXPECT_FLOAT_EQ(unit->GetSpeed(), 1.5f) << "active from the moment it is applied";
    Frames(1);
    EXPECT_TRUE(unit->allEffectList.empty());
    EXPECT_FLOAT_EQ(unit->GetSpeed(), 3);
}

TEST_F(UnitEffectTest, EffectEndsInTheStepItsTimeReachesZero) {
    engine::Time::SetFixedDeltaTime(0.25f);  // exact in binary, so the remainder reaches 0 exactly
    TestUnit* unit = MakeUnit();
    Effect slow = FromTower(kSlow, 3, 0);
    slow.duration = 0.5f;
    unit->ApplyEffect(slow);
    // One tick is one fixed step here: 0.5 - 0.25 leaves 0.25, and the second tick reaches 0 and
    // must remove the effect in that same step, not one later. The exact comparison below relies
    // on these binary fractions.
    engine::Engine::Tick(0.25);
    ASSERT_EQ(unit->allEffectList.size(), 1u);
    EXPECT_EQ(unit->allEffectList[0].durationRemain, 0.25f);
    engine::Engine::Tick(0.25);
    EXPECT_TRUE(unit->allEffectList.empty());
    EXPECT_FLOAT_EQ(unit->GetSpeed(), 3);
}

TEST_F(UnitEffectTest, ExpiryFollowsGameTime) {
    TestUnit* unit = MakeUnit();
    unit->ApplyEffect(FromTower(kStun, 3, 0));  // 1 s

    engine::Time::SetTimeScale(0);
    for (int i = 0; i < 100; ++i) engine::Engine::Tick(0.02);
    EXPECT_TRUE(unit->IsStunned()) << "paused game time does not wear effects off";

    engine::Time::SetTimeScale(0.5f);
    for (int i = 0; i < 90; ++i) engine::Engine::Tick(0.02);  // 1.8 s of real time, 0.9 s of game
    EXPECT_TRUE(unit->IsStunned());
    engine::Time::SetTimeScale(1);
    // 0.9 s of game time has already worn off, so 0.15 s more makes 1.05 s and passes the stun's 1
    // s.
    engine::Engine::RunFor(0.15);
    EXPECT_FALSE(unit->IsStunned());
    EXPECT_TRUE(unit->allEffectList.empty());
}

TEST_F(UnitEffectTest, StunComesFromEitherKindOfEffect) {
    TestUnit* unit = MakeUnit();
    Effect stunningSlow = FromTower(kSlow, 3, 0);
    // Gives a slow the stun flag, so the unit is stunned by an effect whose ID is not kStun.
    stunningSlow.stun = true;
    EXPECT_FALSE(unit->IsStunned());
    unit->ApplyEffect(stunningSlow);
    EXPECT_TRUE(unit->IsStunned());
    EXPECT_TRUE(unit->GetEffStun());
    // Tower kind 4 is a different source from kind 3, so this adds a second entry instead of
    // refreshing the slow.
    unit->ApplyEffect(FromTower(kStun, 4, 0));
    Frames(55);  // the 1 s stun is gone, the 2 s stunning slow is not
    EXPECT_EQ(unit->allEffectList.size(), 1u);
    EXPECT_TRUE(unit->IsStunned());
}

TEST_F(UnitEffectTest, DamageOverTimeIsScaledByTheArmourTable) {
    struct Case {
        int armorType;
        int effect;
        float rate;
    };
    // Burn is damage type 1, which armour 1 halves; poison is damage type 0.
    for (const Case c : {Case{0, kBurn, -10}, Case{1, kBurn, -5}, Case{1, kPoison, -2}}) {
        // The armour type has to be set on the template before it is copied. Burn at -10 becomes
        // -5 under armour 1, while poison keeps its full -2 there.
        TestUnit* unit = MakeUnit([&](TestUnit& u) { u.statsList[0].armorType = c.armorType; });
        unit->ApplyEffect(FromTower(c.effect, 3, 0));
        EXPECT_FLOAT_EQ(unit->GetEffHPRate(), c.rate) << "armour " << c.armorType << ", effect " << c.effect;
    }
}

TEST_F(UnitEffectTest, DamageOverTimeTakesTheShieldFirstThenHitPoints) {
    TestUnit* unit = MakeUnit([](TestUnit& u) {
        u.statsList[0].armorType = 1;
        u.statsList[0].hp = 100;
        u.statsList[0].sh = 2.5f;
        // Without regeneration the shield's loss comes from the burn alone, so 5 per second for
        // 0.5 s takes exactly 2.5.
        u.statsList[0].shRegen = 0;
    });
    unit->hp = 100;
    unit->sh = 2.5f;
    unit->ApplyEffect(FromTower(kBurn, 3, 0));  // 10 per second, halved by armour 1
    Frames(25);                                 // 0.5 s: exactly the shield
    EXPECT_NEAR(unit->sh, 0, 1e-4);
    EXPECT_NEAR(unit->hp, 100, 1e-4);
    // With the shield empty, the next 0.5 s takes 2.5 from hit points: 100 becomes 97.5. The
    // tolerances absorb rounding over the many small steps.
    Frames(25);
    EXPECT_NEAR(unit->sh, 0, 1e-4);
    EXPECT_NEAR(unit->hp, 97.5f, 1e-3);
}

TEST_F(UnitEffectTest, OneStepOfDamageOverTimeSpillsFromShieldIntoHitPoints) {
    engine::Time::SetFixedDeltaTime(0.5f);
    // Raised together with the step length so that the 0.5 s tick is a single step, which makes
    // one step's damage larger than the shield.
    engine::Time::SetMaximumDeltaTime(0.5f);
    TestUnit* unit = MakeUnit([](TestUnit& u) {
        u.statsList[0].hp = 20;
        u.statsList[0].sh = 3;  // full, so it does not regenerate
    });
    unit->hp = 20;
    unit->sh = 3;
    Effect dot = FromTower(kPoison, 3, 0);
    dot.stats.hpRate = -10;
    unit->ApplyEffect(dot);
    // The step deals 10 * 0.5 = 5: the shield absorbs 3 and the remaining 2 come off hit points,
    // 20 to 18. Nothing is lost at the boundary.
    engine::Engine::Tick(0.5);
    EXPECT_FLOAT_EQ(unit->sh, 0);
    EXPECT_FLOAT_EQ(unit->hp, 18);
}

TEST_F(UnitEffectTest, DamageOverTimeThatKillsCallsDestroyedOnce) {
    TestUnit* unit = MakeUnit();
    unit->hp = 0.5f;
    unit->ApplyEffect(FromTower(kBurn, 3, 0));
    // Unscaled burn takes 0.2 per step, so 0.5 hit points run out on the third step. The test unit
    // merely records the Destroyed call and stays in the scene, so the later steps would raise the
    // count if death were reported again.
    Frames(10);
    EXPECT_EQ(unit->destroyedCalls, 1);
    EXPECT_TRUE(unit->lastSpawnEffDestroyed);
    EXPECT_TRUE(unit->IsDestroyed());
    EXPECT_LE(unit->hp, 0);
}

TEST_F(UnitEffectTest, HealingOverTimeIsNotCapped) {
    TestUnit* unit = MakeUnit([](TestUnit& u) { u.statsList[0].hp = 10; });
    unit->hp = 10;
    Effect heal = FromTower(kPoison, 3, 0);
    heal.stats.hpRate = 4;
    unit->ApplyEffect(heal);
    // 4 per second for 1 s lifts hit points from 10 to 14, past the full value of 10.
    Frames(50);
    EXPECT_NEAR(unit->hp, 14, 1e-3);
    EXPECT_EQ(unit->destroyedCalls, 0);
}

TEST_F(UnitEffectTest, ClearAllEffectLeavesNeutralAccumulators) {
    TestUnit* unit = MakeUnit();
    // Levels 0, 1 and 2 make three distinct sources, so all three effects are active before the
    // clear.
    unit->ApplyEffect(FromTower(kSlow, 3, 0));
    unit->ApplyEffect(FromTower(kStun, 3, 1));
    unit->ApplyEffect(FromTower(kBurn, 3, 2));
    unit->ClearAllEffect();
    EXPECT_TRUE(unit->allEffectList.empty());
    EXPECT_FALSE(unit->IsStunned());
    EXPECT_FLOAT_EQ(unit->GetSpeed(), 3);
    EXPECT_FLOAT_EQ(unit->GetEffHPRate(), 0);
    // The two accumulators have different neutral states: one combines by adding and the other by
    // multiplying, and clearing must keep each in its own mode.
    EXPECT_FALSE(unit->activeEffectMod.IsMultiplier());
    EXPECT_TRUE(unit->activeEffectMul.IsMultiplier());
}

TEST_F(UnitEffectTest, EndlessEffectStaysUntilItsTimeIsCut) {
    TestUnit* unit = MakeUnit();
    Effect aura = FromTower(kSlow, 3, 0);
    aura.duration = std::numeric_limits<float>::infinity();
    unit->ApplyEffect(aura);
    // Subtracting step times from infinity leaves infinity, so no amount of game time ends this
    // effect.
    engine::Engine::RunFor(30);
    ASSERT_EQ(unit->allEffectList.size(), 1u);
    unit->allEffectList[0].durationRemain = 0;  // how a support source ends its buff
    Frames(1);
    EXPECT_TRUE(unit->allEffectList.empty());
    EXPECT_FLOAT_EQ(unit->GetSpeed(), 3);
}

}  // namespace
}  // namespace td::test
