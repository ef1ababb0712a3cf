/*
 * Checks how an attack is rolled when it is constructed: the order and number of random draws, the
 * damage arithmetic, hit against dodge, splash range and the effects it carries. The order tests
 * look ahead at the generator's values for a seed, place each chance exactly on or just above its
 * draw, and rewind before building the attack. Reading one more value afterwards proves that
 * exactly the expected number of draws was used. Other tests use fixed damage or certain chances,
 * so their results do not depend on the seed.
 */
#include <cmath>
#include <limits>

#include "combat/CombatFixture.h"
#include "engine/math/Math.h"

namespace td::test {
namespace {

using AttackInfoTest = CombatFixture;

// The next five values of the shared generator from `seed`, without disturbing a later reseed.
struct Draws {
    // Listed in the order an attack uses them. `after` is the fifth value, which the generator
    // must give next if the attack made exactly four draws.
    float effect, critical, damage01, hit, after;
};
Draws PeekDraws(std::uint64_t seed) {
    engine::Random::Seed(seed);
    Draws d{};
    d.effect = engine::Random::Value();
    d.critical = engine::Random::Value();
    d.damage01 = engine::Random::Value();
    d.hit = engine::Random::Value();
    d.after = engine::Random::Value();
    // Rewinds the sequence, so a caller that makes no draws in between can build its attack
    // without seeding again.
    engine::Random::Seed(seed);
    return d;
}

// A roll succeeds only if the draw is strictly below the chance. A chance equal to the draw
// therefore fails, and the next larger float is the smallest chance that succeeds.
float Above(float value) {
    return std::nextafter(value, 2.0f);
}

// Each chance sits exactly on the draw meant for it, just above or at it, so any other order of
// the draws (or an extra or missing draw) flips a flag or changes the damage.
TEST_F(AttackInfoTest, DrawsEffectThenCriticalThenDamageThenHit) {
    for (std::uint64_t seed : {1u, 7u, 42u, 2024u, 99991u}) {
        // The two patterns are mirror images, so each of the three flags is seen both set and
        // clear for every seed.
        for (bool firstPattern : {true, false}) {
            SCOPED_TRACE("seed " + std::to_string(seed) +
                         (firstPattern ? " effect, no crit, hit" : " crit only"));
            const Draws d = PeekDraws(seed);
            Dummy* target = MakeUnit({0, 0, 0});
            Dummy* source = MakeUnit({1, 0, 0}, [&](Dummy& u) {
                Stats& s = u.statsList[0];
                s.damageMin = 0;
                s.damageMax = 100;
                s.effectOnHitIDList = {1};
                s.effectOnHitChance = firstPattern ? Above(d.effect) : d.effect;
                s.critChance = firstPattern ? d.critical : Above(d.critical);
                s.critMultiplier = 2;
                s.hit = firstPattern ? Above(d.hit) : d.hit;
            });
            // Seeded again after the units are made, so that nothing done while creating them can
            // shift the draws.
            engine::Random::Seed(seed);

            const AttackInfo attack(source, target, false);

            EXPECT_EQ(attack.UseEffect(), firstPattern);
            EXPECT_EQ(attack.critical, !firstPattern);
            EXPECT_EQ(attack.hit, firstPattern);
            // With a range of 0 to 100 the rolled damage is the draw times 100, rounded. A draw of
            // 0.374 gives 37, and the critical pattern doubles that to 74.
            const float rolled = static_cast<float>(engine::RoundHalfEven(100.0f * d.damage01));
            EXPECT_FLOAT_EQ(attack.damage, rolled * (firstPattern ? 1.0f : 2.0f));
            EXPECT_EQ(engine::Random::Value(), d.after) << "an attack makes exactly four draws";
        }
    }
}

TEST_F(AttackInfoTest, AbilityAttackRollsInTheSameOrderWithoutASource) {
    // Has no base class: the constructor takes any type with the members it reads. GetEffectOnHit
    // counts its calls so the test can show that the list is fetched once per attack.
    struct FakeAbility {
        Stats stats;
        float critChance = 0, hitChance = 1, effectChance = 0;
        int effectCalls = 0;
        float GetDamageMin() const { return 0; }
        float GetDamageMax() const { return 100; }
        float GetAOERange() const { return 3; }
        float GetCrit() const { return critChance; }
        float GetCritMultiplier() const { return 3; }
        float GetHit() const { return hitChance; }
        float GetEffectOnHitChance() const { return effectChance; }
        std::vector<Effect> GetEffectOnHit() {
            ++effectCalls;
            return {Effect{}};
        }
    };
    const Draws d = PeekDraws(5);
    Dummy* target = MakeUnit({0, 0, 0}, [](Dummy& u) { u.statsList[0].armorType = 1; });
    FakeAbility ability;
    ability.stats.damageType = 1;  // 1.5 x against Light armour
    ability.effectChance = Above(d.effect);
    ability.critChance = Above(d.critical);
    // Equal to the draw, so the attack misses while its effect and critical rolls succeed.
    ability.hitChance = d.hit;

    const AttackInfo attack(ability, target, true);

    // An ability attack has no source unit, but it still keeps its target.
    EXPECT_FALSE(attack.srcUnit.IsAssigned());
    EXPECT_EQ(attack.tgtUnit.get(), target);
    EXPECT_FLOAT_EQ(attack.aoeRange, 3);
    EXPECT_EQ(ability.effectCalls, 1);
    EXPECT_TRUE(attack.UseEffect());
    EXPECT_TRUE(attack.critical);
    EXPECT_FALSE(attack.hit);
    // The damage of a missed attack is still worked out in full; only the hit flag marks the miss.
    // A draw of 0.5 would give 50 * 3 * 1.5 = 225.
    EXPECT_FLOAT_EQ(attack.damage, engine::RoundHalfEven(100.0f * d.damage01) * 3.0f * 1.5f);
    EXPECT_EQ(engine::Random::Value(), d.after);
}

TEST_F(AttackInfoTest, DamageAfterRoundingCriticalTableAndReduction) {
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        float damageMin, damageMax, critChance, critMultiplier;
        int armorType, damageType;
        float dmgReduc, critReduc;
        float expected;
    };
    // Equal minimum and maximum damage fix the roll. In the first row 10 * 1.5 from the table * (1
    // - 0.2) gives 12. Halves round to the even neighbour, so 2.5 and 4.5 go down while 3.5 goes
    // up. A reduction of 3 is treated as 1, since otherwise the damage would turn negative. Only
    // an infinite critReduc cancels a critical; 1e30 leaves 7 * 2 = 14.
    const Case cases[] = {
        {"table 1.5 and reduction 0.2", 10, 10, 0, 0, 1, 1, 0.2f, 0, 12},
        {"2.5 rounds down to even", 2.5f, 2.5f, 0, 0, 0, 0, 0, 0, 2},
        {"3.5 rounds up to even", 3.5f, 3.5f, 0, 0, 0, 0, 0, 0, 4},
        {"4.5 rounds down to even", 4.5f, 4.5f, 0, 0, 0, 0, 0, 0, 4},
        {"2.6 rounds to 3", 2.6f, 2.6f, 0, 0, 0, 0, 0, 0, 3},
        {"certain critical doubles", 7, 7, 1, 2, 0, 0, 0, 0, 14},
        {"critical against immune target is 0", 7, 7, 1, 2, 0, 0, 0, inf, 0},
        {"no critical against immune target is plain", 7, 7, 0, 2, 0, 0, 0, inf, 7},
        {"large critReduc is not immunity", 7, 7, 1, 2, 0, 0, 0, 1e30f, 14},
        {"full reduction", 9, 9, 0, 0, 0, 0, 1, 0, 0},
        {"reduction above 1 is clamped", 9, 9, 0, 0, 0, 0, 3, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Dummy* target = MakeUnit({0, 0, 0}, [&](Dummy& u) {
            u.statsList[0].armorType = c.armorType;
            u.statsList[0].dmgReduc = c.dmgReduc;
            u.statsList[0].critReduc = c.critReduc;
        });
        Dummy* source = MakeUnit({1, 0, 0}, [&](Dummy& u) {
            Stats& s = u.statsList[0];
            s.damageMin = c.damageMin;
            s.damageMax = c.damageMax;
            s.critChance = c.critChance;
            s.critMultiplier = c.critMultiplier;
            s.damageType = c.damageType;
        });
        const AttackInfo attack(source, target, false);
        EXPECT_FLOAT_EQ(attack.damage, c.expected);
        // Immunity sets the stored multiplier to 0 even when no critical was rolled. The plain
        // damage of 7 survives because the multiplier is applied only to criticals.
        EXPECT_FLOAT_EQ(attack.critMultiplier, c.critReduc == inf ? 0 : c.critMultiplier);
    }
}

TEST_F(AttackInfoTest, DamageRollCoversTheWholeRangeWithBothEnds) {
    Dummy* target = MakeUnit({0, 0, 0});
    Dummy* source = MakeUnit({1, 0, 0}, [](Dummy& u) {
        u.statsList[0].damageMin = 1;
        u.statsList[0].damageMax = 3;
    });
    int seen[5] = {};
    for (int i = 0; i < 400; ++i) {
        const float damage = AttackInfo(source, target, false).damage;
        // These bounds must stop the test before the damage is used as an index into `seen`.
        ASSERT_GE(damage, 1);
        ASSERT_LE(damage, 3);
        ++seen[static_cast<int>(damage)];
    }
    EXPECT_GT(seen[1], 0);
    EXPECT_GT(seen[2], 0);
    EXPECT_GT(seen[3], 0);
}

TEST_F(AttackInfoTest, HitChanceAgainstDodge) {
    struct Case {
        float hit, dodge;
        int expectedHits;  // of 200
    };
    // The rows fit a chance of hit minus dodge: 0.9 - 0.9 is 0 and never hits, 0.5 - 0.8 is
    // negative and never hits, and 2 - 0.5 is above 1 and always hits. Multiplying by (1 - dodge)
    // instead would let some attacks through in the first two rows.
    const Case cases[] = {{0.9f, 0.9f, 0}, {0.5f, 0.8f, 0}, {1, 0, 200}, {2, 0.5f, 200}};
    for (const Case& c : cases) {
        SCOPED_TRACE("hit " + std::to_string(c.hit) + " dodge " + std::to_string(c.dodge));
        Dummy* target = MakeUnit({0, 0, 0}, [&](Dummy& u) { u.statsList[0].dodge = c.dodge; });
        Dummy* source = MakeUnit({1, 0, 0}, [&](Dummy& u) { u.statsList[0].hit = c.hit; });
        int hits = 0;
        for (int i = 0; i < 200; ++i) hits += AttackInfo(source, target, false).hit ? 1 : 0;
        EXPECT_EQ(hits, c.expectedHits);
    }
}

// The last constructor argument decides whether the source's range is carried at all; a range of 0
// means no splash.
TEST_F(AttackInfoTest, SplashRangeOnlyWhenAsked) {
    Dummy* target = MakeUnit({0, 0, 0});
    Dummy* source = MakeUnit({1, 0, 0}, [](Dummy& u) { u.statsList[0].aoeRange = 2.5f; });
    EXPECT_FLOAT_EQ(AttackInfo(source, target, true).aoeRange, 2.5f);
    EXPECT_FLOAT_EQ(AttackInfo(source, target, false).aoeRange, 0);
}

TEST_F(AttackInfoTest, CarriesStampedEffectCopiesWhenTheEffectRollSucceeds) {
    Dummy* target = MakeUnit({0, 0, 0});
    Dummy* source = MakeUnit({1, 0, 0}, [](Dummy& u) {
        u.kind.tower = true;
        u.prefabID = 8;
        u.statsList[0].effectOnHitIDList = {1, 2};
    });
    const AttackInfo attack(source, target, false);
    ASSERT_EQ(attack.effectList.size(), 2u);
    // The copies keep the order of the source's ID list and carry the source's kind and prefabID,
    // so a receiver can tell who applied them.
    EXPECT_EQ(attack.effectList[0].prefabID, 1);
    EXPECT_EQ(attack.effectList[1].prefabID, 2);
    EXPECT_EQ(attack.effectList[0].srcType, _SrcType::Tower);
    EXPECT_EQ(attack.effectList[0].srcPrefabID, 8);

    // The chance is read from the source when an attack is built, so changing it affects the next
    // attack. A chance of 0 fails even on a draw of 0, because the comparison is strict.
    source->statsList[0].effectOnHitChance = 0;
    EXPECT_FALSE(AttackInfo(source, target, false).UseEffect());
}

TEST_F(AttackInfoTest, FixedDamageAlwaysHitsWithoutSourceOrDraws) {
    engine::Random::Seed(3);
    // The value that follows the seed is noted, then the generator is rewound. Getting the same
    // value after the attack proves that building it made no draw.
    const float first = engine::Random::Value();
    engine::Random::Seed(3);
    const AttackInfo attack(17.0f);
    EXPECT_FLOAT_EQ(attack.damage, 17);
    EXPECT_TRUE(attack.hit);
    EXPECT_FALSE(attack.critical);
    EXPECT_FALSE(attack.srcUnit.IsAssigned());
    EXPECT_FLOAT_EQ(attack.aoeRange, 0);
    EXPECT_FALSE(attack.UseEffect());
    EXPECT_EQ(engine::Random::Value(), first);
}

}  // namespace
}  // namespace td::test
