#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/Vorn.h"
#include "units/CreepScene.h"

namespace td::test {
namespace {

using SpawnManagerTest = CreepSceneTest;

TEST_F(SpawnManagerTest, SubWaveReleasesCreepsAfterItsDelayAtItsSpacing) {
    LoadLevel();
    std::vector<double> releasedAt;
    Vorn::onNewUnitE.Subscribe([&](Unit*) { releasedAt.push_back(engine::Time::timePrecise()); });

    const double start = engine::Time::timePrecise();
    SpawnManager::Spawn();
    EXPECT_TRUE(GameControl::IsGamePlaying()) << "the first wave starts the game";
    EXPECT_EQ(Spawner().currentWaveIdx, 0);
    Seconds(7);

    ASSERT_EQ(releasedAt.size(), 3u);
    const double expected[] = {1, 3, 5};
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(releasedAt[i] - start, expected[i], 0.021) << "creep " << i;
    EXPECT_EQ(Spawner().totalCreepCount, 3);
    EXPECT_TRUE(Spawner().waveList[0].spawned);
    EXPECT_FALSE(Spawner().spawning);
}

TEST_F(SpawnManagerTest, WaveIsSpawnedOnlyAfterItsLastCreep) {
    LoadLevel();
    SpawnManager::Spawn();
    Seconds(4.9);
    EXPECT_EQ(Spawner().totalCreepCount, 2);
    EXPECT_FALSE(Spawner().waveList[0].spawned);
    EXPECT_TRUE(Spawner().spawning);
    Seconds(0.2);
    EXPECT_EQ(Spawner().totalCreepCount, 3);
    EXPECT_TRUE(Spawner().waveList[0].spawned);
    // Serial numbers follow the release order; the first creep has already arrived by now.
    const auto creeps = Creeps();
    ASSERT_EQ(creeps.size(), 2u);
    EXPECT_EQ(creeps[0]->instanceID, 2);
    EXPECT_EQ(creeps[1]->instanceID, 3);
    EXPECT_EQ(Spawner().waveList[0].activeUnitCount, 2);
    EXPECT_EQ(GameControl::GetLife(), 4);
}

}  // namespace
}  // namespace td::test
