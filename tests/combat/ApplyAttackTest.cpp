/*
 * Exercises what a unit does with an attack once it is built: the shield absorbs first, a miss
 * only raises a text, effects ride along, a kill destroys once, and tower attacks splash. The
 * first suite mostly uses fixed damage so the expected numbers need no dice. The splash suite
 * rolls attacks from a source unit and checks the shared random generator to count how many were
 * rolled. Floating texts are caught by an OverlayLog, which has to exist before the attack because
 * it records only while subscribed.
 */
#include "combat/CombatFixture.h"
#include "combat/EffectDB.h"
#include "units/UnitCreep.h"
#include "waves/SpawnManager.h"

namespace td::test {
namespace {

using ApplyAttackTest = CombatFixture;

// The damage-only constructor makes an attack that hits, has no source unit and no splash range,
// and takes nothing from the random generator.
AttackInfo Hit(float damage) {
    return AttackInfo(damage);
}

AttackInfo Miss(float damage) {
    AttackInfo attack(damage);
    attack.hit = false;
    return attack;
}

// Clones the database entry so that the attack carries its own copy. The lookup result is
// dereferenced at once, so the data folder set by the fixture must contain effect 1.
Effect SlowCopy() {
    return EffectDB::GetPrefab(1)->Clone();
}

TEST_F(ApplyAttackTest, ShieldAbsorbsBeforeHitPoints) {
    struct Case {
        float sh, hp, damage;
        float expectSH, expectHP, expectPassed;
    };
    // In the first row the shield takes 20 of the 30 damage, the remaining 10 brings the hit
    // points from 50 to 40, and the attack is left holding 10.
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
        // Cleared so that the 4 read afterwards can only have been set by the attack, even when
        // the shield is already 0.
        unit->shStagger = 0;
        // Kept in a variable because ApplyAttack changes its damage, which is read back below.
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
    // The point lies 1.5 above the unit's own position, so a text raised at the unit's origin
    // would fail the position check.
    unit->targetPoint = MakePoint({2, 1.5f, 3}, unit->transform());
    unit->sh = 5;
    // A value that is neither 0 nor a full pause shows both a restarted and a cleared stagger.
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
    // The negative row is also a miss, yet it expects no text, so the missed text depends on the
    // damage as well as on the hit flag. The killing row deals 80 to a unit with 50 hit points and
    // must leave no effect behind.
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
        // Hit points are not clamped at zero: the killing blow leaves 50 - 80 = -30. The plain hit
        // leaves 45, and the other rows keep 50.
        EXPECT_FLOAT_EQ(unit->hp, c.damage > 0 && c.hit ? 50 - c.damage : 50);
    }
}

TEST_F(ApplyAttackTest, CriticalAgainstAnImmuneTargetShowsNothingAndTakesNothing) {
    OverlayLog overlays;
    Dummy* target = MakeUnit({0, 0, 0}, [](Dummy& u) {
        // Infinite critReduc is what makes a target immune to criticals. The multiplier then
        // becomes 0, so a critical attack carries 0 damage while its critical flag stays set.
        u.statsList[0].critReduc = std::numeric_limits<float>::infinity();
        u.statsList[0].dodge = 5;  // a miss would say so
        u.statsList[0].sh = 10;
    });
    // Starts at zero so that an attack without damage would be noticed if it paused shield
    // regeneration.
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
    // Damage equal to the hit points is already a kill: 50 - 50 leaves 0.
    tower->ApplyAttack(Hit(50));
    EXPECT_EQ(tower->destroyedCalls, 1);
    EXPECT_TRUE(overlays.entries.empty()) << "a tower pays no reward";

    // On a living unit this attack would raise the missed text and attach its effect, as the table
    // above shows. Neither happening proves that the destroyed state is checked before both.
    AttackInfo late = Miss(5);
    late.effectList = {SlowCopy()};
    tower->ApplyAttack(late);
    EXPECT_EQ(tower->destroyedCalls, 1);
    EXPECT_TRUE(overlays.entries.empty());
    EXPECT_TRUE(tower->allEffectList.empty());
}

}  // namespace
}  // namespace td::test

namespace td::test {
namespace {

// Adds a spawn manager to the combat scene, because splash finds its victims among the units
// registered there. Creep() registers what it makes; Source() does not, so the attacker can never
// be found as a victim.
class SplashTest : public CombatFixture {
  protected:
    void SetUp() override {
        CombatFixture::SetUp();
        // Comes after the base set-up, which resets the process state. Creep() reads
        // SpawnManager::instance, so the component must exist before a test places a creep.
        engine::World::CreateGameObject("SpawnManager")->AddComponent<SpawnManager>();
    }
    // A creep in play, as the spawn manager's range queries see it.
    Dummy* Creep(const glm::vec3& pos) {
        Dummy* creep = MakeUnit(pos, [](Dummy& u) { u.kind.creep = true; });
        SpawnManager::instance->AddActiveUnit(creep);
        return creep;
    }
    // Damage of 1 to 9 is well below the 50 hit points of a creep, so one roll always wounds and
    // never kills. Standing 10 away keeps the source clear of its own splash range of 2.
    Dummy* Source(bool tower) {
        return MakeUnit({0, 0, -10}, [tower](Dummy& u) {
            u.kind.tower = tower;
            u.kind.creep = !tower;
            u.statsList[0].damageMin = 1;
            u.statsList[0].damageMax = 9;
            u.statsList[0].aoeRange = 2;
        });
    }
    // Returns how many values the generator gives after `seed` before it gives `value`, which is
    // the number of draws made before `value` was taken. The result is -1 if it is not among the
    // first 100. Exact comparison works because the same seed repeats the same sequence. The
    // generator is left reseeded and advanced.
    static int DrawsSince(std::uint64_t seed, float value) {
        engine::Random::Seed(seed);
        for (int n = 0; n < 100; ++n)
            if (engine::Random::Value() == value) return n;
        return -1;
    }
};

TEST_F(SplashTest, TowerSplashRollsAnAttackForEveryOtherCreepInRange) {
    Dummy* primary = Creep({0, 0, 0});
    Dummy* near1 = Creep({1, 0, 0});
    Dummy* near2 = Creep({0, 0, -1.5f});
    Dummy* near3 = Creep({-2, 0, 0});  // 2 + its radius reaches it
    Dummy* far = Creep({3, 0, 0});
    Dummy* source = Source(true);

    engine::Random::Seed(11);
    AttackInfo attack(source, primary, true);
    // Read before the attack is applied, since ApplyAttack may lower the damage stored in it.
    const float primaryDamage = attack.damage;
    primary->ApplyAttack(attack);
    // Must be the first draw after the attack, because its place in the sequence tells how many
    // draws came before it.
    const float next = engine::Random::Value();

    EXPECT_FLOAT_EQ(primary->hp, 50 - primaryDamage) << "the carried attack, once";
    for (Dummy* near : {near1, near2, near3}) {
        EXPECT_LT(near->hp, 50);
        EXPECT_GE(near->hp, 41);
    }
    EXPECT_FLOAT_EQ(far->hp, 50);
    // One attack was rolled for the primary and one for each of the three near creeps. The creep
    // out of range costs no draws.
    EXPECT_EQ(DrawsSince(11, next), 4 * 4) << "four attacks of four draws each";
}

TEST_F(SplashTest, SplashIsRolledWithoutFurtherSplashAndOnlyForTowers) {
    Dummy* primary = Creep({0, 0, 0});
    Dummy* near = Creep({1, 0, 0});
    // It stands 2.5 from the primary and 1.5 from `near`, with a splash range of 2, so only a
    // second round of splash could reach it.
    Dummy* chained = Creep({2.5f, 0, 0});  // in range of `near`, not of the primary
    Dummy* creepSource = Source(false);
    primary->ApplyAttack(AttackInfo(creepSource, primary, true));
    EXPECT_FLOAT_EQ(near->hp, 50) << "a creep's area attack does not splash";

    primary->ApplyAttack(AttackInfo(Source(true), primary, true));
    EXPECT_LT(near->hp, 50);
    EXPECT_FLOAT_EQ(chained->hp, 50) << "splash attacks carry no splash of their own";
}

TEST_F(SplashTest, SplashStillResolvesAroundADestroyedTarget) {
    Dummy* primary = Creep({0, 0, 0});
    Dummy* near = Creep({1, 0, 0});
    // Sets the destroyed state directly without calling Destroyed, so the counter must still read
    // 0 at the end.
    primary->hp = 0;
    primary->ApplyAttack(AttackInfo(Source(true), primary, true));
    EXPECT_LT(near->hp, 50);
    EXPECT_EQ(primary->destroyedCalls, 0);
}

TEST_F(SplashTest, KillingBlowOnACreepShowsItsFirstRewardAtItsTargetPoint) {
    OverlayLog overlays;
    engine::GameObject* prototype = engine::World::CreateTemplate("Creep");
    auto* creepTemplate = prototype->AddComponent<UnitCreep>();
    creepTemplate->statsList[0].hp = 10;
    // Two different amounts show which entry is displayed: the text must be the first, 7.
    creepTemplate->rscGainOnDestroyed = {7, 2};
    UnitCreep* creep = engine::World::Instantiate(creepTemplate, glm::vec3(4, 0, 4), glm::quat(1, 0, 0, 0));
    creep->hp = 10;

    // The first 6 damage leaves 4 of 10 hit points and raises no text; the second kills and raises
    // exactly one.
    creep->ApplyAttack(AttackInfo(6.0f));
    EXPECT_TRUE(overlays.entries.empty());
    creep->ApplyAttack(AttackInfo(6.0f));
    ASSERT_EQ(overlays.entries.size(), 1u);
    EXPECT_EQ(overlays.entries[0].text, "7");
    EXPECT_EQ(overlays.entries[0].pos, glm::vec3(4, 0, 4));
}

}  // namespace
}  // namespace td::test
