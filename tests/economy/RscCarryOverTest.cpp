/*
 * Checks how resource amounts pass from one level to the next through a static list that outlives
 * the managers. A level starts with its own amounts, the test then sets what is held at its end,
 * CachedRsc stores that, EndLevel closes the level and the next Level call takes the stored
 * amounts over. The order matters: CachedRsc works from the current manager, so it has to run
 * before EndLevel.
 */
#include <vector>

#include "core/GameControl.h"
#include "economy/EconomyFixture.h"
#include "engine/Engine.h"

namespace td::test {
namespace {

using Ints = std::vector<int>;

// These cases use the game's own resource types: Gold is carried, Crystal is not.
class RscCarryOverTest : public EconomyTest {
  protected:
    // The start amounts are given inside the lambda because carried amounts are laid over them at
    // set-up. Assigned after AddManager returns, they would overwrite what was carried.
    static RscManager* Level(Ints start, bool carryOver = true) {
        return AddManager([&](RscManager& m) {
            m.rscList = start;
            m.carryOver = carryOver;
        });
    }
};

TEST_F(RscCarryOverTest, AWinCarriesTheCarriedTypesToTheNextLevel) {
    RscManager* first = Level({100, 10});
    first->rscList = {250, 40};
    RscManager::CachedRsc();
    EXPECT_EQ(RscManager::GetCachedList(), (Ints{250, -1}));

    EndLevel();
    RscManager* next = Level({100, 10});
    // A stored -1 marks a type that is not carried: Gold takes 250 in place of 100, while Crystal
    // keeps the level's own 10.
    EXPECT_EQ(next->rscList, (Ints{250, 10}));
}

TEST_F(RscCarryOverTest, AWinThroughGameControlPaysTheRewardThenCarriesIt) {
    RscManager* manager = Level({100, 10});
    engine::GameObject* object = engine::World::CreateGameObject("GameControl");
    object->SetActive(false);
    GameControl* gc = object->AddComponent<GameControl>();
    gc->rscGainOnWin = {50.5f};  // short list: padded with 0 when the level starts
    gc->life = 3;
    object->SetActive(true);
    engine::Engine::Tick(0.02);
    EXPECT_EQ(gc->rscGainOnWin, (std::vector<float>{50.5f, 0.0f}));

    GameControl::EndGame();
    EXPECT_TRUE(GameControl::HasPlayerWon());
    // 100 + 50.5 = 150.5 goes to the even 150; rounding halves up would give 151.
    EXPECT_EQ(manager->rscList, (Ints{150, 10})) << "50.5 rounds half to even";
    EXPECT_EQ(RscManager::GetCachedList(), (Ints{150, -1})) << "cached after the reward";
    EXPECT_EQ(gc->rscGainOnWin, (std::vector<float>{50.5f, 0.0f}))
        << "the level's reward list is not changed by paying it";
}

TEST_F(RscCarryOverTest, ALossLeavesTheStoredListAsItWas) {
    RscManager* won = Level({100, 0});
    won->rscList = {300, 5};
    RscManager::CachedRsc();
    EndLevel();

    RscManager* lost = Level({100, 0});
    EXPECT_EQ(lost->rscList, (Ints{300, 0}));
    lost->rscList = {7, 7};  // spent, then the level is lost: no CachedRsc
    EndLevel();

    RscManager* retry = Level({100, 0});
    EXPECT_EQ(retry->rscList, (Ints{300, 0}));
}

TEST_F(RscCarryOverTest, WithoutCarryOverNothingIsStoredOrTaken) {
    RscManager* first = Level({100, 0}, false);
    first->rscList = {999, 9};
    RscManager::CachedRsc();
    EXPECT_TRUE(RscManager::GetCachedList().empty());
    EndLevel();

    Level({100, 0})->rscList = {250, 1};
    RscManager::CachedRsc();
    EndLevel();
    // A level that does not carry over starts from its own amounts and keeps the stored list.
    RscManager* plain = Level({50, 5}, false);
    EXPECT_EQ(plain->rscList, (Ints{50, 5}));
    RscManager::CachedRsc();
    // The plain level's 50 has not replaced the stored 250, although CachedRsc was called.
    EXPECT_EQ(RscManager::GetCachedList(), (Ints{250, -1}));
}

TEST_F(RscCarryOverTest, AStoredListForAnotherTypeCountIsIgnored) {
    Level({100, 0})->rscList = {250, 40};
    RscManager::CachedRsc();
    EndLevel();

    UseTypes({{"Gold"}, {"Crystal"}, {"Ore"}});
    RscManager* threeTypes = Level({100, 10, 1});
    // Two stored entries do not fit three types, so the start amounts stand. The stored list is
    // kept, not cleared.
    EXPECT_EQ(threeTypes->rscList, (Ints{100, 10, 1}));
    EXPECT_EQ(RscManager::GetCachedList(), (Ints{250, -1}));
}

}  // namespace
}  // namespace td::test
