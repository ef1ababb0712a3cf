/*
 * Exercises buying and granting perks inside a level: the price check, the charge, the applied
 * effect, the refusal messages and the grants for cleared waves. A case normally fills a
 * LevelSetup, lets the fixture build the level from it and then buys by prefab id, which the
 * fixture turns into a list position. Outcomes are read from PerkManager and RscManager and from
 * two event records, popups for messages and rscEvents for currency changes.
 */
#include <string>
#include <vector>

#include "audio/AudioManager.h"
#include "engine/audio/AudioBackend.h"
#include "engine/audio/HeadlessAudioBackend.h"
#include "perks/PerkFixture.h"

namespace td::test {
namespace {

// The test perks (tests/data/perks/DB/PerkDB.json): 0 Heavy Bolts (cost 4), 1 Far Sight (2),
// 2 Medic (1, needs 0 and 1), 3 Deep Frost, 4 Bounty, 5 Greed, 6 Veteran (granted after wave 3),
// 7 Never Granted (autoUnlockOnWave 0), 8 Bargain (halves perk 0's price), 9 Supply (3, or
// [30, 1] in resources).
class PerkPurchaseTest : public PerkFixture {
  protected:
    void SetUp() override {
        // The base set-up resets the process state, which drops subscribers, so this subscription
        // has to come after it.
        PerkFixture::SetUp();
        rscEvents.clear();
        Vorn::onPerkRscChangedE.Subscribe([this](int rsc) { rscEvents.push_back(rsc); });
    }
    // The announced currency totals in order. It stays empty as long as nothing is charged.
    Ints rscEvents;
};

TEST_F(PerkPurchaseTest, WorkingCopiesFollowTheDatabaseLessTheLevelsUnavailablePerks) {
    LevelSetup setup;
    setup.unavailable = {1, 6};
    StartLevel(setup);
    Ints ids;
    for (const Perk& perk : PerkManager::GetPerkList()) ids.push_back(perk.prefabID);
    // Leaving out 1 and 6 closes the gaps, so position and prefab id part ways: position 1 now
    // holds perk 2, and the eight copies end at position 7.
    EXPECT_EQ(ids, (Ints{0, 2, 3, 4, 5, 7, 8, 9}));
    EXPECT_EQ(PerkManager::GetPerk(1), nullptr);
    EXPECT_EQ(PerkManager::GetPerkFromList(1)->prefabID, 2);
    EXPECT_EQ(PerkManager::GetPerkFromList(8), nullptr);
    EXPECT_EQ(PerkManager::GetPerkFromList(-1), nullptr);
    EXPECT_NE(PerkManager::GetPerk(0), PerkDB::GetPrefab(0)) << "a copy, not the template";
}

TEST_F(PerkPurchaseTest, BuyingChargesThePriceMarksThePerkAndApplysIt) {
    LevelSetup setup;
    setup.perkRsc = 7;
    StartLevel(setup);
    EXPECT_TRUE(Buy(0));
    // 7 - 4 = 3, announced once with the new total and not the amount paid.
    EXPECT_EQ(PerkManager::GetRsc(), 3);
    EXPECT_EQ(rscEvents, Ints{3});
    EXPECT_TRUE(IsBought(0));
    EXPECT_EQ(PerkManager::GetPurchasedPrefabIDList(), Ints{0});
    EXPECT_EQ(PerkManager::uPIDList, Ints{0});
    EXPECT_EQ(PerkManager::GetModUnitDmgMin(4, 0), 3);
    EXPECT_TRUE(popups.empty());
}

TEST_F(PerkPurchaseTest, RefusedPurchasesTellThePlayerAndChangeNothing) {
    struct Case {
        const char* what;
        int perkRsc;
        bool useRscManager;
        Ints held;
        int perk;
        bool buyFirst;
        std::string message;
    };
    // In the second row 29 is one short of the 30 asked, and the 99 perk currency does not help
    // because the price is in resources. In the third, plenty of currency is left, so only the
    // earlier purchase can cause the refusal.
    const Case cases[] = {
        {"too little perk currency", 3, false, {100, 10}, 0, false, "Insufficient Resource"},
        {"too few resources", 99, true, {29, 10}, 9, false, "Insufficient Resource"},
        {"already bought", 99, false, {100, 10}, 9, true, "Perk already purchased"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetProcessState();
        popups.clear();
        // The reset above dropped the fixture's handler. Without this new one no message would be
        // recorded.
        Vorn::onPopupMessageE.Subscribe([this](const std::string& msg) { popups.push_back(msg); });
        LevelSetup setup;
        setup.perkRsc = c.perkRsc;
        setup.useRscManagerForCost = c.useRscManager;
        setup.rscList = c.held;
        StartLevel(setup);
        if (c.buyFirst) {
            ASSERT_TRUE(Buy(c.perk));
        }
        // Taken after any first purchase, so the comparison below covers the refused attempt alone
        // and not the cost or the grant of the first.
        const int rscBefore = PerkManager::GetRsc();
        const Ints heldBefore = RscManager::GetResourceList();
        const Ints boughtBefore = PerkManager::GetPurchasedPrefabIDList();

        EXPECT_FALSE(Buy(c.perk));
        EXPECT_EQ(popups, std::vector<std::string>{c.message});
        EXPECT_EQ(PerkManager::GetRsc(), rscBefore);
        EXPECT_EQ(RscManager::GetResourceList(), heldBefore);
        EXPECT_EQ(PerkManager::GetPurchasedPrefabIDList(), boughtBefore);
        EXPECT_EQ(IsBought(c.perk), c.buyFirst);
    }
}

TEST_F(PerkPurchaseTest, PricesInResourcesAreTakenFromTheResourceManager) {
    LevelSetup setup;
    setup.useRscManagerForCost = true;
    setup.perkRsc = 0;
    // Exactly the price, so this also checks that holding just enough is sufficient.
    setup.rscList = {30, 1};
    StartLevel(setup);
    ASSERT_TRUE(Buy(9));
    // [30, 1] paid, then the perk's own grant of [50, 5].
    EXPECT_EQ(RscManager::GetResourceList(), (Ints{50, 5}));
    EXPECT_EQ(PerkManager::GetRsc(), 0);
}

TEST_F(PerkPurchaseTest, ABoughtPerkCostPerkLowersTheNextPrice) {
    LevelSetup setup;
    setup.perkRsc = 3;
    StartLevel(setup);
    EXPECT_FALSE(Buy(0)) << "4 with 2 left after the discount perk would be too much";
    ASSERT_TRUE(Buy(8));
    EXPECT_EQ(PerkManager::GetPerk(0)->GetPurchaseCost(), 2);
    EXPECT_TRUE(Buy(0)) << "the discounted 2 is covered";
    // The discount perk costs 1 and the halved price is 4 x 0.5 = 2, which uses up the starting 3.
    EXPECT_EQ(PerkManager::GetRsc(), 0);
    EXPECT_EQ(PerkManager::GetPerk(1)->GetPurchaseCost(), 2) << "perks it does not target keep their price";
}

TEST_F(PerkPurchaseTest, ClearedWavesGrantDuePerksFreeAndOnce) {
    LevelSetup setup;
    setup.perkRsc = 5;
    StartLevel(setup);
    EXPECT_FALSE(IsBought(6));
    EXPECT_FALSE(IsBought(7)) << "autoUnlockOnWave 0 is never granted, not even at start";

    // One wave short of the due wave 3, so nothing may be granted yet.
    PerkManager::WaveCleared(2);
    EXPECT_FALSE(IsBought(6));
    PerkManager::WaveCleared(3);
    EXPECT_TRUE(IsBought(6));
    EXPECT_EQ(PerkManager::GetRsc(), 5) << "granted without charge";
    EXPECT_TRUE(rscEvents.empty());
    EXPECT_EQ(PerkManager::GetModUnitHP(11, 0), 10) << "and applied";
    // Perk 6 is still due by its wave number here, so only its purchased state keeps it from being
    // applied again and listed twice.
    PerkManager::WaveCleared(4);
    EXPECT_EQ(PerkManager::uPIDList, Ints{6}) << "granted once";
    PerkManager::WaveCleared(100);
    EXPECT_FALSE(IsBought(7));
}

TEST_F(PerkPurchaseTest, AtStartPreSetPerksAreAppliedWithoutCharge) {
    LevelSetup setup;
    setup.perkRsc = 1;
    // Their prices of 2 and 3 are beyond the currency of 1, so a start that went through the
    // normal purchase would refuse them.
    setup.purchased = {1, 9};
    setup.rscList = {100, 10};
    StartLevel(setup);
    EXPECT_TRUE(IsBought(1));
    EXPECT_TRUE(IsBought(9));
    EXPECT_EQ(PerkManager::GetRsc(), 1);
    EXPECT_EQ(PerkManager::GetMulUnitAttackRange(4, 1), 1.5f);
    // 100 + 50 and 10 + 5: one-off grants are paid at start as well, not just lasting modifiers.
    EXPECT_EQ(RscManager::GetResourceList(), (Ints{150, 15})) << "Supply paid at start";
    EXPECT_EQ(PerkManager::GetPurchasedPrefabIDList(), (Ints{1, 9}));
}

TEST_F(PerkPurchaseTest, APerkLeftOutOfTheLevelIsNeitherBoughtNorGranted) {
    LevelSetup setup;
    setup.perkRsc = 9;
    setup.purchased = {6};  // as if carried over
    setup.unavailable = {6};
    StartLevel(setup);
    PerkManager::WaveCleared(3);
    EXPECT_EQ(PerkManager::GetPerk(6), nullptr);
    // The id is on the purchased list and its wave has passed, yet with no working copy there is
    // nothing to apply.
    EXPECT_EQ(PerkManager::GetModUnitHP(11, 0), 0);
    EXPECT_EQ(PerkManager::GetPurchasedPrefabIDList(), Ints{6}) << "kept on the list";
}

// A purchase on the perk screen is heard; a perk granted for a cleared wave is not.
TEST_F(PerkPurchaseTest, OnlyAPurchaseMakesThePurchaseSound) {
    auto backend = std::make_unique<engine::HeadlessAudioBackend>();
    // Ownership moves to Install on the next line, so this plain pointer is kept for looking into
    // the backend. It must not be used after the final Reset.
    engine::HeadlessAudioBackend* audio = backend.get();
    engine::AudioBackend::Install(std::move(backend));
    AudioManager* sounds = engine::World::CreateGameObject("Audio")->AddComponent<AudioManager>();
    sounds->perkPurchased = engine::AudioClip::Create("bought", 5);
    sounds->invalidAction = engine::AudioClip::Create("refused", 5);
    auto heard = [&](const std::string& clip) {
        int count = 0;
        // Counts sources that are playing right now. No frame runs after StartLevel, so a clip
        // started by a purchase is still playing when counted.
        for (const auto& source : sounds->audioSourceList)
            if (source->isPlaying() && audio->CurrentClip(*source)->name() == clip) ++count;
        return count;
    };
    LevelSetup setup;
    setup.perkRsc = 5;
    StartLevel(setup);

    ASSERT_TRUE(Buy(1));
    EXPECT_EQ(heard("bought"), 1);
    PerkManager::WaveCleared(3);
    ASSERT_TRUE(IsBought(6));
    EXPECT_EQ(heard("bought"), 1) << "granted silently";
    // Perk 1 took 2 of the 5, and the remaining 3 do not cover the price of 4.
    EXPECT_FALSE(Buy(0));
    EXPECT_EQ(heard("refused"), 1);
    EXPECT_EQ(heard("bought"), 1);
    // The scene goes first, so the audio manager and its sources are gone before the backend they
    // play on.
    engine::World::Reset();
    engine::AudioBackend::Reset();
}

TEST_F(PerkPurchaseTest, WithoutAManagerNothingCanBeBought) {
    EXPECT_FALSE(PerkManager::PurchasePerk(0));
    PerkManager::WaveCleared(3);
    // With no manager there is no progress to store, so the cached flag must stay unset.
    PerkManager::CachedProgress();
    EXPECT_FALSE(PerkManager::cached);
    EXPECT_TRUE(PerkManager::GetPerkList().empty());
    EXPECT_EQ(PerkManager::GetPurchasedPerkCount(), 0);
    EXPECT_TRUE(popups.empty());
}

TEST_F(PerkPurchaseTest, AnIndexOutsideTheListIsRefusedWithAWarning) {
    LevelSetup setup;
    setup.perkRsc = 99;
    StartLevel(setup);
    // The database has ten perks at positions 0 to 9, so 10 is the first position past the end.
    EXPECT_FALSE(PerkManager::PurchasePerk(10));
    EXPECT_FALSE(PerkManager::PurchasePerk(-1));
    EXPECT_TRUE(engine::Log::Contains("PERKS: no perk at position 10"));
    EXPECT_EQ(PerkManager::GetRsc(), 99);
}

}  // namespace
}  // namespace td::test
