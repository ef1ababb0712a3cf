/*
 * Checks the values a Stats block starts with and what VerifyBaseStats, Reset, ResetAsBaseStat and
 * Clone do to it. Each test fills a block by hand, calls a method on it where one is under test,
 * and compares the fields exactly. Where many float members are checked alike, a table of member
 * pointers lets one loop cover them. The expected lengths of cost and rscGain depend on the
 * resource types that the fixture loads. Warnings are read back from the shared engine log, so the
 * test that counts them clears it first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ProcessTest.h"
#include "combat/Stats.h"
#include "engine/log/Log.h"

namespace td {
namespace {

// The test data has two resource types.
class StatsTest : public test::ProcessTest {
  protected:
    // Expected lists such as {10, 0} hold only while this directory defines exactly two resource
    // types.
    StatsTest() : test::ProcessTest(TD_TEST_DATA_DIR "/units") {}
};

struct FloatField {
    const char* name;
    // A pointer to member is bound to no object, so a row can be applied to any block as
    // s.*member.
    float Stats::*member;
    float expected;
};

TEST_F(StatsTest, FreshBlockHasTheGameDefaults) {
    const Stats s;
    const FloatField fields[] = {
        {"buildDuration", &Stats::buildDuration, 1},
        {"sellDuration", &Stats::sellDuration, 1},
        {"expToNextUpgrade", &Stats::expToNextUpgrade, 10},
        {"hp", &Stats::hp, 5},
        {"sh", &Stats::sh, 0},
        {"shRegen", &Stats::shRegen, 0.5f},
        {"shStagger", &Stats::shStagger, 3},
        {"hpRate", &Stats::hpRate, 0},
        {"shRate", &Stats::shRate, 0},
        {"speed", &Stats::speed, 3},
        {"dodge", &Stats::dodge, 0},
        {"dmgReduc", &Stats::dmgReduc, 0},
        {"critReduc", &Stats::critReduc, 0},
        {"hit", &Stats::hit, 1},
        {"damageMin", &Stats::damageMin, 2},
        {"damageMax", &Stats::damageMax, 2},
        {"attackRange", &Stats::attackRange, 2},
        {"aoeRange", &Stats::aoeRange, 0},
        {"cooldown", &Stats::cooldown, 1},
        {"critChance", &Stats::critChance, 0},
        {"critMultiplier", &Stats::critMultiplier, 0},
        {"effectOnHitChance", &Stats::effectOnHitChance, 1},
    };
    // The name goes into the failure text because the expression s.*field.member reads the same
    // for each row.
    for (const auto& field : fields) EXPECT_EQ(s.*field.member, field.expected) << field.name;
    EXPECT_EQ(s.armorType, 0);
    EXPECT_EQ(s.damageType, 0);
    EXPECT_EQ(s.effectOnHitID, -1);
    EXPECT_FALSE(s.overrideExistingEffect);
    EXPECT_TRUE(s.cost.empty());
    EXPECT_TRUE(s.sellValue.empty());
    EXPECT_TRUE(s.rscGain.empty());
    EXPECT_TRUE(s.effectOnHitIDList.empty());
}

TEST_F(StatsTest, VerifyBaseStatsRepairsImpossibleValuesWithWarnings) {
    struct Case {
        // Each flag guards one value. The damage bounds have no flag: the third row turns all
        // three off and still gets both raised from -1 to 0.
        bool checkHP, checkCD, checkHit;
        float hp, cooldown, hit, damageMin, damageMax;
        float wantHP, wantCooldown, wantHit, wantMin, wantMax;
        // Only hp, cooldown and hit repairs are counted. In the first row 0, -1 and 0 each become
        // 1 and give three warnings, while damageMin goes from -3 to 0 without one.
        int wantWarnings;
    };
    // Zero and below is replaced, but a small positive value is not: the 0.01 row comes through
    // unchanged.
    const Case cases[] = {
        {true, true, true, 0, -1, 0, -3, 2, 1, 1, 1, 0, 2, 3},
        // Mines and support towers may have no cooldown: checkCD off leaves it alone.
        {true, false, true, 4, 0, 0.5f, 1, -1, 4, 0, 0.5f, 1, 0, 0},
        {false, false, false, -2, -1, 0, -1, -1, -2, -1, 0, 0, 0, 0},
        {true, true, true, 0.01f, 0.01f, 0.01f, 0, 0, 0.01f, 0.01f, 0.01f, 0, 0, 0},
        {true, true, false, -5, 2, -1, 3, 4, 1, 2, -1, 3, 4, 1},
    };
    for (const auto& c : cases) {
        // The log outlives a row, so without this the count would include warnings from earlier
        // rows.
        engine::Log::Clear();
        Stats s;
        s.hp = c.hp;
        s.cooldown = c.cooldown;
        s.hit = c.hit;
        s.damageMin = c.damageMin;
        s.damageMax = c.damageMax;
        // The last argument becomes the prefix of each warning, and the count below searches for
        // it.
        s.VerifyBaseStats(c.checkHP, c.checkCD, c.checkHit, "Cannon level 0");
        EXPECT_EQ(s.hp, c.wantHP);
        EXPECT_EQ(s.cooldown, c.wantCooldown);
        EXPECT_EQ(s.hit, c.wantHit);
        EXPECT_EQ(s.damageMin, c.wantMin);
        EXPECT_EQ(s.damageMax, c.wantMax);
        EXPECT_EQ(engine::Log::CountContaining("Cannon level 0: "), c.wantWarnings) << "hp " << c.hp;
    }
}

// The wording is matched here, so a changed message in VerifyBaseStats needs the same change in
// this test. All three values sit at exactly 0, the edge that still counts as too low.
TEST_F(StatsTest, VerifyBaseStatsWarningsKeepTheirText) {
    Stats s;
    s.hp = 0;
    s.cooldown = 0;
    s.hit = 0;
    s.VerifyBaseStats(true, true, true);
    EXPECT_TRUE(engine::Log::Contains("Unit hp is set as 0. Adjust it to 1 instead"));
    EXPECT_TRUE(
        engine::Log::Contains("Unit cooldown is set to equal or less than 0. Adjust it to 1 instead"));
    EXPECT_TRUE(
        engine::Log::Contains("Unit/Item hit chance is set to equal or less than 0. Adjust it to 1 instead"));
}

TEST_F(StatsTest, VerifyBaseStatsMatchesResourceListsButNotSellValue) {
    Stats s;
    s.cost = {10};
    s.rscGain = {1, 2, 3};
    s.sellValue = {7};
    // The lists are sized even with the cooldown and hit checks off: cost is padded from one entry
    // to two with 0, and rscGain is cut from three to two.
    s.VerifyBaseStats(true, false, false);
    EXPECT_EQ(s.cost, (std::vector<float>{10, 0}));
    EXPECT_EQ(s.rscGain, (std::vector<float>{1, 2}));
    EXPECT_EQ(s.sellValue, (std::vector<float>{7}));
}

TEST_F(StatsTest, ResetMakesTheCombinedValuesNeutralAndKeepsTheRest) {
    for (bool isMultiplier : {false, true}) {
        // Neutral means no effect when combined: 0 for values that are added, 1 for values that
        // are multiplied.
        const float v = isMultiplier ? 1.0f : 0.0f;
        Stats s;
        s.armorType = 2;
        s.damageType = 3;
        s.expToNextUpgrade = 42;
        s.sellValue = {5, 5};
        s.effectOnHitID = 9;
        s.overrideExistingEffect = true;
        s.effectOnHitIDList = {4, 5};
        // One list is too long and the other too short, so a Reset that only overwrote the
        // existing entries would fail.
        s.cost = {30, 40, 50};
        s.rscGain = {1};
        s.Reset(isMultiplier);

        // These are the rows of the defaults table without expToNextUpgrade, which Reset leaves
        // alone. A new float member is not covered until it gets a row.
        const FloatField neutral[] = {
            {"buildDuration", &Stats::buildDuration, v},
            {"sellDuration", &Stats::sellDuration, v},
            {"hp", &Stats::hp, v},
            {"sh", &Stats::sh, v},
            {"shRegen", &Stats::shRegen, v},
            {"shStagger", &Stats::shStagger, v},
            {"hpRate", &Stats::hpRate, v},
            {"shRate", &Stats::shRate, v},
            {"speed", &Stats::speed, v},
            {"dodge", &Stats::dodge, v},
            {"dmgReduc", &Stats::dmgReduc, v},
            {"critReduc", &Stats::critReduc, v},
            {"hit", &Stats::hit, v},
            {"damageMin", &Stats::damageMin, v},
            {"damageMax", &Stats::damageMax, v},
            {"attackRange", &Stats::attackRange, v},
            {"aoeRange", &Stats::aoeRange, v},
            {"cooldown", &Stats::cooldown, v},
            {"critChance", &Stats::critChance, v},
            {"critMultiplier", &Stats::critMultiplier, v},
            {"effectOnHitChance", &Stats::effectOnHitChance, v},
        };
        for (const auto& field : neutral) EXPECT_EQ(s.*field.member, field.expected) << field.name;
        // The old lists are dropped, then filled with one neutral entry per resource type.
        EXPECT_EQ(s.cost, (std::vector<float>{v, v}));
        EXPECT_EQ(s.rscGain, (std::vector<float>{v, v}));

        // All of these were set to non-default values above, so a Reset that restored the defaults
        // would fail here.
        EXPECT_EQ(s.armorType, 2);
        EXPECT_EQ(s.damageType, 3);
        EXPECT_EQ(s.expToNextUpgrade, 42);
        EXPECT_EQ(s.sellValue, (std::vector<float>{5, 5}));
        EXPECT_EQ(s.effectOnHitID, 9);
        EXPECT_TRUE(s.overrideExistingEffect);
        EXPECT_EQ(s.effectOnHitIDList, (std::vector<int>{4, 5}));
    }
}

TEST_F(StatsTest, ResetAsBaseStatSetsTheCoreValuesToOne) {
    Stats s;
    // Both are 0 in a new block, so they are changed first; otherwise the zero checks below would
    // prove nothing.
    s.sh = 7;
    s.aoeRange = 3;
    s.ResetAsBaseStat();
    EXPECT_EQ(s.hp, 1);
    EXPECT_EQ(s.speed, 1);
    EXPECT_EQ(s.hit, 1);
    EXPECT_EQ(s.damageMin, 1);
    EXPECT_EQ(s.damageMax, 1);
    EXPECT_EQ(s.attackRange, 1);
    EXPECT_EQ(s.cooldown, 1);
    EXPECT_EQ(s.sh, 0);
    EXPECT_EQ(s.aoeRange, 0);
    EXPECT_EQ(s.critMultiplier, 0);
    EXPECT_EQ(s.cost, (std::vector<float>{0, 0}));
}

TEST_F(StatsTest, CloneIsADeepCopy) {
    Stats s;
    s.cost = {1, 2};
    s.effectOnHitIDList = {3};
    Stats copy = s.Clone();
    // One list is overwritten in place and the other is grown; if either change showed in s, the
    // two blocks would share storage.
    copy.cost[0] = 99;
    copy.effectOnHitIDList.push_back(4);
    EXPECT_EQ(s.cost, (std::vector<float>{1, 2}));
    EXPECT_EQ(s.effectOnHitIDList, (std::vector<int>{3}));
}

}  // namespace
}  // namespace td
