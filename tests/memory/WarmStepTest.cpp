// A warm step allocates nothing. Every heap allocation of this test binary is counted (the
// global operator new is replaced below). A shipped level is played by the basic bot for a
// while; then the bot stops and one of the level's waves is sent again and again against the
// towers it built: the first rounds grow the pools and lists to what that fight needs, and every
// step of the rounds after (spawning from the pools, walking, shooting, hitting, effects, deaths,
// rewards, returns to the pools) must allocate nothing. A step in which a pool had to make a copy
// after all (a round with more shots in flight than any before) is still warming up: such steps
// are left out, and must be rare.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <new>
#include <string>

#include "bots/Bot.h"
#include "bots/CreepTally.h"
#include "bots/LevelRunner.h"
#include "bots/MemoryPrefsBackend.h"
#include "core/GameControl.h"
#include "core/ProcessState.h"
#include "economy/ObjectPoolManager.h"
#include "engine/Engine.h"
#include "engine/log/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/random/Random.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"
#include "memory/CountingAllocator.h"
#include "waves/SpawnManager.h"

namespace td::test {
namespace {

constexpr double kStep = 0.02;

class WarmStepTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetProcessState();
        engine::Prefs::SetBackend(std::make_unique<MemoryPrefsBackend>());
        engine::Log::SetQuiet(true);
    }
    void TearDown() override {
        engine::Log::SetQuiet(false);
        ResetProcessState();
    }

    // Copies the pools have made, and objects in the world.
    static std::size_t CopiesMade() {
        std::size_t copies = engine::World::ObjectCount(true);
        if (ObjectPoolManager* pools = ObjectPoolManager::instance.get())
            for (Pool& pool : pools->poolList) copies += static_cast<std::size_t>(pool.TotalObjectCount());
        return copies;
    }

    struct Round {
        long long allocations = 0;  // in the steps that made no objects
        int steps = 0;
        int stepsMakingObjects = 0;
    };

    // Sends wave `index` (counted from 0) again once the field is clear, and plays until it has
    // been fought out (or a minute has passed).
    static Round SendWaveAgain(int index, CreepTally& tally) {
        SpawnManager& manager = *SpawnManager::instance;
        Wave& wave = manager.waveList[index];
        wave.spawned = wave.cleared = false;
        wave.activeUnitCount = 0;
        manager.currentWaveIdx = index - 1;
        manager.readyToSpawn = true;
        Round round;
        const long long before = allocations;
        SpawnManager::Spawn();
        round.allocations += allocations - before;
        for (int i = 0; i < 3000 && !wave.cleared; ++i) {
            const std::size_t copies = CopiesMade();
            const long long start = allocations;
            engine::Engine::Tick(kStep);
            const long long made = allocations - start;
            tally.Observe();
            ++round.steps;
            if (CopiesMade() != copies)
                ++round.stepsMakingObjects;
            else
                round.allocations += made;
        }
        return round;
    }
};

TEST_F(WarmStepTest, AWarmStepOfAShippedLevelAllocatesNothing) {
    struct Case {
        const char* scene;
        double warmSeconds;  // of play with the bot before the rounds
        int wave;            // sent in every round
    };
    const Case cases[] = {
        {"Demo_Linear", 100, 4}, {"Demo_BranchingPath", 100, 4}, {"Demo_LinearLoop", 150, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        ResetProcessState();
        engine::Random::Seed(1);
        ASSERT_TRUE(engine::SceneManager::LoadScene(c.scene)) << engine::SceneManager::LastError();
        engine::Engine::Tick(kStep);
        LevelRunner::SwitchOffInterface();
        std::unique_ptr<Bot> bot = Bot::Create("basic");
        bot->Begin();
        double nextThink = engine::Time::timePrecise();
        while (engine::Time::timePrecise() < c.warmSeconds && !GameControl::IsGameOver()) {
            if (engine::Time::timePrecise() >= nextThink) {
                bot->Think();
                nextThink += bot->ThinkInterval();
            }
            engine::Engine::Tick(kStep);
        }
        ASSERT_FALSE(GameControl::IsGameOver()) << "the level must still be playing";
        // The rounds run on their own: no countdown starts a wave, and creeps that get through
        // cost life the level can spare.
        SpawnManager::instance->spawnCDType = _SpawnCDType::None;
        SpawnManager::instance->timeToNextWave = -1;
        GameControl::instance->life = 1000000;
        for (int i = 0; i < 3000 && SpawnManager::GetActiveUnitCount() > 0; ++i) engine::Engine::Tick(kStep);
        ASSERT_EQ(SpawnManager::GetActiveUnitCount(), 0u) << "the waves in play were fought out";

        CreepTally tally;
        tally.Observe();
        constexpr int kWarmRounds = 6, kRounds = 3;
        for (int round = 0; round < kWarmRounds; ++round) SendWaveAgain(c.wave, tally);
        const int killedBefore = tally.killed;
        for (int round = 0; round < kRounds; ++round) {
            const Round r = SendWaveAgain(c.wave, tally);
            EXPECT_EQ(r.allocations, 0) << "round " << kWarmRounds + round + 1;
            EXPECT_LT(r.stepsMakingObjects, r.steps / 50 + 1) << "the round needed few new copies";
        }
        EXPECT_GT(tally.killed - killedBefore, 15)
            << "the rounds were fought: creeps died and went back to their pools";
    }
}

}  // namespace
}  // namespace td::test
