/*
 * Checks how waves are generated from per-wave attributes and weighted creep items. The first
 * cases test the parts alone: GenAttribute's line with its limits and deviation, and the weighted
 * draw. Later ones call Generate with a wave index from 0 and inspect the Wave it returns, with
 * its sub-waves, paths, overrides and rewards; they load EndlessLevel first because the start
 * paths come from the level. The last cases use the level's own SpawnManager, up to a full endless
 * run. Seeding engine::Random fixes the outcome, and unseeded random cases check ranges or
 * frequencies instead.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "ProcessTest.h"
#include "core/GameControl.h"
#include "core/Vorn.h"
#include "engine/Engine.h"
#include "engine/log/Log.h"
#include "engine/random/Random.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "navigation/Path.h"
#include "units/CreepDB.h"
#include "units/UnitCreep.h"
#include "waves/GenAttribute.h"
#include "waves/GenItem.h"
#include "waves/SpawnGenerator.h"
#include "waves/SpawnManager.h"

namespace td::test {
namespace {

// The value is start + increment * wave, brought within the limits: Att(4, 1, 0, -1, 6) at wave 4
// gives 8, cut to 6. A limitMax of -1 sets no limit, and the deviation is a fraction of the value,
// 0.1 meaning 10 % either way.
GenAttribute Att(float start, float increment, float deviation = 0, float limitMin = -1,
                 float limitMax = -1) {
    GenAttribute a;
    a.startValue = start;
    a.incrementRate = increment;
    a.deviation = deviation;
    a.limitMin = limitMin;
    a.limitMax = limitMax;
    return a;
}

// tests/data/waves: EndlessLevel has three start entries, North twice (it forks) and South once;
// two resource types; creeps Walker 0, Runner 1, Brute 2.
class GeneratorTest : public ProcessTest {
  protected:
    GeneratorTest() : ProcessTest(TD_TEST_DATA_DIR "/waves") {}

    // The level's paths and managers exist; nothing has started yet.
    static void LoadLevel() {
        // ASSERT_TRUE returns from the function it stands in, so this helper has to be void.
        ASSERT_TRUE(engine::SceneManager::LoadScene("EndlessLevel")) << engine::SceneManager::LastError();
        ASSERT_EQ(Path::GetAllStartingPath().size(), 3u);
    }
    static Path* PathNamed(const char* name) { return engine::World::Find(name)->GetComponent<Path>(); }

    static GenItem Item(int prefabID, float odds) {
        GenItem item(CreepDB::GetPrefab(prefabID));
        item.attOdds = Att(odds, 0);
        return item;
    }
    // A generator whose waves hold `total` creeps in `subWaves` sub-waves of the given items.
    static SpawnGenerator Generator(float total, float subWaves, std::vector<GenItem> items) {
        SpawnGenerator g;
        g.attTotalUnitCount = Att(total, 0);
        g.attSubWaveCount = Att(subWaves, 0);
        g.genItemList = std::move(items);
        return g;
    }
    // Adds up the whole shares of the sub-waves, which need not come to the total asked for: 10 in
    // three similar sub-waves makes 3 each, 9 in all.
    static int TotalCount(const Wave& wave) {
        int total = 0;
        for (const SubWave& s : wave.subWaveList) total += s.spawnCount;
        return total;
    }
};

// The whole value rounds halves to the even neighbour: 2.5 gives 2, 3.5 gives 4. With the limits
// 12 and 14, wave 0 is lifted from 10 to 12 and wave 10 cut from 30 to 14. GenAttribute(true)
// yields 0 in both forms.
TEST_F(GeneratorTest, AttributeValuesFollowTheLineAndItsLimits) {
    struct Case {
        GenAttribute att;
        int wave;
        float value;
        int whole;
    };
    const Case cases[] = {
        {Att(10, 2), 0, 10, 10},
        {Att(10, 2), 10, 30, 30},
        {Att(10, 2, 0, -1, 20), 10, 20, 20},
        {Att(10, 2, 0, 15), 0, 15, 15},
        {Att(10, 2, 0, 12, 14), 0, 12, 12},
        {Att(10, 2, 0, 12, 14), 10, 14, 14},
        {Att(2.5f, 0), 7, 2.5f, 2},
        {Att(3.5f, 0), 7, 3.5f, 4},
        {Att(0.5f, 1), 2, 2.5f, 2},
        {GenAttribute(true), 10, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(c.att.GetValue(c.wave), c.value) << c.att.startValue << " at " << c.wave;
        EXPECT_EQ(c.att.GetValueInt(c.wave), c.whole) << c.att.startValue << " at " << c.wave;
    }
}

TEST_F(GeneratorTest, DeviationSpreadsTheValueBothWays) {
    const GenAttribute att = Att(100, 10, 0.1f);
    float low = 1e9f, high = -1e9f, sum = 0;
    const int draws = 4000;
    for (int i = 0; i < draws; ++i) {
        const float v = att.GetValue(2);  // 120 +- 10 %
        low = std::min(low, v);
        high = std::max(high, v);
        sum += v;
    }
    EXPECT_GE(low, 108);
    EXPECT_LE(high, 132);
    EXPECT_LT(low, 109) << "the spread reaches down";
    EXPECT_GT(high, 131) << "and up";
    EXPECT_NEAR(sum / draws, 120, 0.5);
}

// The result is the index of the drawn weight, its chance being weight over sum: {3, 0, 1} gives
// 3/4, 0 and 1/4. With no weight above 0 there is nothing to draw and the result is -1, which a
// caller has to test before using it as an index.
TEST_F(GeneratorTest, WeightedDrawFollowsTheOdds) {
    EXPECT_EQ(SpawnGenerator::ChooseOption({}), -1);
    EXPECT_EQ(SpawnGenerator::ChooseOption({0, 0}), -1);
    std::vector<int> counts(3, 0);
    const int draws = 40000;
    for (int i = 0; i < draws; ++i) counts[SpawnGenerator::ChooseOption({3, 0, 1})] += 1;
    EXPECT_NEAR(counts[0] / double(draws), 0.75, 0.01);
    EXPECT_EQ(counts[1], 0) << "a weight of 0 is never drawn";
    EXPECT_NEAR(counts[2] / double(draws), 0.25, 0.01);
}

// Each generator lacks a usable item for another reason: no items at all, a minWave of 5 when wave
// 2 is asked for, an item switched off, and a creep id the DB does not hold. The last one logs two
// warnings in one call, so it has two rows.
TEST_F(GeneratorTest, WithoutUsableItemsTheWaveKeepsItsDefaultContent) {
    LoadLevel();
    SpawnGenerator none;
    GenItem later = Item(0, 1);
    later.minWave = 5;
    SpawnGenerator early = Generator(5, 1, {later});
    GenItem off = Item(0, 1);
    off.enabled = false;
    SpawnGenerator disabled = Generator(5, 1, {off});
    GenItem unknown;
    unknown.unitPrefabID = 42;
    SpawnGenerator missing = Generator(5, 1, {unknown});
    struct Case {
        SpawnGenerator* generator;
        std::string warning;
    };
    const Case cases[] = {
        {&none, "WAVES: Error generating wave-2, there's no unit information"},
        {&early, "WAVES: Error generating wave-2, no unit is eligible"},
        {&disabled, "WAVES: Error generating wave-2, no unit is eligible"},
        {&missing, "WAVES: generation item 0 names creep 42, which DB/CreepDB does not hold"},
        {&missing, "WAVES: Error generating wave-2, no unit is eligible"},
    };
    for (const Case& c : cases) {
        // Otherwise a warning left by an earlier row could satisfy this one, as three rows expect
        // the same text.
        engine::Log::Clear();
        const Wave wave = c.generator->Generate(2);
        EXPECT_TRUE(engine::Log::Contains(c.warning)) << c.warning;
        EXPECT_EQ(wave.waveIdx, 2);
        ASSERT_EQ(wave.subWaveList.size(), 1u);
        EXPECT_FALSE(wave.subWaveList[0].prefab) << "a sub-wave that releases nothing";
        EXPECT_FLOAT_EQ(wave.timeToNextWave, 5);
    }
}

// The total is raised to at least 1 and then caps the sub-waves: -3 creeps in 4 becomes 1 in 1,
// and 2 in 5 becomes 2 sub-waves. With limitSubWaveCountToPath the three start entries cap them as
// well, so 20 in 5 gives 3. A sub-wave count of 0 stays 0 and the wave holds no creeps.
TEST_F(GeneratorTest, SubWaveCountIsLimitedByTotalAndStartPaths) {
    LoadLevel();
    struct Case {
        float total, subWaves;
        bool limitToPath;
        std::size_t expectedSubWaves;
        int expectedTotal;  // one sub-wave takes the whole total
    };
    const Case cases[] = {
        {0, 1, true, 1, 1},   // at least one creep
        {-3, 4, true, 1, 1},  // and never more sub-waves than creeps
        {20, 5, true, 3, -1}, {20, 5, false, 5, -1}, {2, 5, false, 2, -1},
        {9, 1, true, 1, 9},   {9, 0, true, 0, 0},
    };
    for (const Case& c : cases) {
        SpawnGenerator g = Generator(c.total, c.subWaves, {Item(0, 1)});
        g.limitSubWaveCountToPath = c.limitToPath;
        const Wave wave = g.Generate(0);
        EXPECT_EQ(wave.subWaveList.size(), c.expectedSubWaves) << c.total << " in " << c.subWaves;
        // -1 marks the rows where rounding to whole shares may move the sum.
        if (c.expectedTotal >= 0) {
            EXPECT_EQ(TotalCount(wave), c.expectedTotal) << c.total << " in " << c.subWaves;
        }
    }
}

// Each sub-wave gets total * its odds / sum of the drawn odds: types 0 and 1 give 8 * 3/4 = 6 and
// 8 * 1/4 = 2, while the same type twice gives 4 and 4 whatever its odds. The rarest pairing, 1
// with 1, has a chance of 1/16, so 200 waves are enough to see it.
TEST_F(GeneratorTest, CreepsAreSharedOutInProportionToTheDrawnOdds) {
    LoadLevel();
    SpawnGenerator g = Generator(8, 2, {Item(0, 3), Item(1, 1)});
    std::map<std::pair<int, int>, std::pair<int, int>> seen;  // drawn types -> counts
    for (int i = 0; i < 200; ++i) {
        const Wave wave = g.Generate(0);
        ASSERT_EQ(wave.subWaveList.size(), 2u);
        const int a = wave.subWaveList[0].prefab->prefabID, b = wave.subWaveList[1].prefab->prefabID;
        seen[{a, b}] = {wave.subWaveList[0].spawnCount, wave.subWaveList[1].spawnCount};
    }
    // Checked before the lookups, because operator[] would add a missing pairing with counts of 0.
    ASSERT_EQ(seen.size(), 4u) << "every pairing drawn";
    EXPECT_EQ(seen[std::make_pair(0, 1)], std::make_pair(6, 2));
    EXPECT_EQ(seen[std::make_pair(1, 0)], std::make_pair(2, 6));
    EXPECT_EQ(seen[std::make_pair(0, 0)], std::make_pair(4, 4));
    EXPECT_EQ(seen[std::make_pair(1, 1)], std::make_pair(4, 4));
}

TEST_F(GeneratorTest, SimilarSubWavesCopyTheFirstButTakeTheirOwnPath) {
    LoadLevel();
    GenItem walker = Item(0, 1);
    // The wide deviation makes separately drawn values almost sure to differ, so equal HP and
    // gains below show that the sub-waves were copied.
    walker.attHP = Att(10, 0, 0.5f);
    walker.attRscGain = {Att(2, 0, 0.5f), GenAttribute(true)};
    SpawnGenerator g = Generator(10, 3, {walker, Item(1, 1)});
    g.similarSubWave = true;
    g.useAllPath = true;
    const std::vector<Path*> paths = Path::GetAllStartingPath();
    for (int i = 0; i < 20; ++i) {
        const Wave wave = g.Generate(4);
        ASSERT_EQ(wave.subWaveList.size(), 3u);
        const SubWave& first = wave.subWaveList[0];
        EXPECT_EQ(first.delay, 0);
        for (const SubWave& s : wave.subWaveList) {
            EXPECT_EQ(s.spawnCount, 3) << "10 / 3, whole";
            EXPECT_EQ(s.prefab, first.prefab);
            EXPECT_EQ(s.delay, first.delay);
            EXPECT_EQ(s.spacing, first.spacing);
            EXPECT_EQ(s.HP, first.HP);
            EXPECT_EQ(s.rscGain, first.rscGain);
        }
        // With every path in use they are taken in turn from a random start (North is two entries,
        // so the start itself cannot be told from the first path).
        bool inTurn = false;
        for (std::size_t start = 0; start < 3; ++start) {
            bool all = true;
            for (std::size_t k = 0; k < 3; ++k)
                all &= wave.subWaveList[k].path.get() == paths[(start + k) % 3];
            inTurn |= all;
        }
        EXPECT_TRUE(inTurn);
    }
}

TEST_F(GeneratorTest, UsedPathsBecomeLessLikely) {
    LoadLevel();
    SpawnGenerator g = Generator(4, 2, {Item(0, 1)});
    // Both North entries hold this same Path, so drawing one and then the other counts as a
    // repeat; that is why the repeat chance below has 1.25, the used entry's 0.25 plus the unused
    // one's 1.
    Path* north = PathNamed("North");
    int repeats = 0, northFirst = 0;
    const int waves = 4000;
    for (int i = 0; i < waves; ++i) {
        const Wave wave = g.Generate(0);
        northFirst += wave.subWaveList[0].path.get() == north;
        repeats += wave.subWaveList[0].path == wave.subWaveList[1].path;
    }
    // North is two of the three entries. After a draw the used entry weighs 0.25 against 1 and 1:
    // a repeat has the chance 2/3 * 1.25/2.25 + 1/3 * 0.25/2.25 = 0.407 (0.556 without the rule).
    EXPECT_NEAR(northFirst / double(waves), 2.0 / 3.0, 0.03);
    EXPECT_NEAR(repeats / double(waves), 0.407, 0.03);
}

// minWave and maxWave are compared with the wave index and both are included: the window from 2 to
// 3 is open at 2 and 3 and closed at 4. The waves are picked at those edges and far out at 100,
// where the late item, which sets no maxWave, must still appear.
TEST_F(GeneratorTest, TypesAppearOnlyWithinTheirWaves) {
    LoadLevel();
    GenItem late = Item(1, 1);
    late.minWave = 5;
    GenItem window = Item(2, 1);
    window.minWave = 2;
    window.maxWave = 3;
    GenItem unbounded = Item(0, 1);
    unbounded.maxWave = 0;  // below 1: no upper limit
    SpawnGenerator g = Generator(1, 1, {late, window, unbounded});
    std::map<int, std::vector<int>> typesAt;
    for (int w : {0, 2, 3, 4, 5, 100}) {
        std::vector<int> found(3, 0);
        for (int i = 0; i < 300; ++i) found[g.Generate(w).subWaveList[0].prefab->prefabID] += 1;
        typesAt[w] = found;
    }
    EXPECT_EQ(typesAt[0][1] + typesAt[0][2], 0);
    EXPECT_GT(typesAt[2][2], 0);
    EXPECT_GT(typesAt[3][2], 0);
    EXPECT_EQ(typesAt[4][1] + typesAt[4][2], 0);
    EXPECT_GT(typesAt[5][1], 0);
    EXPECT_EQ(typesAt[100][2], 0);
    EXPECT_GT(typesAt[100][0], 0) << "maxWave 0 never ends";
    EXPECT_GT(typesAt[100][1], 0);
}

// At wave 4 each value is start + 4 * increment: HP 10 + 20 = 30, SH 1 + 4 = 5, interval 0.5 + 1 =
// 1.5. Speed would be 8 and is cut to its limit of 6; the second creep reward of -5 becomes 0.
TEST_F(GeneratorTest, OverridesAndRewardsComeFromTheAttributes) {
    LoadLevel();
    GenItem walker = Item(0, 1);
    walker.attHP = Att(10, 5);
    walker.attSH = Att(1, 1);
    walker.attSpeed = Att(4, 1, 0, -1, 6);
    walker.attInterval = Att(0.5f, 0.25f);
    walker.attRscGain = {Att(1, 0.5f), Att(-5, 0)};  // the second pays nothing rather than taking
    SpawnGenerator g = Generator(3, 1, {walker});
    g.attLifeGainOnCleared = Att(1, 0);
    g.attRscGainOnCleared = {Att(10, 2)};  // the Gem entry is padded as disabled
    g.attPerkRscGainOnCleared = Att(2, 1);
    g.attAbilityRscGainOnCleared = Att(5, 0);

    const Wave wave = g.Generate(4);
    EXPECT_EQ(wave.lifeGainOnCleared, 1);
    EXPECT_EQ(wave.rscGainOnCleared, (std::vector<float>{18, 0}));
    EXPECT_EQ(wave.perkRscGainOnCleared, 6);
    EXPECT_EQ(wave.abilityRscGainOnCleared, 5);
    ASSERT_EQ(wave.subWaveList.size(), 1u);
    const SubWave& s = wave.subWaveList[0];
    EXPECT_FLOAT_EQ(s.HP, 30);
    EXPECT_FLOAT_EQ(s.SH, 5);
    EXPECT_FLOAT_EQ(s.speed, 6);
    EXPECT_FLOAT_EQ(s.spacing, 1.5f);
    EXPECT_TRUE(s.overrideRscGain);
    EXPECT_EQ(s.rscGain, (std::vector<int>{3, 0}));

    GenItem plain = Item(0, 1);
    plain.enableHPOverride = plain.enableSHOverride = plain.enableSpeedOverride = plain.enableRscOverride =
        false;
    SpawnGenerator p = Generator(3, 1, {plain});
    const Wave plainWave = p.Generate(4);
    const SubWave& q = plainWave.subWaveList[0];
    EXPECT_EQ(q.HP, -1);
    EXPECT_EQ(q.SH, -1);
    EXPECT_EQ(q.speed, -1);
    EXPECT_FALSE(q.overrideRscGain);
    EXPECT_TRUE(q.rscGain.empty());
}

// The level's own generator, seeded: the signature of its first waves.
std::vector<std::string> Signature(SpawnGenerator& g, std::uint64_t seed, int waves) {
    // Seeding before wave 0 and generating in order matters, as each draw moves the random stream
    // on.
    engine::Random::Seed(seed);
    std::vector<std::string> out;
    for (int w = 0; w < waves; ++w) {
        const Wave wave = g.Generate(w);
        std::string line = std::to_string(w) + ":";
        for (const SubWave& s : wave.subWaveList)
            line += " " + std::to_string(s.prefab ? s.prefab->prefabID : -1) + "x" +
                    std::to_string(s.spawnCount) + "@" + (s.path ? s.path->gameObject()->name : "?") + " hp" +
                    std::to_string(s.HP) + " d" + std::to_string(s.delay);
        out.push_back(line);
    }
    return out;
}

// The second run uses the same generator object, so equality also shows that generating leaves
// nothing behind in it that changes later waves.
TEST_F(GeneratorTest, SameSeedSameWaves) {
    LoadLevel();
    SpawnGenerator& g = SpawnManager::instance->generator;
    const std::vector<std::string> first = Signature(g, 42, 30);
    EXPECT_EQ(Signature(g, 42, 30), first);
    EXPECT_NE(Signature(g, 43, 30), first);
}

TEST_F(GeneratorTest, WavesGrowWithinTheirLimits) {
    LoadLevel();
    SpawnGenerator& g = SpawnManager::instance->generator;
    g.attSubWaveCount = Att(1, 0);  // one sub-wave holds the whole wave
    engine::Random::Seed(7);
    for (int w = 0; w < 60; w += 3) {
        const Wave wave = g.Generate(w);
        ASSERT_EQ(wave.subWaveList.size(), 1u);
        const SubWave& s = wave.subWaveList[0];
        const float line = 3 + 0.5f * w;  // attTotalUnitCount, +-20 %
        // floor and ceil leave room for rounding to whole creeps: at wave 0 the line is 3, the
        // spread 2.4 to 3.6, and 2 to 4 creeps pass.
        EXPECT_GE(s.spawnCount, std::floor(line * 0.8f)) << "wave " << w;
        EXPECT_LE(s.spawnCount, std::ceil(line * 1.2f)) << "wave " << w;
        const int type = s.prefab->prefabID;
        if (type == 0) {
            EXPECT_GE(s.HP, (10 + 2 * w) * 0.9f - 1e-3f) << "wave " << w;
            EXPECT_LE(s.HP, (10 + 2 * w) * 1.1f + 1e-3f) << "wave " << w;
            EXPECT_LE(s.speed, 6) << "limited";
        } else if (type == 2) {
            EXPECT_LE(s.HP, 150) << "limited";
            EXPECT_GE(s.SH, 2) << "limited";
            EXPECT_FALSE(s.overrideRscGain);
        } else {
            EXPECT_EQ(s.speed, -1);
        }
        EXPECT_EQ(wave.rscGainOnCleared, (std::vector<float>{static_cast<float>(10 + 2 * w), 0}));
    }
}

TEST_F(GeneratorTest, TypeOddsHoldOverManyWaves) {
    LoadLevel();
    SpawnGenerator& g = SpawnManager::instance->generator;
    g.attSubWaveCount = Att(1, 0);
    std::vector<int> drawn(3, 0);
    const int waves = 3000;
    for (int i = 0; i < waves; ++i) drawn[g.Generate(20).subWaveList[0].prefab->prefabID] += 1;
    // Walker 3, Runner 1 (from wave 5), Brute 1 (from wave 10).
    EXPECT_NEAR(drawn[0] / double(waves), 0.6, 0.03);
    EXPECT_NEAR(drawn[1] / double(waves), 0.2, 0.03);
    EXPECT_NEAR(drawn[2] / double(waves), 0.2, 0.03);
    EXPECT_EQ(g.genItemList[1].prefab.get(), CreepDB::GetPrefab(1)) << "named by unitPrefabID alone";
}

TEST_F(GeneratorTest, GenerateOnStartReplacesTheLevelsWaves) {
    LoadLevel();
    SpawnManager& spawner = *SpawnManager::instance;
    spawner.endlessMode = false;
    spawner.genWaveOnStart = true;
    // Four blank waves only set the number to generate. This list and the flags have to be in
    // place before Init and the first tick, after which each wave has content and its own index.
    spawner.waveList = std::vector<Wave>(4);
    SpawnManager::Init();
    engine::Engine::Tick(0.02);
    ASSERT_EQ(spawner.waveList.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(spawner.waveList[i].waveIdx, i);
        ASSERT_FALSE(spawner.waveList[i].subWaveList.empty());
        EXPECT_TRUE(spawner.waveList[i].subWaveList[0].prefab) << "wave " << i;
    }
}

// Endless mode on a small level: fifty generated waves, released and cleared headless.
TEST_F(GeneratorTest, EndlessModeRunsFiftyGeneratedWaves) {
    LoadLevel();
    engine::Random::Seed(2024);
    std::vector<int> started;
    // The event numbers waves from 1, while waveList counts from 0.
    Vorn::onNewWaveE.Subscribe([&](int number) { started.push_back(number); });
    SpawnManager& spawner = *SpawnManager::instance;

    engine::Engine::Tick(0.02);  // start: waves 0 and 1 are generated
    ASSERT_EQ(spawner.waveList.size(), 2u);
    SpawnManager::Spawn();
    int frames = 0;
    // The fiftieth wave may have begun before its creeps are all out, so the loop also waits for
    // spawning to end. The frame cap, 4000 s of game time, keeps a stalled run from looping
    // forever.
    while ((started.size() < 50 || spawner.spawning) && frames < 200000) {
        engine::Engine::Tick(0.02);
        ++frames;
    }
    ASSERT_EQ(started.size(), 50u) << "after " << frames << " frames";
    for (int i = 0; i < 50; ++i) EXPECT_EQ(started[i], i + 1);
    EXPECT_EQ(spawner.waveList.size(), 52u) << "always two waves ahead";

    int released = 0;
    std::vector<int> sizes;
    for (int i = 0; i < 50; ++i) {
        sizes.push_back(TotalCount(spawner.waveList[i]));
        released += sizes.back();
        EXPECT_TRUE(spawner.waveList[i].spawned) << "wave " << i;
    }
    EXPECT_EQ(spawner.totalCreepCount, released);

    // No further wave; the last creeps walk off and every wave clears.
    spawner.spawnCDType = _SpawnCDType::None;
    engine::Engine::RunFor(10);
    for (int i = 0; i < 50; ++i) EXPECT_TRUE(spawner.waveList[i].cleared) << "wave " << i;
    EXPECT_TRUE(SpawnManager::GetActiveUnitList().empty());
    EXPECT_FALSE(GameControl::IsGameOver());

    // Sizes are drawn with a spread, so one wave may be smaller than the one before it; the mean
    // of the 49 later waves is compared with the first instead.
    double later = 0;
    for (int i = 1; i < 50; ++i) later += sizes[i];
    EXPECT_GT(later / 49, sizes[0]) << "waves grow";
    // A warning logged by the generator during the run, or any other entry above Info, fails the
    // case here.
    for (const engine::Log::Entry& entry : engine::Log::Entries())
        EXPECT_EQ(entry.level, engine::Log::Level::Info) << entry.text;
}

}  // namespace
}  // namespace td::test
