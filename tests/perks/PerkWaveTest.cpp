/*
 * Tests the two-way link between waves and perks. In one direction the spawner's wave index
 * decides whether a perk may be bought; in the other, clearing a wave pays life and resources
 * through the purchased perks and unlocks those due by that wave. Each test hands its perks to the
 * fixture with UsePerks before StartLevel, then reads the results back through the static
 * managers.
 */
#include <vector>

#include "perks/PerkFixture.h"
#include "waves/SpawnManager.h"
#include "waves/Wave.h"

namespace td::test {
namespace {

using PerkWaveTest = PerkFixture;

// The spawn manager's current wave index sets the wave number a perk waits for.
TEST_F(PerkWaveTest, AWaveGatedPerkWaitsForTheWaveNumber) {
    Perk gated = MakePerk(1, _PerkType::GainLife);
    gated.minWave = 1;
    Perk later = MakePerk(2, _PerkType::GainLife);
    later.minWave = 4;
    UsePerks({gated, later});
    StartLevel();
    auto* spawner = engine::World::CreateGameObject("Spawner")->AddComponent<SpawnManager>();
    ASSERT_EQ(SpawnManager::instance.get(), spawner);

    struct Case {
        int waveIdx;
        _Status first, second;
    };
    const Case cases[] = {
        {-1, _Status::InsufficientWave, _Status::InsufficientWave},  // before the first wave: wave 0
        {0, _Status::Ready, _Status::InsufficientWave},
        {2, _Status::Ready, _Status::InsufficientWave},
        {3, _Status::Ready, _Status::Ready},
    };
    for (const Case& c : cases) {
        spawner->currentWaveIdx = c.waveIdx;
        EXPECT_EQ(PerkManager::GetPerk(1)->UpdateStatus(), c.first) << "wave index " << c.waveIdx;
        EXPECT_EQ(PerkManager::GetPerk(2)->UpdateStatus(), c.second) << "wave index " << c.waveIdx;
    }
    // The loop left perk 2 Ready at index 3. Index 2 is wave 3, one short of minWave 4, so the
    // status is refreshed to blocked before the text is read.
    spawner->currentWaveIdx = 2;
    PerkManager::GetPerk(2)->UpdateStatus();
    EXPECT_EQ(PerkManager::GetPerk(2)->GetDespUnavailable(), "available after wave 4");
}

// A cleared wave pays its bonuses through the perk modifiers and grants the perks due by then.
TEST_F(PerkWaveTest, AClearedWavePaysPerkBonusesAndGrantsDuePerks) {
    Perk lifeBonus = MakePerk(1, _PerkType::LifeGainWaveCleared, _EffType::Modifier);
    lifeBonus.gain = 2;
    Perk richer = MakePerk(2, _PerkType::RscGainWaveCleared, _EffType::Multiplier);
    richer.gain = 1.5f;
    Perk granted = MakePerk(3, _PerkType::GainRsc);
    granted.autoUnlockOnWave = 3;
    granted.gainList = {1, 1};
    UsePerks({lifeBonus, richer, granted});
    // Perks 1 and 2 start as purchased so that their bonuses count from the first cleared wave;
    // perk 3 is left for the wave to grant.
    LevelSetup setup;
    setup.purchased = {1, 2};
    setup.rscList = {0, 0};
    setup.life = 5;
    StartLevel(setup);

    // Wave takes a zero-based index, so this is wave 2 and perk 3, due on wave 3, must stay
    // unbought. Life goes 5 + 2 = 7 and resources become 10 x 1.5 = 15 and 3 x 1.5 = 4.5.
    Wave second(1);
    second.rscGainOnCleared = {10, 3};
    second.perkRscGainOnCleared = 2;
    second.Cleared();
    EXPECT_EQ(GameControl::GetLife(), 7) << "the bonus is paid for a wave that grants no life";
    EXPECT_EQ(RscManager::GetResourceList(), (Ints{15, 4})) << "4.5 rounds to 4";
    EXPECT_EQ(PerkManager::GetRsc(), 2);
    EXPECT_FALSE(IsBought(3));

    Wave third(2);
    third.rscGainOnCleared = {0, 0};
    third.Cleared();
    EXPECT_TRUE(IsBought(3)) << "granted when the third wave is cleared";
    EXPECT_EQ(RscManager::GetResourceList(), (Ints{16, 5}))
        << "its grant of [1, 1] is paid as a generic gain, not scaled as a wave reward";
}

}  // namespace
}  // namespace td::test
