#include "combat/CombatFixture.h"
#include "combat/EffectDB.h"

namespace td::test {
namespace {

using ApplyAttackTest = CombatFixture;

AttackInfo Hit(float damage) {
    return AttackInfo(damage);
}

AttackInfo Miss(float damage) {
    AttackInfo attack(damage);
    attack.hit = false;
    return attack;
}

Effect SlowCopy() {
    return EffectDB::GetPrefab(1)->Clone();
}

TEST_F(ApplyAttackTest, ShieldAbsorbsBeforeHitPoints) {
    struct Case {
        float sh, hp, damage;
        float expectSH, expectHP, expectPassed;
    };
    const Case cases[] = {
        {20, 50, 30, 0, 40, 10},  // breaks the shield
        {20, 50, 10, 10, 50, 0},  // the shield holds
        {20, 50, 20, 0, 50, 0},   // exactly the shield
        {0, 50, 15, 0, 35, 15},   // no shield
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("sh " + std::to_string(c.sh) + " damage " + std::to_string(c.damage));
        Dummy* unit = MakeUnit({0, 0, 0}, [](Dummy& u) { u.statsList[0].shStagger = 4; });
        unit->sh = c.sh;
        unit->hp = c.hp;
        unit->shStagger = 0;
        AttackInfo attack = Hit(c.damage);
        unit->ApplyAttack(attack);
        EXPECT_FLOAT_EQ(unit->sh, c.expectSH);
        EXPECT_FLOAT_EQ(unit->hp, c.expectHP);
        EXPECT_FLOAT_EQ(attack.damage, c.expectPassed) << "the attack keeps the part past the shield";
        EXPECT_FLOAT_EQ(unit->shStagger, 4) << "every hit pauses shield regeneration";
    }
}

TEST_F(ApplyAttackTest, MissShowsMissedAtTheTargetPointAndChangesNothing) {
    OverlayLog overlays;
    Dummy* unit = MakeUnit({2, 0, 3});
    unit->targetPoint = MakePoint({2, 1.5f, 3}, unit->transform());
    unit->sh = 5;
    unit->shStagger = 0.5f;

    unit->ApplyAttack(Miss(30));

    ASSERT_EQ(overlays.entries.size(), 1u);
    EXPECT_EQ(overlays.entries[0].text, "missed");
    EXPECT_EQ(overlays.entries[0].pos, glm::vec3(2, 1.5f, 3));
    EXPECT_FLOAT_EQ(unit->hp, 50);
    EXPECT_FLOAT_EQ(unit->sh, 5);
    EXPECT_FLOAT_EQ(unit->shStagger, 0.5f);
}

TEST_F(ApplyAttackTest, EffectsApplyOnHitMissAndWithoutDamageButNotOnAKill) {
    struct Case {
        const char* what;
        bool hit;
        float damage;
        bool expectEffect;
        const char* expectText;  // null: none
    };
    const Case cases[] = {
        {"hit", true, 5, true, nullptr},
        {"miss", false, 5, true, "missed"},
        {"no damage", true, 0, true, nullptr},
        {"negative damage", false, -4, true, nullptr},
        {"killing blow", true, 80, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OverlayLog overlays;
        Dummy* unit = MakeUnit({0, 0, 0});
        AttackInfo attack(c.damage);
        attack.hit = c.hit;
        attack.effectList = {SlowCopy()};
        unit->ApplyAttack(attack);
        EXPECT_EQ(unit->allEffectList.size(), c.expectEffect ? 1u : 0u);
        if (c.expectText) {
            ASSERT_EQ(overlays.entries.size(), 1u);
            EXPECT_EQ(overlays.entries[0].text, c.expectText);
        } else {
            EXPECT_TRUE(overlays.entries.empty());
        }
        EXPECT_FLOAT_EQ(unit->hp, c.damage > 0 && c.hit ? 50 - c.damage : 50);
    }
}

TEST_F(ApplyAttackTest, CriticalAgainstAnImmuneTargetShowsNothingAndTakesNothing) {
    OverlayLog overlays;
    Dummy* target = MakeUnit({0, 0, 0}, [](Dummy& u) {
        u.statsList[0].critReduc = std::numeric_limits<float>::infinity();
        u.statsList[0].dodge = 5;  // a miss would say so
        u.statsList[0].sh = 10;
    });
    target->shStagger = 0;
    Dummy* source = MakeUnit({1, 0, 0}, [](Dummy& u) {
        u.statsList[0].critChance = 1;
        u.statsList[0].critMultiplier = 3;
    });
    AttackInfo attack(source, target, false);
    ASSERT_TRUE(attack.critical);
    target->ApplyAttack(attack);
    EXPECT_TRUE(overlays.entries.empty());
    EXPECT_FLOAT_EQ(target->hp, 50);
    EXPECT_FLOAT_EQ(target->sh, 10);
    EXPECT_FLOAT_EQ(target->shStagger, 0);
}

TEST_F(ApplyAttackTest, KillingBlowDestroysOnceAndAnAttackOnTheDestroyedDoesNothing) {
    OverlayLog overlays;
    Dummy* tower = MakeUnit({0, 0, 0}, [](Dummy& u) { u.kind.tower = true; });
    tower->ApplyAttack(Hit(50));
    EXPECT_EQ(tower->destroyedCalls, 1);
    EXPECT_TRUE(overlays.entries.empty()) << "a tower pays no reward";

    AttackInfo late = Miss(5);
    late.effectList = {SlowCopy()};
    tower->ApplyAttack(late);
    EXPECT_EQ(tower->destroyedCalls, 1);
    EXPECT_TRUE(overlays.entries.empty());
    EXPECT_TRUE(tower->allEffectList.empty());
}

}  // namespace
}  // namespace td::test
