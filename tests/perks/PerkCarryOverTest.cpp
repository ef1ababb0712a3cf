/*
 * Follows perks and perk currency from level to level, through wins, losses, restarts and levels
 * that take no part. The first tests play real scenes: Load() starts a level, Buy() spends
 * currency, Win() or Lose() ends it, and Next() or Restart() moves on. A win fills the static
 * cache in PerkManager, and a level that carries over reads it when it starts. The last two tests
 * fill that cache by hand and start a level from a LevelSetup instead.
 */
#include <string>

#include "engine/prefs/Prefs.h"
#include "engine/scene/SceneManager.h"
#include "perks/PerkFixture.h"

namespace td::test {
namespace {

// Levels of one run of the program loaded from tests/data/perks/scenes: PerkLevel1 (perk currency
// 10, pays 3 on a win, next level PerkLevel2) and PerkLevel2 (currency 4), both carrying perks
// and resources over, and PerkLevelPlain without a perk manager. Test perks: 0 Heavy Bolts
// (cost 4, tower 4 +3 damage), 1 Far Sight (2, tower 4 range x1.5), 9 Supply (3, grants
// [50, 5]).
class PerkCarryOverTest : public PerkFixture {
  protected:
    static void Load(const std::string& scene) {
        ASSERT_TRUE(engine::SceneManager::LoadScene(scene)) << engine::SceneManager::LastError();
        engine::Engine::Tick(0.02);  // the level starts
        ASSERT_TRUE(PerkManager::IsEnabled() || scene == "PerkLevelPlain");
    }
    // Ending the game while lives are left counts as a win.
    static void Win() {
        GameControl::EndGame();
        ASSERT_TRUE(GameControl::HasPlayerWon());
    }
    // Takes all remaining lives in one go, which ends the game as a loss.
    static void Lose() {
        GameControl::LostLife(GameControl::GetLife());
        ASSERT_TRUE(GameControl::IsGameOver());
        ASSERT_FALSE(GameControl::HasPlayerWon());
    }
    // The tick lets the newly loaded level start, so that its perks and resources are in place
    // before a test reads them.
    static void Next() {
        GameControl::NextLevel();
        engine::Engine::Tick(0.02);
    }
    static void Restart() {
        GameControl::RestartLevel();
        engine::Engine::Tick(0.02);
    }
};

TEST_F(PerkCarryOverTest, BeforeAnyWinALostLevelCarriesNothing) {
    Load("PerkLevel1");
    ASSERT_TRUE(Buy(1));
    // Far Sight costs 2 of the level's 10.
    EXPECT_EQ(PerkManager::GetRsc(), 8);
    Lose();
    EXPECT_FALSE(PerkManager::cached);

    Restart();
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name, "PerkLevel1");
    EXPECT_FALSE(IsBought(1));
    EXPECT_EQ(PerkManager::GetRsc(), 10) << "the level's own starting currency";
    // A multiplier of 1 changes nothing, so the lost perk no longer has an effect.
    EXPECT_EQ(PerkManager::GetMulUnitAttackRange(4, 1), 1);
    EXPECT_TRUE(PerkManager::GetCachedPurchasedIDList().empty());
}

TEST_F(PerkCarryOverTest, AWinCarriesPerksAndCurrencyAndALaterLossKeepsWhatWasBought) {
    Load("PerkLevel1");
    ASSERT_TRUE(Buy(0));
    ASSERT_TRUE(Buy(1));
    EXPECT_EQ(PerkManager::GetRsc(), 4);
    Win();
    // 10 less 4 and 2 leaves 4, and the win adds 3. Caching before the payment would store 4.
    EXPECT_EQ(PerkManager::GetCachedRsc(), 7) << "the win's 3 are paid before caching";
    EXPECT_EQ(PerkManager::GetCachedPurchasedIDList(), (Ints{0, 1}));

    Next();
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name, "PerkLevel2");
    EXPECT_TRUE(IsBought(0));
    EXPECT_TRUE(IsBought(1));
    EXPECT_EQ(PerkManager::GetRsc(), 7) << "carried, not the level's 4, and nothing charged again";
    EXPECT_EQ(PerkManager::GetModUnitDmgMin(4, 0), 3) << "re-applied at start";
    EXPECT_EQ(PerkManager::GetMulUnitAttackRange(4, 1), 1.5f);
    EXPECT_EQ(PerkManager::uPIDList, (Ints{0, 1}));

    ASSERT_TRUE(Buy(9));
    EXPECT_EQ(PerkManager::GetRsc(), 4);
    // Supply's grant of 50 and 5 is included in these amounts.
    EXPECT_EQ(RscManager::GetResourceList(), (Ints{150, 15}));
    // Once a win has filled the cache, a purchase joins the cached list right away. The cached
    // currency is not touched by it and stays at 7.
    EXPECT_EQ(PerkManager::GetCachedPurchasedIDList(), (Ints{0, 1, 9})) << "carried at once";
    Lose();

    Restart();
    EXPECT_TRUE(IsBought(9)) << "bought after a win: kept through the loss";
    EXPECT_TRUE(IsBought(0));
    // Supply is owned again without its price of 3 being taken from the restored 7.
    EXPECT_EQ(PerkManager::GetRsc(), 7) << "the currency of the last win, not what was left";
    EXPECT_EQ(RscManager::GetResourceList(), (Ints{150, 15})) << "Supply paid again at this start";
    EXPECT_EQ(PerkManager::GetPurchasedPrefabIDList(), (Ints{0, 1, 9}));
}

TEST_F(PerkCarryOverTest, ALevelWithoutAPerkManagerAppliesNoPerksAndKeepsTheCache) {
    Load("PerkLevel1");
    ASSERT_TRUE(Buy(0));
    Win();

    // Loaded by name, because the next level after PerkLevel1 is PerkLevel2.
    Load("PerkLevelPlain");
    EXPECT_FALSE(PerkManager::IsEnabled());
    EXPECT_EQ(PerkManager::GetModUnitDmgMin(4, 0), 0) << "no perk applies in a level without perks";
    EXPECT_TRUE(PerkManager::GetModUnitCost(4).empty());
    Floats reward{10, 0};
    PerkManager::ApplyRscGainCreepKilled(reward);
    EXPECT_EQ(reward, (Floats{10, 0}));
    Win();
    // 10 less 4 for Heavy Bolts plus 3 for the first win. The second win, in the level without a
    // perk manager, neither adds to this nor clears it.
    EXPECT_EQ(PerkManager::GetCachedRsc(), 9) << "untouched by the perk-less level";
    EXPECT_EQ(PerkManager::GetCachedPurchasedIDList(), Ints{0});

    Next();
    EXPECT_TRUE(IsBought(0)) << "the carried perk is back with the next perk manager";
    EXPECT_EQ(PerkManager::GetRsc(), 9);
    EXPECT_EQ(PerkManager::GetModUnitDmgMin(4, 0), 3);
}

// Perks carried into a level that leaves one out stay carried for later levels.
TEST_F(PerkCarryOverTest, ACarriedPerkLeftOutOfALevelStaysCarried) {
    // Stands in for an earlier win. The cache has to be filled before StartLevel(), since the
    // level takes it over while starting.
    PerkManager::cached = true;
    PerkManager::cachedPurchasedIDList = {0, 1};
    PerkManager::cachedRsc = 5;
    LevelSetup setup;
    setup.carryOver = true;
    setup.unavailable = {1};
    setup.purchased = {9};  // the level's own list gives way to the carried one
    StartLevel(setup);
    EXPECT_TRUE(IsBought(0));
    EXPECT_EQ(PerkManager::GetPerk(1), nullptr);
    EXPECT_FALSE(IsBought(9));
    EXPECT_EQ(PerkManager::GetRsc(), 5);
    // Far Sight is on the carried list but missing from this level, so its range multiplier must
    // not apply.
    EXPECT_EQ(PerkManager::GetMulUnitAttackRange(4, 1), 1);
    PerkManager::CachedProgress();
    // Storing progress must merge with what was carried: writing just the perks bought in this
    // level would leave {0} and lose perk 1.
    EXPECT_EQ(PerkManager::GetCachedPurchasedIDList(), (Ints{0, 1}));
}

// The setup does not ask for carry-over, so the level starts with its own 6 and without the cached
// perk.
TEST_F(PerkCarryOverTest, WithoutCarryOverALevelNeitherTakesNorStores) {
    PerkManager::cached = true;
    PerkManager::cachedPurchasedIDList = {0};
    PerkManager::cachedRsc = 50;
    LevelSetup setup;
    setup.perkRsc = 6;
    StartLevel(setup);
    EXPECT_FALSE(IsBought(0));
    EXPECT_EQ(PerkManager::GetRsc(), 6);
    ASSERT_TRUE(Buy(1));
    PerkManager::CachedProgress();
    // After the purchase the level holds 4. CachedProgress() must not write that over the 50, nor
    // add perk 1 to the cached list.
    EXPECT_EQ(PerkManager::GetCachedRsc(), 50);
    EXPECT_EQ(PerkManager::GetCachedPurchasedIDList(), Ints{0});
}

}  // namespace
}  // namespace td::test
