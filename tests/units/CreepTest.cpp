/*
 * Follows creeps through their whole life: spawning from a wave, walking a path, arriving or being
 * destroyed, and going back to the pool for reuse. A test loads the level, sets up waves, calls
 * SpawnManager::Init and then Spawn, and runs frames before it reads positions, life, resources or
 * wave counters. Templates are shared, and a spawned creep takes its values from one, so template
 * changes come before the spawn. Tests that loop over cases reset the process, set the data root
 * and load the level again.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "combat/Effect.h"
#include "core/Vorn.h"
#include "engine/data/SceneLoader.h"
#include "engine/render/Animator.h"
#include "perks/PerkManager.h"
#include "units/CreepScene.h"
#include "units/CreepSpriteAnimation.h"

namespace td::test {
namespace {

// Adds a short way to get a single creep walking. It replaces the wave list, so a test that needs
// several waves fills the list itself.
class CreepTest : public CreepSceneTest {
  protected:
    // Replaces the level's waves by one creep of a template, starts it and returns the creep.
    static UnitCreep* SpawnOne(int prefabID, const std::string& path) {
        OneWave(prefabID, path);
        SpawnManager::Spawn();
        // The creep is in play only after a frame has run. The newest one is last in the list, and
        // null is returned if nothing spawned, which callers assert against.
        Frames();
        const auto creeps = Creeps();
        return creeps.empty() ? nullptr : creeps.back();
    }
};

// Searches the path's own list of travellers, which is kept apart from the creep's path field.
// Tests check both, so that a creep which changes path is also taken off the old list.
bool OnPath(const Path* path, const UnitCreep* creep) {
    for (const PathTraveller* traveller : path->GetCreepsOnPath())
        if (traveller == creep) return true;
    return false;
}

TEST_F(CreepTest, CreepsTakeTheShortestOpenBranch) {
    LoadLevel();
    Path* main = PathNamed("Main");
    Path* left = PathNamed("Left");
    Path* right = PathNamed("Right");
    UnitCreep* first = SpawnOne(0, "Main");
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(OnPath(main, first));
    // Ten units take 2 s; the remaining 0.3 s covers the step spent on the fork point and puts the
    // creep on the branch.
    Seconds(2.3);  // 10 units of Main at 5 per second
    EXPECT_EQ(first->path.get(), right);
    EXPECT_TRUE(OnPath(right, first));
    EXPECT_FALSE(OnPath(main, first));
    // The path it came from is remembered; walking back relies on this list.
    ASSERT_EQ(first->prevPathList.size(), 1u);
    EXPECT_EQ(first->prevPathList[0].get(), main);

    // Closing the short branch sends the next creep the long way.
    right->AddBlockSec(0);
    Path::UpdateDistToEndOnAllPath();
    // Index 0 is Left, the branch the second creep is expected to take below.
    ASSERT_EQ(main->nextShortestIdx, 0);
    // The first creep is still walking on Right, so its wave has not ended; readiness is set by
    // hand instead of waiting for that.
    Spawner().readyToSpawn = true;
    Spawner().waveList.push_back(Spawner().waveList[0]);
    SpawnManager::Init();
    Spawner().spawnCDType = _SpawnCDType::Spawned;
    SpawnManager::Spawn();
    Frames();
    UnitCreep* second = Creeps().back();
    ASSERT_NE(second, first);
    Seconds(2.3);
    EXPECT_EQ(second->path.get(), left);
}

// A step is cut short at the point, and reaching it is counted at the start of a later step. Both
// halves are needed: a fast creep must not overshoot, and the change of path comes one step after
// the stop.
TEST_F(CreepTest, OneStepReachesButNeverPassesItsPoint) {
    LoadLevel();
    UnitCreep* creep = SpawnOne(0, "Main");
    ASSERT_NE(creep, nullptr);
    Frames(3);
    ASSERT_EQ(creep->wpIdx, 1);
    ASSERT_EQ(creep->path.get(), PathNamed("Main"));

    // 0.07 from the point with a step of 0.1: it stops on the point.
    creep->transform()->SetPosition({0, 0, 9.93f});
    Frames();
    EXPECT_EQ(creep->GetPos(), glm::vec3(0, 0, 10));
    EXPECT_EQ(creep->path.get(), PathNamed("Main"));
    // Standing on it, the next step counts it as reached and moves on to the branch.
    Frames();
    EXPECT_EQ(creep->GetPos(), glm::vec3(0, 0, 10));
    EXPECT_EQ(creep->path.get(), PathNamed("Right"));
    // The fork point becomes the start of the next leg, from which the heading is worked out.
    EXPECT_EQ(creep->lastTargetPos, glm::vec3(0, 0, 10));

    // At 0.06 (not below 0.05) the creep still walks.
    creep->transform()->SetPosition({2, 0, 11.94f});
    Frames();
    EXPECT_NEAR(creep->GetPos().z, 12, 1e-5);
    // The 0.06 was walked, but the index has not moved on: the creep now stands on the point, and
    // that is counted in the following step.
    EXPECT_EQ(creep->wpIdx, 0);
}

TEST_F(CreepTest, ArrivalsCostLifeOnEveryLapOfALoop) {
    LoadLevel();
    Path* ring = PathNamed("Ring");
    UnitCreep* creep = SpawnOne(0, "Ring");
    ASSERT_NE(creep, nullptr);
    // A lap: 5 units north, 5 east, then back to the second point (no warp) for 10 units a lap.
    // Each reached point also takes one step standing on it.
    Seconds(2.2);
    // Laps end shortly after 2, 4 and 6 s, so samples at 2.2, 4.4 and 6.6 s each find exactly one
    // more life gone: 5 becomes 4, 3 and 2.
    EXPECT_EQ(GameControl::GetLife(), 4);
    Seconds(2.2);
    EXPECT_EQ(GameControl::GetLife(), 3);
    Seconds(2.2);
    EXPECT_EQ(GameControl::GetLife(), 2);
    EXPECT_TRUE(OnPath(ring, creep)) << "a looping creep stays on its path";
    EXPECT_EQ(Creeps(), (std::vector<UnitCreep*>{creep})) << "and in play";
    // The creep is still in play after its arrivals, so the wave may not count as finished.
    EXPECT_FALSE(Spawner().waveList[0].clean);
    EXPECT_FALSE(Spawner().waveList[0].cleared);
}

TEST_F(CreepTest, CreepThatReachedItsDestinationStartsItsNextLifeWithoutEffects) {
    LoadLevel();
    OneWave(0, "Main");
    Spawner().waveList.push_back(Spawner().waveList[0]);  // a second wave keeps the level going
    Spawner().waveList[1].subWaveList[0].spawnCount = 2;  // the pool hands out its other copy first
    Spawner().waveList[1].subWaveList[0].spacing = 0.1f;
    SpawnManager::Init();
    SpawnManager::Spawn();
    Frames();
    ASSERT_EQ(Creeps().size(), 1u);
    UnitCreep* creep = Creeps()[0];
    const float speed = creep->GetSpeed();
    Effect slow;
    slow.SetAsMultiplier(true);
    // Much longer than the walk, so the slow cannot simply expire; its absence later must come
    // from the start of a new life.
    slow.duration = 1000;
    slow.stats.speed = 0.5f;
    creep->ApplyEffect(slow);
    ASSERT_FLOAT_EQ(creep->GetSpeed(), speed * 0.5f);
    // The loop below runs until a life is lost. Its limit of 60 s of game time turns a creep that
    // does not arrive into a failed assertion instead of an endless loop.
    const int life = GameControl::GetLife();
    while (GameControl::GetLife() == life && engine::Time::time() < 60) Frames();
    ASSERT_LT(GameControl::GetLife(), life) << "the slowed creep arrived";
    Frames(3);  // back in the pool
    ASSERT_FALSE(creep->gameObject()->activeSelf());

    SpawnManager::Spawn();
    Seconds(0.3);
    const auto reused = Creeps();
    // Without this check the speed below could be read from a creep that was left in the pool.
    ASSERT_TRUE(std::find(reused.begin(), reused.end(), creep) != reused.end()) << "the same instance again";
    EXPECT_FLOAT_EQ(creep->GetSpeed(), speed) << "a slow from its previous life is gone";
}

TEST_F(CreepTest, WarpToStartPutsTheCreepBackAtTheFirstPoint) {
    LoadLevel();
    PathNamed("Ring")->warpToStart = true;
    UnitCreep* creep = SpawnOne(0, "Ring");
    ASSERT_NE(creep, nullptr);
    int lives = GameControl::GetLife();
    while (GameControl::GetLife() == lives && engine::Time::time() < 5) Frames();
    EXPECT_EQ(GameControl::GetLife(), lives - 1);
    // The loop stops in the frame in which the life is lost, so the creep has not yet taken a step
    // away from the first point and exact equality holds.
    EXPECT_EQ(creep->GetPos(), glm::vec3(20, 0, 0));
    EXPECT_EQ(creep->subPath, (std::vector<glm::vec3>{{20, 0, 0}}));
    EXPECT_EQ(creep->wpIdx, 0);
}

// A chance of 0 and a chance of 1 make the random life gain certain either way, so the test needs
// no seed.
TEST_F(CreepTest, DestroyedCreepPaysItsRewardAndMayGiveLife) {
    struct Case {
        float chance;
        int lifeGained;
    };
    for (const Case c : {Case{0.0f, 0}, Case{1.0f, 2}}) {
        SCOPED_TRACE(c.chance);
        ResetProcessState();
        // The fixture hands the data folder over in its constructor, which runs once per test, so
        // after a reset it has to be set again before the level loads.
        engine::Resources::SetDataRoot(TD_TEST_DATA_DIR "/creeps");
        LoadLevel();
        Template(0)->lifeGainedOnDestroyedChance = c.chance;
        Template(0)->lifeGainedOnDestroyed = 2;
        UnitCreep* creep = SpawnOne(0, "Main");
        ASSERT_NE(creep, nullptr);
        const int life = GameControl::GetLife();
        creep->Destroyed(true);
        EXPECT_EQ(GameControl::GetLife(), life + c.lifeGained);
        EXPECT_EQ(Held(), (std::vector<int>{3, 1}));
        EXPECT_TRUE(Creeps().empty());
        EXPECT_FALSE(OnPath(PathNamed("Main"), creep));
        EXPECT_EQ(Spawner().waveList[0].activeUnitCount, 0);
        // Repeating the call must not pay again: the resources stay at [3, 1] instead of becoming
        // [6, 2].
        creep->Destroyed(true);
        EXPECT_EQ(Held(), (std::vector<int>{3, 1})) << "a second report pays nothing";
    }
}

TEST_F(CreepTest, KillRewardGoesThroughThePerkGainModifiersRoundedHalfToEven) {
    LoadLevel();
    engine::World::CreateGameObject("Perks")->AddComponent<PerkManager>();
    UnitCreep* creep = SpawnOne(0, "Main");  // the manager starts in this frame
    ASSERT_NE(creep, nullptr);
    PerkManager::GainModifierOf(_GainType::CreepKilled).mul = 1.5f;  // [3, 1] becomes [4.5, 1.5]
    creep->Destroyed(true);
    // Both values end in a half and go to the even neighbour: 4.5 to 4 and 1.5 to 2. Rounding
    // halves up would give 5 and 2.
    EXPECT_EQ(Held(), (std::vector<int>{4, 2}));
}

TEST_F(CreepTest, SplitterReleasesItsChildrenFromItsOwnPlaceOnTheRoute) {
    LoadLevel();
    UnitCreep* parent = SpawnOne(1, "Main");  // 20 hp, 4 shield, speed 4, reward [5, 7], three walkers
    ASSERT_NE(parent, nullptr);
    Seconds(1);
    ASSERT_EQ(parent->wpIdx, 1);
    // Position and route are copied before the parent is destroyed, so the children are compared
    // with where it stood at that moment. After 1 s at speed 4 it is about 4 units along Main.
    const glm::vec3 at = parent->GetPos();
    const std::vector<glm::vec3> route = parent->subPath;
    parent->Destroyed(true);

    const auto children = Creeps();
    ASSERT_EQ(children.size(), 3u);
    for (UnitCreep* child : children) {
        EXPECT_EQ(child->prefabID, 0);
        EXPECT_EQ(child->path.get(), PathNamed("Main"));
        EXPECT_TRUE(OnPath(PathNamed("Main"), child));
        EXPECT_EQ(child->wpIdx, 1);
        EXPECT_EQ(child->subPath, route);
        EXPECT_LE(glm::distance(child->GetPos(), at), 0.5f);
        EXPECT_NEAR(child->GetPos().x, 0, 1e-5) << "scattered along the line to the target only";
        // The children get half the parent's values: 20, 4 and 4 become 10 hit points, 2 shield
        // and speed 2. The walker template has 10 hit points too, so the speed, 2 instead of the
        // template's 5, is the telling value.
        EXPECT_FLOAT_EQ(child->GetFullHP(), 10);
        EXPECT_FLOAT_EQ(child->GetHP(), 10);
        EXPECT_FLOAT_EQ(child->GetFullSH(), 2);
        EXPECT_FLOAT_EQ(child->GetSpeed(), 2);
        EXPECT_EQ(child->rscGainOnDestroyed, (std::vector<int>{2, 4})) << "[5, 7] x 0.5, halves to even";
    }
    EXPECT_EQ(Held(), (std::vector<int>{5, 7}));
    Wave& wave = Spawner().waveList[0];
    // The parent has left the count and three children have joined it. The total counts creeps
    // ever released, 1 + 3 = 4, and does not drop.
    EXPECT_EQ(wave.activeUnitCount, 3);
    EXPECT_EQ(Spawner().totalCreepCount, 4);

    Frames(2);
    children[0]->Destroyed(true);
    children[1]->Destroyed(true);
    // Two of three children are gone; the wave may not clear until the last one is, or it would
    // end with a creep still walking.
    EXPECT_FALSE(wave.cleared);
    children[2]->Destroyed(true);
    EXPECT_TRUE(wave.cleared);
    // Each child pays its own halved reward: 3 x 2 = 6 and 3 x 4 = 12 on top of the parent's 5 and
    // 7.
    EXPECT_EQ(Held(), (std::vector<int>{5 + 6, 7 + 12}));
}

TEST_F(CreepTest, PooledCreepCarriesNoOverrideIntoItsNextLife) {
    LoadLevel();
    Wave strong;
    strong.subWaveList[0].prefab = Template(0);
    strong.subWaveList[0].path = PathNamed("Main");
    // Hit points, speed and reward all differ from the template's 10, 5 and [3, 1], so a value
    // carried over into the next life would show.
    strong.subWaveList[0].HP = 50;
    strong.subWaveList[0].speed = 9;
    strong.subWaveList[0].overrideRscGain = true;
    strong.subWaveList[0].rscGain = {20, 0};
    Wave plain;
    plain.subWaveList[0].prefab = Template(0);
    plain.subWaveList[0].path = PathNamed("Main");
    plain.subWaveList[0].spawnCount = 2;
    plain.subWaveList[0].spacing = 0.1f;
    Spawner().waveList = {strong, plain};
    SpawnManager::Init();

    SpawnManager::Spawn();
    Frames();
    UnitCreep* overridden = Creeps().at(0);
    EXPECT_FLOAT_EQ(overridden->GetFullHP(), 50);
    EXPECT_FLOAT_EQ(overridden->GetSpeed(), 9);
    overridden->Destroyed(true);
    EXPECT_EQ(Held(), (std::vector<int>{20, 0}));
    Frames(2);  // back in the pool
    ASSERT_FALSE(overridden->gameObject()->activeSelf());

    SpawnManager::Spawn();
    // Covers both spawns of the plain wave, which come 0.1 s apart.
    Seconds(0.2);
    const auto reused = Creeps();
    ASSERT_EQ(reused.size(), 2u);
    EXPECT_TRUE(std::find(reused.begin(), reused.end(), overridden) != reused.end())
        << "the same instance again";
    // Both creeps are checked, the reused instance and the other one, so they must be
    // indistinguishable by their values.
    for (UnitCreep* creep : reused) {
        EXPECT_FLOAT_EQ(creep->GetFullHP(), 10);
        EXPECT_FLOAT_EQ(creep->GetHP(), 10);
        EXPECT_FLOAT_EQ(creep->GetSpeed(), 5);
        EXPECT_EQ(creep->rscGainOnDestroyed, (std::vector<int>{3, 1}));
    }
}

TEST_F(CreepTest, CreepReleasedAsAChildLaterSpawnsWithItsTemplateReward) {
    LoadLevel();
    Wave split;
    split.subWaveList[0].prefab = Template(1);
    split.subWaveList[0].path = PathNamed("Main");
    Wave plain;
    plain.subWaveList[0].prefab = Template(0);
    plain.subWaveList[0].path = PathNamed("Main");
    // Matches the three children released earlier, so the pool can serve the whole wave from them.
    plain.subWaveList[0].spawnCount = 3;
    plain.subWaveList[0].spacing = 0.1f;
    Spawner().waveList = {split, plain};
    SpawnManager::Init();
    SpawnManager::Spawn();
    Frames(2);
    ASSERT_EQ(Creeps().size(), 1u);
    Creeps()[0]->Destroyed(true);
    const auto children = Creeps();
    ASSERT_EQ(children.size(), 3u);
    // Destroying the last child ends the wave, which makes the spawner ready for the plain one.
    for (UnitCreep* child : children) child->Destroyed(true);
    Frames(2);
    ASSERT_TRUE(Spawner().readyToSpawn);

    SpawnManager::Spawn();
    Seconds(0.3);
    const auto again = Creeps();
    ASSERT_EQ(again.size(), 3u);
    for (UnitCreep* creep : again) {
        // Each creep must be a former child. A fresh copy would have the template values anyway
        // and prove nothing about what a release leaves behind.
        EXPECT_TRUE(std::find(children.begin(), children.end(), creep) != children.end());
        EXPECT_EQ(creep->rscGainOnDestroyed, (std::vector<int>{3, 1}));
        EXPECT_FLOAT_EQ(creep->GetFullHP(), 10);
        EXPECT_FLOAT_EQ(creep->GetSpeed(), 5);
    }
}

TEST_F(CreepTest, WalkingBackReentersThePreviousPathAndStopsOnceAWayIsOpen) {
    LoadLevel();
    Path* main = PathNamed("Main");
    Path* right = PathNamed("Right");
    UnitCreep* creep = SpawnOne(0, "Main");
    ASSERT_NE(creep, nullptr);
    Seconds(2.3);
    ASSERT_EQ(creep->path.get(), right);

    // Nothing ahead leads anywhere: the creep turns back onto Main's last section.
    right->hasValidDestination = false;
    main->hasValidDestination = false;
    // Turning back leaves a path at once only when the creep is heading for its first point, so
    // this has to hold before the call.
    ASSERT_EQ(creep->wpIdx, 0);
    creep->Reverse();  // heading for Right's first point: turning back leaves Right at once
    EXPECT_TRUE(creep->reverse);
    EXPECT_EQ(creep->path.get(), main);
    EXPECT_TRUE(OnPath(main, creep));
    EXPECT_FALSE(OnPath(right, creep));
    // Main was taken back off the list when the creep re-entered it.
    EXPECT_TRUE(creep->prevPathList.empty());
    EXPECT_EQ(creep->wpIdx, 1);
    // Index 1 is Main's end at the fork, the first place to head for on the way back.
    EXPECT_EQ(creep->subPath, (std::vector<glm::vec3>{{0, 0, 10}}));
    // Enough for the short stretch walked on Right, about 1.5 units at most, plus the 10 units of
    // Main: some 2.3 s at speed 5.
    Seconds(3);
    EXPECT_EQ(creep->GetPos(), glm::vec3(0, 0, 0)) << "waits at the start of the level's route";

    // Main's flag alone is restored, and one frame is enough for the waiting creep to turn round.
    // The 10 units to the fork then take 2 s of the 2.5 s.
    main->hasValidDestination = true;
    Frames();
    EXPECT_FALSE(creep->reverse);
    Seconds(2.5);
    EXPECT_EQ(creep->path.get(), right);
}

TEST_F(CreepTest, ForceAltPathOnAPlainSectionChangesNothing) {
    LoadLevel();
    UnitCreep* creep = SpawnOne(0, "Main");
    ASSERT_NE(creep, nullptr);
    Frames(3);
    // Route and index are copied first, because the call could replace either of them in place.
    const auto route = creep->subPath;
    const int index = creep->subWpIdx;
    creep->ForceAltPath();
    EXPECT_EQ(creep->subPath, route);
    EXPECT_EQ(creep->subWpIdx, index);
}

TEST_F(CreepTest, AlignedOffsetKeepsTheSideDistanceFromBothLegsOfACorner) {
    LoadLevel();
    PathNamed("Ring")->dynamicOffset = 0.4f;
    Template(0)->pathOffsetMode = _PathOffsetMode::AlignToPath;
    UnitCreep* creep = SpawnOne(0, "Ring");
    ASSERT_NE(creep, nullptr);
    // The offset is drawn at random within the path's limit, so the checks are written in terms of
    // p rather than a fixed number.
    const float p = creep->pathOffset;
    ASSERT_GE(p, -0.4f);
    ASSERT_LT(p, 0.4f);
    Frames(2);
    ASSERT_EQ(creep->wpIdx, 1);
    // The corner at (20, 0, 5) turns from north to east: the offset is scaled by sqrt 2.
    EXPECT_NEAR(creep->targetPos.x, 20 - p, 1e-4);
    // The leg going north runs along x = 20 - p and the leg going east along z = 5 + p; the target
    // is where they cross. With p = 0.2 that is (19.8, 0, 5.2).
    EXPECT_NEAR(creep->targetPos.z, 5 + p, 1e-4);
}

TEST_F(CreepTest, SimpleOffsetStaysForTheWholeWalk) {
    LoadLevel();
    PathNamed("Ring")->dynamicOffset = 0.4f;
    Template(0)->pathOffsetMode = _PathOffsetMode::Simple;
    UnitCreep* creep = SpawnOne(0, "Ring");
    ASSERT_NE(creep, nullptr);
    const glm::vec3 offset = creep->pathOffsetV;
    EXPECT_EQ(offset.y, 0);
    EXPECT_LT(std::abs(offset.x), 0.4f);
    EXPECT_LT(std::abs(offset.z), 0.4f);
    // The starting position is already displaced, so the creep does not slide sideways on its
    // first leg.
    EXPECT_EQ(creep->GetPos(), glm::vec3(20, 0, 0) + offset);
    Seconds(1.5);
    // In 1.5 s it walks about 7.5 units, past the corner at 5 and on towards the third point,
    // where the same offset must still apply.
    EXPECT_EQ(creep->wpIdx, 2);
    EXPECT_EQ(creep->pathOffsetV, offset);
    EXPECT_EQ(creep->targetPos, glm::vec3(25, 0, 5) + offset);
}

// A limit of 3 drops the target at the third attack and lets the creep walk on; a limit of 0 means
// no limit, so it stays halted for as long as it has a target.
TEST_F(CreepTest, TurretCreepHaltsToAttackUpToItsLimit) {
    struct Case {
        int limit;
        bool dropsTarget;
    };
    for (const Case c : {Case{3, true}, Case{0, false}}) {
        SCOPED_TRACE(c.limit);
        ResetProcessState();
        engine::Resources::SetDataRoot(TD_TEST_DATA_DIR "/creeps");
        LoadLevel();
        Template(5)->attackLimitPerStop = c.limit;
        UnitCreep* gunner = SpawnOne(5, "Main");
        ASSERT_NE(gunner, nullptr);
        Frames(5);
        gunner->attackTarget = gunner;  // stands in for a tower found by targeting
        Frames();
        const glm::vec3 halted = gunner->GetPos();
        // The position was noted one frame after the target was set; ten more frames must not move
        // the creep.
        Frames(10);
        EXPECT_EQ(gunner->speedMultiplier, 0);
        EXPECT_EQ(gunner->GetPos(), halted);

        for (int i = 0; i < 3; ++i) gunner->CreepAttackCount();
        EXPECT_EQ(!gunner->attackTarget, c.dropsTarget);
        // lastAttackTime also runs back one step per step: the halt ends a quarter second after
        // the attack, when time since it plus the steps taken reach half a second.
        Seconds(0.2);
        EXPECT_EQ(gunner->GetPos(), halted) << "still halted just after the last attack";
        // At 0.2 s the sum is 0.2 + 0.2 = 0.4, short of the half second; at 0.3 s it is 0.6 and
        // the halt is over.
        Seconds(0.1);
        if (c.dropsTarget) {
            EXPECT_EQ(gunner->speedMultiplier, 1);
            EXPECT_GT(gunner->GetPos().z, halted.z);
            // On its stop cooldown a new target does not halt it.
            gunner->attackTarget = gunner;
            Frames(5);
            EXPECT_EQ(gunner->speedMultiplier, 1);
            EXPECT_TRUE(gunner->CreepIsOnAttackCD());
        } else {
            EXPECT_EQ(gunner->speedMultiplier, 0);
            EXPECT_EQ(gunner->GetPos(), halted);
        }
    }
}

// With one support the buff goes when it is destroyed; with two, the other one keeps it up.
TEST_F(CreepTest, SupportCreepBuffsOnceAndTheBuffEndsWithIt) {
    struct Case {
        int supports;
        bool buffStays;
    };
    for (const Case c : {Case{1, false}, Case{2, true}}) {
        SCOPED_TRACE(c.supports);
        ResetProcessState();
        engine::Resources::SetDataRoot(TD_TEST_DATA_DIR "/creeps");
        LoadLevel();
        Wave wave;
        wave.subWaveList.resize(2);
        wave.subWaveList[0].prefab = Template(3);  // support, range 3, speed x1.5 on its creeps
        wave.subWaveList[0].spawnCount = c.supports;
        wave.subWaveList[0].spacing = 0.02f;
        wave.subWaveList[0].path = PathNamed("Main");
        wave.subWaveList[1].prefab = Template(0);
        wave.subWaveList[1].path = PathNamed("Main");
        Spawner().waveList = {wave};
        SpawnManager::Init();
        SpawnManager::Spawn();
        Seconds(1.1);  // the first buff waits for the support's attack cooldown (1 s)
        const auto creeps = Creeps();
        ASSERT_EQ(creeps.size(), static_cast<std::size_t>(c.supports + 1));
        UnitCreep* support = creeps.front();
        // Two sub-waves spawn side by side, so with two supports the walker's place in the list is
        // not fixed; it is found by prefabID instead.
        const auto walkerAt =
            std::find_if(creeps.begin(), creeps.end(), [](UnitCreep* u) { return u->prefabID == 0; });
        ASSERT_NE(walkerAt, creeps.end());
        UnitCreep* walker = *walkerAt;
        EXPECT_EQ(walker->allEffectList.size(), 1u) << "buffed once, however many steps";
        EXPECT_FLOAT_EQ(walker->GetSpeed(), 7.5f);
        // The effect is held once, but each support is registered as a source, which is how the
        // walker can lose one and remain buffed.
        EXPECT_EQ(walker->supportSrcList.size(), static_cast<std::size_t>(c.supports));
        ASSERT_EQ(support->supportTgtList.size(), 1u);
        EXPECT_EQ(support->supportTgtList[0].get(), walker);
        EXPECT_TRUE(support->supportSrcList.empty()) << "supports do not buff each other";

        support->Destroyed(true);
        Frames(2);
        // Compares two truth values: the speed must be above the template's 5 exactly when a
        // second support remains.
        EXPECT_EQ(walker->GetSpeed() > 5.0f, c.buffStays);
    }
}

TEST_F(CreepTest, BuffEndsWhenTheCreepLeavesTheSupportsRange) {
    LoadLevel();
    Wave wave;
    wave.subWaveList.resize(2);
    wave.subWaveList[0].prefab = Template(3);
    wave.subWaveList[0].path = PathNamed("Main");
    wave.subWaveList[1].prefab = Template(0);
    wave.subWaveList[1].path = PathNamed("Main");
    Spawner().waveList = {wave};
    SpawnManager::Init();
    SpawnManager::Spawn();
    Seconds(1.1);
    // The support's sub-wave comes first in the list, so the support is at the front and the
    // walker at the back.
    UnitCreep* support = Creeps().front();
    UnitCreep* walker = Creeps().back();
    ASSERT_FLOAT_EQ(walker->GetSpeed(), 7.5f);
    // Just outside the support's range of 3.
    walker->transform()->SetPosition(support->GetPos() + glm::vec3(0, 0, 3.1f));
    Seconds(0.15);  // the support looks again every 0.1 s; the expired buff goes a step later
    EXPECT_TRUE(support->supportTgtList.empty());
    EXPECT_TRUE(walker->supportSrcList.empty());
    EXPECT_FLOAT_EQ(walker->GetSpeed(), 5);
}

TEST_F(CreepTest, SpawnerCreepReleasesCreepsEveryCooldown) {
    LoadLevel();
    UnitCreep* brood = SpawnOne(4, "Main");  // cooldown 2 s, two walkers at half its hit points
    ASSERT_NE(brood, nullptr);
    Seconds(1.9);
    // Taken just before the 2 s cooldown ends; the next sample, at 2.1 s, comes just after it.
    EXPECT_EQ(Creeps().size(), 1u);
    Seconds(0.2);
    auto creeps = Creeps();
    ASSERT_EQ(creeps.size(), 3u);
    // The brood stays first in the list and its creeps are appended. Half its hit points is 15
    // where the walker template has 10, so the value must come from the brood.
    EXPECT_FLOAT_EQ(creeps[1]->GetFullHP(), 15);
    EXPECT_FLOAT_EQ(creeps[2]->GetSpeed(), 0.5f) << "half the brood's speed";
    // Released creeps count towards the wave, so it cannot clear while they are in play.
    EXPECT_EQ(Spawner().waveList[0].activeUnitCount, 3);
    Seconds(2);
    // The second release comes near 4 s: the brood, two from the first round and two more.
    EXPECT_EQ(Creeps().size(), 5u);
}

TEST_F(CreepTest, CreepLeavesForThePoolAfterItsLastAnimation) {
    LoadLevel();
    UnitCreep* dancer = SpawnOne(6, "Main");  // "Die" lasts 0.5 s
    ASSERT_NE(dancer, nullptr);
    engine::Animator* animator = dancer->GetComponent<engine::Animator>();
    ASSERT_NE(animator, nullptr);
    ASSERT_EQ(dancer->animator.get(), animator) << "the copy drives its own controller";
    Frames(3);
    // The controller is told the creep's actual walking speed, which is 5 for this template.
    EXPECT_FLOAT_EQ(animator->GetFloat("Speed"), 5);

    dancer->Destroyed(true);
    EXPECT_TRUE(animator->GetBool("Destroyed"));
    // The samples at 0.4 and 0.6 s lie on either side of the 0.5 s animation. The creep leaves the
    // list of creeps in play at once, but its object stays active until the animation has ended.
    Seconds(0.4);
    EXPECT_TRUE(dancer->gameObject()->activeSelf()) << "still playing its destroyed animation";
    EXPECT_TRUE(Creeps().empty()) << "but already out of play";
    Seconds(0.2);
    EXPECT_FALSE(dancer->gameObject()->activeSelf());
}

TEST_F(CreepTest, MoveAngleAndSpriteDirection) {
    struct Case {
        glm::vec3 dir;
        float heading;
    };
    // Headings run clockwise from +z as north, from 0 up to but not including 360, so west is 270
    // and not -90.
    const Case headings[] = {
        {{0, 0, 1}, 0}, {{1, 0, 0}, 90}, {{0, 0, -1}, 180}, {{-1, 0, 0}, 270}, {{1, 0, 1}, 45}};
    // A creep without a game object is enough here, as the heading depends on the two target
    // positions set below.
    UnitCreep creep;
    for (const Case& c : headings) {
        // The starting point is away from the origin, so a heading taken from targetPos alone
        // would come out wrong.
        creep.lastTargetPos = {3, 0, 3};
        creep.targetPos = creep.lastTargetPos + c.dir;
        EXPECT_NEAR(creep.GetMoveAngle(), c.heading, 1e-4) << c.dir.x << "," << c.dir.z;
    }

    struct Sector {
        float heading;
        _2DDir dir;
    };
    // Sectors are 45 degrees wide and centred on their direction, with the upper edge included:
    // 22.5 is still north and 22.6 is northeast. North wraps round, so it begins again just above
    // 337.5.
    const Sector sectors[] = {{0, _2DDir::N},      {22.5f, _2DDir::N},   {22.6f, _2DDir::NE},
                              {67.5f, _2DDir::NE}, {90, _2DDir::E},      {135, _2DDir::SE},
                              {180, _2DDir::S},    {225, _2DDir::SW},    {270, _2DDir::W},
                              {315, _2DDir::NW},   {337.5f, _2DDir::NW}, {337.6f, _2DDir::N}};
    for (const Sector& s : sectors)
        EXPECT_EQ(CreepSpriteAnimation::DirectionOf(s.heading), s.dir) << s.heading;
}

TEST_F(CreepTest, SpriteFramesFollowTheHeadingAtTheFrameRate) {
    LoadLevel();
    engine::GameObject* object = engine::World::CreateGameObject("Sprite creep");
    // Kept inactive until the sprites and the frame rate are set, so the animation component
    // starts with its settings in place and finds the creep and renderer beside it.
    object->SetActive(false);
    auto* creep = object->AddComponent<UnitCreep>();
    auto* renderer = object->AddComponent<engine::SpriteRenderer>();
    auto* anim = object->AddComponent<CreepSpriteAnimation>();
    anim->spriteList_E = {"e0", "e1", "e2"};
    anim->spriteFrameRate = 10;
    object->SetActive(true);
    ASSERT_EQ(anim->unit.get(), creep);
    ASSERT_EQ(anim->spriteRenderer.get(), renderer);
    creep->lastTargetPos = {0, 0, 0};
    creep->targetPos = {1, 0, 0};

    std::vector<std::string> shown;
    for (int i = 0; i < 20; ++i) {
        Frames();
        // Records changes rather than frames, so a sprite shown for several frames in a row
        // appears once.
        if (shown.empty() || shown.back() != renderer->sprite) shown.push_back(renderer->sprite);
    }
    EXPECT_EQ(anim->spriteDir, _2DDir::E);
    // Twenty frames of 0.02 s make 0.4 s, which is four sprites at ten per second. The index moves
    // before the first one is shown, so the list starts at e1, and it wraps round after e2.
    EXPECT_EQ(shown, (std::vector<std::string>{"e1", "e2", "e0", "e1"})) << "one frame every 0.1 s";

    creep->targetPos = {0, 0, 1};  // north: no sprites, the index runs on and nothing is shown
    Seconds(0.2);
    EXPECT_EQ(anim->spriteDir, _2DDir::N);
    EXPECT_EQ(renderer->sprite, "");
}

TEST_F(CreepTest, CreepTemplatesAreNamedByPrefabID) {
    std::string error;
    engine::GameObject* splitter = engine::SceneLoader::ResolveTemplate({{"creep", 1}}, error);
    ASSERT_NE(splitter, nullptr) << error;
    EXPECT_EQ(splitter->name, "Splitter");
    // The link to the creep released on destruction must point to the database's own template, not
    // to a copy.
    EXPECT_EQ(splitter->GetComponent<UnitCreep>()->spawnOnDestroyed.get(), Template(0));

    // Both failures return null and explain themselves in error: first an unknown number, then a
    // name where a number is required.
    EXPECT_EQ(engine::SceneLoader::ResolveTemplate({{"creep", 42}}, error), nullptr);
    EXPECT_NE(error.find("no creep with prefabID 42 in DB/CreepDB"), std::string::npos) << error;
    EXPECT_EQ(engine::SceneLoader::ResolveTemplate({{"creep", "Walker"}}, error), nullptr);
    EXPECT_NE(error.find("needs a prefabID"), std::string::npos) << error;
}

TEST_F(CreepTest, GameCreepDatabaseLoads) {
    // Switches from the test data to the game's own data, and has to come before the list is first
    // requested.
    engine::Resources::SetDataRoot(TD_DEFAULT_DATA_DIR);
    const auto& list = CreepDB::GetList();
    ASSERT_GE(list.size(), 4u);
    std::vector<int> ids = CreepDB::GetPrefabIDList();
    // Sorting brings equal numbers next to each other, which adjacent_find needs in order to spot
    // duplicates.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end()) << "prefabIDs are unique";
    for (const auto& ref : list) {
        ASSERT_TRUE(ref);
        EXPECT_FALSE(ref->unitName.empty());
        EXPECT_GT(ref->CurrentStats().hp, 0);
    }
    // Catches problems that were logged while loading but still left a list that passes the checks
    // above.
    EXPECT_FALSE(engine::Log::Contains("ERROR"));
}

}  // namespace
}  // namespace td::test
