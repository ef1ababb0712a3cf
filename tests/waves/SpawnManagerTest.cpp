/*
 * Drives the wave spawner through a small loaded level and checks when creeps are released, when a
 * wave counts as spawned or cleared, and what that sets off. A typical test loads the level,
 * adjusts the spawner's waves or countdown mode, calls Spawn, then lets simulated time pass before
 * reading the spawner's and the game's state. The fixture counts the spawn events beside this.
 * Changes to the wave list must come before Spawn, and the tests that replace or extend the list
 * run Init again. Wave indices count from 0, while the numbers sent with the new-wave event count
 * from 1.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/Vorn.h"
#include "units/CreepScene.h"

namespace td::test {
namespace {

class SpawnManagerTest : public CreepSceneTest {
  protected:
    void SetUp() override {
        CreepSceneTest::SetUp();
        // Subscribed before a test loads its level, so the counters miss no event, not even the
        // first wave started by the auto-start timer.
        Vorn::onSpawnCountDownE.Subscribe([this] { ++countdowns; });
        Vorn::onEnableSpawnE.Subscribe([this] { ++enables; });
        Vorn::onNewWaveE.Subscribe([this](int number) { waveNumbers.push_back(number); });
    }
    // The first wave releases its three creeps within a second, before any of them arrives.
    static void QuickFirstWave() {
        SubWave& s = Spawner().waveList[0].subWaveList[0];
        // Releases fall at 0, 0.5 and 1 s, which is why callers wait 1.1 s before expecting all
        // three creeps. Call it after the level is loaded and before Spawn.
        s.delay = 0;
        s.spacing = 0.5f;
    }
    static void KillAll() {
        // Calling Destroyed directly runs the wave's bookkeeping at once, so callers can check
        // cleared, rewards and countdown without a frame in between.
        for (UnitCreep* creep : Creeps()) creep->Destroyed(true);
    }
    int countdowns = 0;
    int enables = 0;
    std::vector<int> waveNumbers;
};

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
    // The level's first sub-wave has a delay of 1 s and a spacing of 2 s: creep i leaves at 1 + 2
    // * i.
    const double expected[] = {1, 3, 5};
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(releasedAt[i] - start, expected[i], 0.021) << "creep " << i;
    EXPECT_EQ(Spawner().totalCreepCount, 3);
    EXPECT_TRUE(Spawner().waveList[0].spawned);
    EXPECT_FALSE(Spawner().spawning);
}

TEST_F(SpawnManagerTest, WaveIsSpawnedOnlyAfterItsLastCreep) {
    LoadLevel();
    SpawnManager::Spawn();
    // Just short of the third release at 5 s; the further 0.2 s below steps over it.
    Seconds(4.9);
    EXPECT_EQ(Spawner().totalCreepCount, 2);
    EXPECT_FALSE(Spawner().waveList[0].spawned);
    EXPECT_TRUE(Spawner().spawning);
    Seconds(0.2);
    EXPECT_EQ(Spawner().totalCreepCount, 3);
    EXPECT_TRUE(Spawner().waveList[0].spawned);
    // Serial numbers follow the release order; the first creep has already arrived by now.
    const auto creeps = Creeps();
    // totalCreepCount counts releases and stays at 3, while the arrived creep has left both this
    // list and activeUnitCount: 3 - 1 = 2.
    ASSERT_EQ(creeps.size(), 2u);
    EXPECT_EQ(creeps[0]->instanceID, 2);
    EXPECT_EQ(creeps[1]->instanceID, 3);
    EXPECT_EQ(Spawner().waveList[0].activeUnitCount, 2);
    EXPECT_EQ(GameControl::GetLife(), 4);
}

TEST_F(SpawnManagerTest, SpawnedModeCountsDownOnceTheWaveHasSpawnedAndStartsTheNext) {
    LoadLevel();
    Spawner().spawnCDType = _SpawnCDType::Spawned;
    SpawnManager::Spawn();
    EXPECT_FALSE(Spawner().readyToSpawn);
    // -1 stands for no countdown running; 0 would be a countdown that has just ended.
    EXPECT_EQ(Spawner().timeToNextWave, -1);
    Seconds(5.1);  // the third creep leaves at 5 s
    EXPECT_EQ(countdowns, 1);
    EXPECT_EQ(enables, 1);
    EXPECT_TRUE(Spawner().readyToSpawn);
    EXPECT_FLOAT_EQ(Spawner().timeToNextWaveFull, 4);
    // The countdown of 4 s began with the third release at 5 s, so at 5.1 s it has used 0.1 s. The
    // ratio is what remains over the full length: 3.9 / 4 = 0.975.
    EXPECT_NEAR(Spawner().timeToNextWave, 4 - 0.1, 0.03);
    EXPECT_NEAR(SpawnManager::GetTimeToNextWaveRatio(), 3.9 / 4, 0.01);

    // Brings the clock to 9.1 s, just past the end of the countdown at 5 + 4 = 9 s.
    Seconds(4);
    EXPECT_EQ(Spawner().currentWaveIdx, 1) << "the countdown starts the next wave";
    EXPECT_EQ(waveNumbers, (std::vector<int>{1, 2}));
    Seconds(1);
    // The final wave has started: no countdown and no early call any more.
    EXPECT_EQ(countdowns, 1);
    EXPECT_FALSE(Spawner().readyToSpawn);
    SpawnManager::Spawn();
    EXPECT_EQ(Spawner().currentWaveIdx, 1);
}

TEST_F(SpawnManagerTest, CallingTheNextWaveEarlyCancelsTheCountdown) {
    LoadLevel();
    Spawner().spawnCDType = _SpawnCDType::Spawned;
    SpawnManager::Spawn();
    // Lies inside the countdown, which runs from 5 s to 9 s, so the second wave below can only
    // come from the call.
    Seconds(5.5);
    ASSERT_GT(Spawner().timeToNextWave, 0);
    SpawnManager::Spawn();
    EXPECT_EQ(Spawner().currentWaveIdx, 1);
    EXPECT_EQ(Spawner().timeToNextWave, -1);
    EXPECT_EQ(Spawner().timeToNextWaveFull, -1);

    // Not skippable: the countdown is the only way on.
    ResetProcessState();
    // The second half starts from a fresh level, so the data root is set again before loading. It
    // reads the spawner's state alone, not the event counters from SetUp.
    engine::Resources::SetDataRoot(TD_TEST_DATA_DIR "/creeps");
    LoadLevel();
    Spawner().spawnCDType = _SpawnCDType::Spawned;
    Spawner().skippable = false;
    SpawnManager::Spawn();
    Seconds(5.5);
    EXPECT_FALSE(Spawner().readyToSpawn);
    SpawnManager::Spawn();
    EXPECT_EQ(Spawner().currentWaveIdx, 0);
}

TEST_F(SpawnManagerTest, ClearedModeCountsDownFromTheClearedWave) {
    LoadLevel();
    Spawner().spawnCDType = _SpawnCDType::Cleared;
    SpawnManager::Spawn();
    Seconds(5.1);
    EXPECT_EQ(countdowns, 0) << "spawning alone starts no countdown in this mode";
    // One creep has arrived by 5.1 s; killing the remaining two accounts for all three, which
    // clears the wave.
    KillAll();
    EXPECT_TRUE(Spawner().waveList[0].cleared);
    EXPECT_EQ(countdowns, 1);
    EXPECT_TRUE(Spawner().readyToSpawn);
    // Exactly the full 4 s, with no tolerance needed, because no frame has run since the countdown
    // began.
    EXPECT_FLOAT_EQ(Spawner().timeToNextWave, 4);
    Seconds(4.1);
    EXPECT_EQ(Spawner().currentWaveIdx, 1);
}

TEST_F(SpawnManagerTest, NoneModeIgnoresCallsWhileCreepsAreInPlay) {
    LoadLevel();
    // Pins the level's default mode, which the tests that leave spawnCDType alone also run in.
    ASSERT_EQ(Spawner().spawnCDType, _SpawnCDType::None);
    SpawnManager::Spawn();
    Seconds(5.1);
    EXPECT_FALSE(Spawner().readyToSpawn) << "no early call in this mode";
    Spawner().readyToSpawn = true;  // even when allowed, creeps in play hold the next wave back
    SpawnManager::Spawn();
    EXPECT_EQ(Spawner().currentWaveIdx, 0);

    // Put back to false so that the true value after KillAll must come from the wave being
    // cleared.
    Spawner().readyToSpawn = false;
    KillAll();
    EXPECT_TRUE(Spawner().readyToSpawn);
    EXPECT_EQ(enables, 1);
    EXPECT_EQ(countdowns, 0);
    // Well beyond the 4 s countdown that the other modes give this wave.
    Seconds(10);
    EXPECT_EQ(Spawner().currentWaveIdx, 0) << "no countdown runs in this mode";
    SpawnManager::Spawn();
    EXPECT_EQ(Spawner().currentWaveIdx, 1);
}

TEST_F(SpawnManagerTest, SubWaveWithoutTemplateIsReportedAndTheOthersRun) {
    LoadLevel();
    Wave wave;
    // A new Wave already holds one sub-wave. Here the first of the two keeps its empty prefab, and
    // the second is a working one that must not be held up by it.
    wave.subWaveList.resize(2);
    wave.subWaveList[1].prefab = Template(0);
    wave.subWaveList[1].path = PathNamed("Main");
    wave.subWaveList[1].spawnCount = 2;
    Wave empty;  // its only sub-wave has no template either
    Spawner().waveList = {wave, empty};
    SpawnManager::Init();

    SpawnManager::Spawn();
    EXPECT_TRUE(engine::Log::Contains("WAVES: Prefab for sub-wave is unassigned"));
    Seconds(1.1);
    EXPECT_EQ(Spawner().totalCreepCount, 2);
    EXPECT_TRUE(Spawner().waveList[0].spawned);

    KillAll();
    SpawnManager::Spawn();
    Frames(2);
    // One report from each wave: the first sub-wave of wave 0 and the single sub-wave of wave 1.
    EXPECT_EQ(engine::Log::CountContaining("Prefab for sub-wave is unassigned"), 2);
    EXPECT_TRUE(Spawner().waveList[1].spawned);
    EXPECT_FALSE(Spawner().waveList[1].cleared) << "a wave that released nothing is never cleared";
    // Follows from the line above: the final wave has spawned, but the level is won through
    // clearing it.
    EXPECT_FALSE(GameControl::IsGameOver());
}

TEST_F(SpawnManagerTest, ClearedWavePaysItsRewardsOnce) {
    LoadLevel();
    QuickFirstWave();
    SpawnManager::Spawn();
    Seconds(1.1);
    const auto creeps = Creeps();
    ASSERT_EQ(creeps.size(), 3u);
    const int lifeBefore = GameControl::GetLife();

    creeps[0]->Destroyed(true);
    creeps[1]->Destroyed(true);
    EXPECT_EQ(Spawner().waveList[0].activeUnitCount, 1);
    EXPECT_FALSE(Spawner().waveList[0].cleared);
    EXPECT_EQ(Held(), (std::vector<int>{6, 2})) << "two creeps of [3, 1]";

    creeps[2]->Destroyed(true);
    EXPECT_TRUE(Spawner().waveList[0].cleared);
    // Three creeps give [9, 3] and the wave adds [10, 2], so the player holds [19, 5]. The first
    // two kills paid their own rewards alone, since the wave's part waits for the last creep.
    EXPECT_EQ(Held(), (std::vector<int>{9 + 10, 3 + 2})) << "third creep and the wave's [10, 2]";
    EXPECT_EQ(GameControl::GetLife(), lifeBefore + 1);

    // A late report for the same wave pays nothing again.
    SpawnManager::CreepDestroyed(creeps[2], false);
    EXPECT_TRUE(engine::Log::Contains("WAVES: Error? Wave already cleared?"));
    EXPECT_EQ(Held(), (std::vector<int>{19, 5}));
    EXPECT_EQ(GameControl::GetLife(), lifeBefore + 1);
}

TEST_F(SpawnManagerTest, WaveWhoseCreepsDieBeforeItCountsAsSpawnedIsStillCleared) {
    LoadLevel();
    OneWave(0, "Main");
    // The copy keeps wave 0 from being the final one, so clearing it allows the next call instead
    // of ending the level.
    Spawner().waveList.push_back(Spawner().waveList[0]);
    SpawnManager::Init();
    SpawnManager::Spawn();
    Frames();  // released; the wave routine sees it only in the next frame
    ASSERT_EQ(Creeps().size(), 1u);
    ASSERT_FALSE(Spawner().waveList[0].spawned);
    KillAll();
    // Clearing needs both no creeps left and the spawned flag. The kill came first here, so the
    // check has to be made again when the wave routine sets the flag in the next frame.
    EXPECT_FALSE(Spawner().waveList[0].cleared);
    Frames();
    EXPECT_TRUE(Spawner().waveList[0].spawned);
    EXPECT_TRUE(Spawner().waveList[0].cleared);
    EXPECT_EQ(Held(), (std::vector<int>{3, 1})) << "the creep's reward only: this wave pays nothing";
    EXPECT_TRUE(Spawner().readyToSpawn);
}

TEST_F(SpawnManagerTest, LevelIsWonWhenTheFinalWaveIsCleared) {
    LoadLevel();
    QuickFirstWave();
    SpawnManager::Spawn();
    Seconds(1.1);
    KillAll();
    EXPECT_TRUE(Spawner().waveList[0].cleared);
    EXPECT_FALSE(GameControl::IsGameOver()) << "the final wave has not started";
    SpawnManager::Spawn();
    Frames(2);  // the release, then the wave routine sees its sub-wave done
    ASSERT_EQ(Creeps().size(), 1u);
    KillAll();
    EXPECT_TRUE(GameControl::IsGameOver());
    EXPECT_TRUE(GameControl::HasPlayerWon());
}

TEST_F(SpawnManagerTest, FinalWaveClearedWhileAnEarlierWaveIsInPlayDoesNotEndTheLevel) {
    LoadLevel();
    QuickFirstWave();
    Spawner().spawnCDType = _SpawnCDType::Spawned;
    SpawnManager::Spawn();
    // At 0.6 s two of the three creeps are out and the third is due at 1 s.
    Seconds(0.6);
    // Forces the flag so that the refusal below is due to the spawning wave and not to
    // readyToSpawn.
    Spawner().readyToSpawn = true;
    SpawnManager::Spawn();
    EXPECT_EQ(Spawner().currentWaveIdx, 0) << "a wave still spawning holds the next one back";
    // Now 1.1 s in: wave 0 is fully spawned and its 4 s countdown still runs, so the call below is
    // what starts wave 1.
    Seconds(0.5);
    SpawnManager::Spawn();
    Frames(2);
    ASSERT_EQ(Spawner().currentWaveIdx, 1);
    for (UnitCreep* creep : Creeps())
        if (creep->waveIdx == 1) creep->Destroyed(true);
    EXPECT_TRUE(Spawner().waveList[1].cleared);
    EXPECT_FALSE(GameControl::IsGameOver()) << "wave 1 still has creeps in play";
    // The last creeps of wave 0 end the level, although the final wave was cleared earlier:
    // victory waits for all waves, in whichever order they are cleared.
    KillAll();
    EXPECT_TRUE(GameControl::HasPlayerWon());
}

TEST_F(SpawnManagerTest, LevelIsLostWhenArrivalsTakeTheLastLife) {
    LoadLevel();
    OneWave(0, "Main", 6, 0.5f);
    SpawnManager::Spawn();
    Seconds(8);
    EXPECT_EQ(GameControl::GetLife(), 0);
    EXPECT_TRUE(GameControl::IsGameOver());
    EXPECT_FALSE(GameControl::HasPlayerWon());
    // A creep that gets through marks its wave as not clean.
    EXPECT_EQ(Spawner().waveList[0].clean, false);
    EXPECT_EQ(engine::Time::timeScale(), 0) << "a loss stops the game";
}

TEST_F(SpawnManagerTest, RangeQueryCountsTheUnitsEdgeAndFiltersByTargetGroup) {
    LoadLevel();
    Wave wave;
    wave.subWaveList.resize(2);
    wave.subWaveList[0].prefab = Template(0);  // radius 0.25, walks
    wave.subWaveList[0].path = PathNamed("Main");
    wave.subWaveList[1].prefab = Template(2);  // radius 0.25, flies
    wave.subWaveList[1].path = PathNamed("Main");
    Spawner().waveList = {wave};
    SpawnManager::Init();
    SpawnManager::Spawn();
    Frames();
    const auto creeps = Creeps();
    ASSERT_EQ(creeps.size(), 2u);
    // Placed by hand after the release and queried without another frame, so the creeps' own
    // movement can't shift them off these points.
    creeps[0]->transform()->SetPosition({0, 0, 0});
    creeps[1]->transform()->SetPosition({0, 0, 2});

    // Group 0 takes all units, 1 those on the ground and 2 those in the air.
    struct Case {
        glm::vec3 pos;
        float range;
        int group;
        std::vector<Unit*> expected;
    };
    // From z 1 both creeps are 1 away. A range of 0.75 plus the radius 0.25 makes exactly 1,
    // without rounding in a float, so that case proves the comparison is strict. In the last case
    // creeps[1] is 0.5 away, within 0.3 + 0.25 = 0.55, and creeps[0] is 2.5 away.
    const Case cases[] = {
        {{0, 0, 1}, 0.8f, 0, {creeps[0], creeps[1]}},  // 1 < 0.8 + 0.25 for both
        {{0, 0, 1}, 0.75f, 0, {}},                     // exactly at the edge is outside
        {{0, 0, 1}, 0.8f, 1, {creeps[0]}},             // ground only
        {{0, 0, 1}, 0.8f, 2, {creeps[1]}},             // air only
        {{0, 0, 2.5f}, 0.3f, 0, {creeps[1]}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SpawnManager::GetUnitsWithinRange(c.pos, c.range, c.group), c.expected)
            << "at z " << c.pos.z << ", range " << c.range << ", group " << c.group;
    // The overload centred on a unit includes that unit itself. The other is 2 away, within 1.8 +
    // 0.25 = 2.05.
    EXPECT_EQ(SpawnManager::GetUnitsWithinRange(creeps[0], 1.8f, 0),
              (std::vector<Unit*>{creeps[0], creeps[1]}));
}

TEST_F(SpawnManagerTest, RewardListsOfTheLevelAreFittedToTheResourceTypes) {
    LoadLevel();
    Wave wave;
    wave.rscGainOnCleared = {4, 5, 6};
    wave.subWaveList[0].overrideRscGain = true;
    wave.subWaveList[0].rscGain = {7};
    Spawner().waveList = {wave};
    SpawnManager::Init();
    // With two resource types, a list that is too long loses its tail, {4, 5, 6} to {4, 5}, and
    // one that is too short is filled with zeros, {7} to {7, 0}.
    EXPECT_EQ(Spawner().waveList[0].rscGainOnCleared, (std::vector<float>{4, 5}));
    EXPECT_EQ(Spawner().waveList[0].subWaveList[0].rscGain, (std::vector<int>{7, 0}));
    EXPECT_TRUE(engine::Log::Contains("WAVES: wave 1 rscGainOnCleared has 3 entries for 2 resource types"));
}

TEST_F(SpawnManagerTest, SecondManagerStaysInactive) {
    LoadLevel();
    engine::GameObject* other = engine::World::CreateGameObject("Other");
    // The duplicate is detected while the component is being added: no frame runs before the
    // checks.
    auto* second = other->AddComponent<SpawnManager>();
    EXPECT_TRUE(
        engine::Log::Contains("WAVES: Error, there are multiple instance of SpawnManager in the scene"));
    EXPECT_EQ(SpawnManager::instance.get(), &Spawner());
    EXPECT_FALSE(second->enabled());
}

TEST_F(SpawnManagerTest, EndlessModeWithoutGenerationItemsSaysSoAndReleasesNothing) {
    LoadLevel();
    Spawner().endlessMode = true;
    // Called by hand because the mode is switched on after loading. The level's own list also has
    // two waves, so it is the log lines below that show generation ran.
    Spawner().Start();
    ASSERT_EQ(Spawner().waveList.size(), 2u);
    EXPECT_TRUE(engine::Log::Contains("WAVES: Error generating wave-0, there's no unit information"));
    EXPECT_TRUE(engine::Log::Contains("WAVES: Error generating wave-1, there's no unit information"));
    SpawnManager::Spawn();
    EXPECT_EQ(Spawner().currentWaveIdx, 0);
    EXPECT_EQ(Spawner().waveList.size(), 3u) << "two waves more than have started";
    EXPECT_TRUE(engine::Log::Contains("WAVES: Prefab for sub-wave is unassigned"));
    Frames(10);
    EXPECT_TRUE(Creeps().empty());
}

TEST_F(SpawnManagerTest, AutoStartCallsTheFirstWaveAfterTheStartTimer) {
    // Loads the scene directly instead of through LoadLevel, so that both settings are in place
    // before the spawner starts in the first frame.
    ASSERT_TRUE(engine::SceneManager::LoadScene("CreepLevel"));
    Spawner().autoStart = true;
    Spawner().startTimer = 2;
    Frames();  // starts
    Seconds(1.9);
    EXPECT_FALSE(GameControl::HasGameStarted());
    Seconds(0.2);
    EXPECT_TRUE(GameControl::HasGameStarted());
    EXPECT_EQ(waveNumbers, (std::vector<int>{1}));
}

}  // namespace
}  // namespace td::test
