/*
 * Activates abilities in a loaded level and reads back hit points, effects and energy to pin down
 * whom the hits reach and when. A test places creeps or waits for finished towers, calls
 * ActivateAbility with a list index, then checks at once or runs fixed 0.02 s frames until a delay
 * or an effect is over. Expected values follow from the prefabs: a Walker has 10 HP, a Dummy 50,
 * and an ordinary hit takes 3.
 */
#include <gtest/gtest.h>

#include <vector>

#include "abilities/AbilityScene.h"
#include "economy/TowerManager.h"
#include "units/UnitTower.h"

namespace td::test {
namespace {

class AbilityHitTest : public AbilitySceneTest {
  protected:
    // The level's two walls, once they have registered and finished their construction.
    static std::vector<UnitTower*> BuiltWalls() {
        Seconds(1.2);
        std::vector<UnitTower*> walls;
        // The order matters to callers: walls[0] is the east wall and walls[1] the west one.
        for (const char* name : {"WallEast", "WallWest"})
            walls.push_back(engine::World::Find(name)->GetComponent<UnitTower>());
        EXPECT_EQ(TowerManager::GetActiveUnitList().size(), 2u);
        for (UnitTower* wall : walls) EXPECT_FALSE(wall->InConstruction());
        return walls;
    }
};

constexpr int kStrike = 10;  // targeted, 3 damage within 2.5, no delay
constexpr int kBlast = 11;   // untargeted, 3 damage after 1 second, costs 20
constexpr int kNuke = 12;    // untargeted, 1000 damage at once
constexpr int kTrick = 14;   // Custom: pays 15, cooldown 3
constexpr int kStorm = 17;   // untargeted, creeps and towers
constexpr int kFrost = 18;   // untargeted, no damage, carries effect 0 (and the unknown 99)
constexpr int kMend = 20;    // untargeted, friendly: Regrow (5 HP per second for 2 seconds)
constexpr int kPatch = 21;   // targeted, friendly, within 1: Regrow

// Four Walkers on Main, released at 0, 0.5, 1.0 and 1.5 seconds.
void ReleaseFourWalkers() {
    Wave wave;
    wave.subWaveList[0].prefab = CreepDB::GetPrefab(0);
    wave.subWaveList[0].path = engine::World::Find("Main")->GetComponent<Path>();
    wave.subWaveList[0].spawnCount = 4;
    wave.subWaveList[0].spacing = 0.5f;
    SpawnManager::instance->waveList = {wave};
    SpawnManager::Init();
    SpawnManager::Spawn();
}

TEST_F(AbilityHitTest, DelayedBlastHitsEveryCreepAliveWhenTheDelayEndsOnceEach) {
    LoadLevel();
    ReleaseFourWalkers();
    // 30 frames: past the releases at 0 and 0.5 s, before the one at 1.0 s.
    Seconds(0.6);
    ASSERT_EQ(Creeps().size(), 2u);

    AbilityManager::ActivateAbility(Index(kBlast), glm::vec3(0));
    EXPECT_EQ(Manager().rsc, 80) << "paid on activation";
    EXPECT_EQ(activated, (std::vector<int>{kBlast}));
    Seconds(0.2);
    // One of the creeps alive at activation leaves play before the hits.
    Creeps()[1]->Destroyed(true);
    Seconds(0.76);  // 0.98 s after activation: the third and fourth creep are out, nothing is hit yet
    ASSERT_EQ(Creeps().size(), 3u);
    for (UnitCreep* creep : Creeps()) EXPECT_EQ(creep->GetHP(), 10) << "before the delay ends";

    // Two more frames complete the second. Two of the creeps hit here were released after the
    // activation, so targets are collected when the delay ends, not when the ability is paid.
    Seconds(0.04);
    ASSERT_EQ(Creeps().size(), 3u);
    for (UnitCreep* creep : Creeps()) EXPECT_EQ(creep->GetHP(), 7) << "every creep alive then, exactly once";
}

TEST_F(AbilityHitTest, CreepsReleasedByTheHitsSurviveThem) {
    LoadLevel();
    for (float z : {5.0f, 8.0f, 11.0f}) SpawnCreep(1, {0, 0, z});

    AbilityManager::ActivateAbility(Index(kNuke), glm::vec3(0));

    // The nuke kills three Splitters, which release 3 x 3 = 9 Walkers while the hits are still
    // running. A Walker has 10 HP against 1000 damage, so nine survivors mean the target list was
    // fixed before the first hit.
    const std::vector<UnitCreep*> left = Creeps();
    ASSERT_EQ(left.size(), 9u) << "three Walkers from each Splitter, and no Splitter";
    for (UnitCreep* creep : left) {
        EXPECT_EQ(creep->prefabID, 0);
        EXPECT_EQ(creep->GetHP(), 10) << "released during the hits: not hit";
    }
}

TEST_F(AbilityHitTest, TargetedStrikeHitsOnlyCreepsWithinItsRangeOfThePoint) {
    LoadLevel();
    const glm::vec3 point(0, 0, 10);
    // Range 2.5 plus the creep's radius 0.25: the edge counts, not only the centre.
    struct Case {
        glm::vec3 offset;
        bool hit;
    };
    // The limit is 2.75 in a straight line: 2.74 is in and 2.76 is out. The diagonal (1.9, 1.9)
    // lies about 2.69 away and still counts.
    const std::vector<Case> cases = {
        {{0, 0, 0}, true},      {{2, 0, 0}, true},      {{0, 0, -2.74f}, true}, {{1.9f, 0, 1.9f}, true},
        {{0, 0, 2.76f}, false}, {{-2.8f, 0, 0}, false}, {{5, 0, 5}, false},
    };
    std::vector<UnitCreep*> dummies;
    for (const Case& c : cases) dummies.push_back(SpawnCreep(2, point + c.offset));

    AbilityManager::ActivateAbility(Index(kStrike), point);

    for (std::size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(dummies[i]->GetHP(), cases[i].hit ? 47 : 50)
            << "offset " << cases[i].offset.x << ", " << cases[i].offset.z;
    EXPECT_TRUE(Get(kStrike).OnCooldown());
    EXPECT_EQ(Manager().rsc, 90);
}

TEST_F(AbilityHitTest, AbilityForEveryoneHitsEveryCreepAndTowerAndLeavesTheListsAlone) {
    LoadLevel();
    const std::vector<UnitTower*> walls = BuiltWalls();
    std::vector<UnitCreep*> dummies;
    for (float x : {-10.0f, 0.0f, 10.0f}) dummies.push_back(SpawnCreep(2, {x, 0, 20}));
    // Copies, not references, so that the comparison after the activation also notices a changed
    // order.
    const std::vector<engine::Ref<Unit>> creepsBefore = SpawnManager::GetActiveUnitList();
    const std::vector<Unit*> towersBefore = TowerManager::GetActiveUnitList();

    AbilityManager::ActivateAbility(Index(kStorm), glm::vec3(0));

    for (UnitCreep* dummy : dummies) EXPECT_EQ(dummy->GetHP(), 47);
    for (UnitTower* wall : walls) EXPECT_EQ(wall->GetHP(), 17);
    EXPECT_EQ(SpawnManager::GetActiveUnitList(), creepsBefore);
    EXPECT_EQ(TowerManager::GetActiveUnitList(), towersBefore);
}

TEST_F(AbilityHitTest, FriendlyAbilityHealsEveryTowerAndNoCreep) {
    LoadLevel();
    const std::vector<UnitTower*> walls = BuiltWalls();
    // From 10, the whole heal of 5 x 2 ends at 20.
    for (UnitTower* wall : walls) wall->hp = 10;
    UnitCreep* dummy = SpawnCreep(2, {6, 0, 24});

    AbilityManager::ActivateAbility(Index(kMend), glm::vec3(0));
    // Runs past the 2 seconds of the effect, so the healing is complete. The tolerance below is a
    // little more than one frame of it, 5 x 0.02 = 0.1.
    Seconds(2.2);

    for (UnitTower* wall : walls) EXPECT_NEAR(wall->GetHP(), 20, 0.11) << "5 per second for 2 seconds";
    // A Dummy at full health would not show a heal in its HP, so the effect list is checked
    // instead.
    EXPECT_TRUE(dummy->allEffectList.empty());
}

TEST_F(AbilityHitTest, TargetedFriendlyAbilityReachesOnlyTheTowersNearThePoint) {
    LoadLevel();
    const std::vector<UnitTower*> walls = BuiltWalls();
    // Within 1 plus the tower's body radius of the east wall only.
    AbilityManager::ActivateAbility(Index(kPatch), glm::vec3(6, 0, 25.2f));
    EXPECT_EQ(walls[0]->allEffectList.size(), 1u);
    EXPECT_TRUE(walls[1]->allEffectList.empty());
}

TEST_F(AbilityHitTest, CustomAbilityPaysAndCoolsDownButHitsNothing) {
    LoadLevel();
    UnitCreep* dummy = SpawnCreep(2, {0, 0, 10});

    // The point is exactly where the Dummy stands, and the second that follows would also expose a
    // delayed hit. It is shorter than the cooldown of 3, which therefore still runs.
    AbilityManager::ActivateAbility(Index(kTrick), glm::vec3(0, 0, 10));
    Seconds(1);

    EXPECT_EQ(dummy->GetHP(), 50);
    EXPECT_EQ(Manager().rsc, 85);
    EXPECT_TRUE(Get(kTrick).OnCooldown());
    EXPECT_EQ(activated, (std::vector<int>{kTrick}));
}

TEST_F(AbilityHitTest, HitsCarryTheAbilitysEffectsAndSkipUnknownOnes) {
    LoadLevel();
    UnitCreep* dummy = SpawnCreep(2, {0, 0, 10});

    AbilityManager::ActivateAbility(Index(kFrost), glm::vec3(0));

    EXPECT_EQ(dummy->GetHP(), 50) << "no damage, yet the effects apply";
    // One entry from a list of two IDs: 99 is dropped without stopping effect 0.
    ASSERT_EQ(dummy->allEffectList.size(), 1u);
    EXPECT_EQ(dummy->allEffectList[0].prefabID, 0);
    EXPECT_FLOAT_EQ(dummy->activeEffectMul.stats.speed, 0.5f);
}

}  // namespace
}  // namespace td::test
