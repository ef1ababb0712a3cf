/*
 * Checks what a unit does in each simulated frame: shield regeneration after a hit, running
 * effects, the cooldown and the aim hold time. The cases build a TestUnit through MakeUnit, set
 * its live values by hand and let frames of 0.02 s pass, so Frames(50) is one second. Expected
 * values are rate times time, which makes the number of frames part of the check.
 */
#include "units/UnitFixture.h"

namespace td::test {
namespace {

using UnitUpkeepTest = UnitFixture;

class ShieldTest : public UnitFixture {
  protected:
    // Full shield 10, regenerating 2 per second after a stagger of 1 s; hit just now.
    TestUnit* HitUnit() {
        TestUnit* unit = MakeUnit([](TestUnit& u) {
            u.statsList[0].sh = 10;
            u.statsList[0].shRegen = 2;
            u.statsList[0].shStagger = 1;
        });
        unit->sh = 0;
        unit->shStagger = unit->GetSHStagger();
        return unit;
    }
};

TEST_F(ShieldTest, RegeneratesOnlyAfterTheStagger) {
    TestUnit* unit = HitUnit();
    Frames(45);
    EXPECT_FLOAT_EQ(unit->sh, 0) << "0.9 s after the hit";
    Frames(55);  // 2 s after the hit: about 1 s of regeneration
    // 100 frames less the 1 s stagger leave 1 s at 2 per second; the tolerance of 0.05 allows for
    // one step of 0.04 more or less at the edge.
    EXPECT_NEAR(unit->sh, 2, 0.05);
}

TEST_F(ShieldTest, RegenerationMayOvershootTheFullShieldByOneStep) {
    TestUnit* unit = HitUnit();
    unit->shStagger = 0;
    // A step is added whole while the shield is below 10: 9.99 + 0.04 gives 10.03, and from there
    // nothing more is added.
    unit->sh = 9.99f;
    Frames(1);
    EXPECT_FLOAT_EQ(unit->sh, 9.99f + 2 * 0.02f);
    Frames(10);
    EXPECT_FLOAT_EQ(unit->sh, 9.99f + 2 * 0.02f) << "no regeneration once full";
}

TEST_F(ShieldTest, ShieldRateOfEffectsHasNoLimit) {
    TestUnit* unit = HitUnit();
    unit->sh = 10;
    Effect charge;
    charge.SetAsModifier(true);
    charge.duration = 5;
    charge.stats.shRate = 5;
    unit->ApplyEffect(charge);
    Frames(50);
    EXPECT_NEAR(unit->sh, 15, 1e-3);
    // Without the clearing, the first charge, which lasts 5 s, would still add its 5 per second.
    unit->ClearAllEffect();
    charge.stats.shRate = -30;
    unit->ApplyEffect(charge);
    Frames(50);
    EXPECT_LT(unit->sh, 0) << "a negative shield rate may take the shield below 0";
}

TEST_F(UnitUpkeepTest, CooldownCountsDownPastZero) {
    TestUnit* unit = MakeUnit();
    unit->cooldown = 0.5f;
    Frames(50);
    EXPECT_NEAR(unit->cooldown, -0.5f, 1e-4);
}

TEST_F(UnitUpkeepTest, StepWorkByUnitState) {
    struct Case {
        const char* what;
        bool preview, construction;
        bool countsDown, shieldWorks;
    };
    const Case cases[] = {
        {"working unit", false, false, true, true},
        {"in construction", false, true, true, false},
        {"preview", true, false, false, false},
    };
    for (const auto& c : cases) {
        TestUnit* unit = MakeUnit([&](TestUnit& u) {
            u.kind.preview = c.preview;
            u.kind.construction = c.construction;
            u.statsList[0].sh = 10;
            u.statsList[0].shRegen = 1;
        });
        unit->hp = 50;
        unit->sh = 5;
        unit->cooldown = 1;
        // The stun must not stop the upkeep: the working unit is still expected to count down and
        // regenerate under it.
        unit->ApplyEffect(FromTower(13, 3, 0));  // stun, 1 s
        unit->ApplyEffect(FromTower(12, 4, 0));  // burn, 10 per second
        Frames(25);

        EXPECT_EQ(unit->cooldown < 1, c.countsDown) << c.what;
        // False for the preview whether it holds no effects or holds them with unchanged times.
        EXPECT_EQ(unit->allEffectList.size() == 2 && unit->allEffectList[0].durationRemain < 1, c.countsDown)
            << c.what;
        // 0.5 s: +0.5 regenerated, -5 burnt from the shield first.
        EXPECT_NEAR(unit->sh, c.shieldWorks ? 0.5f : 5.0f, 1e-3) << c.what;
        EXPECT_FLOAT_EQ(unit->hp, 50) << c.what;
    }
}

TEST_F(UnitUpkeepTest, DestroyedUnitNeitherRegeneratesNorBurns) {
    TestUnit* unit = MakeUnit([](TestUnit& u) {
        u.statsList[0].sh = 10;
        u.statsList[0].shRegen = 1;
    });
    // Set directly, so destroyedCalls starts at 0 and must stay there.
    unit->hp = 0;
    unit->sh = 0;
    unit->ApplyEffect(FromTower(12, 4, 0));
    Frames(25);
    EXPECT_FLOAT_EQ(unit->sh, 0);
    EXPECT_FLOAT_EQ(unit->hp, 0);
    EXPECT_EQ(unit->destroyedCalls, 0) << "it was destroyed before; nothing calls it again";
}

TEST_F(UnitUpkeepTest, AimHoldTimeCountsDownEveryFrame) {
    TestUnit* unit = MakeUnit();
    unit->aimCD = 0.1f;
    for (int i = 0; i < 10; ++i) engine::Engine::Tick(0.02);
    EXPECT_NEAR(unit->aimCD, -0.1f, 1e-4);
}

}  // namespace
}  // namespace td::test
