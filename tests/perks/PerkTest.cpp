/*
 * Tests a single perk: when it may be bought and what it says if not, what it costs, which ids it
 * answers for, what its slots return, how it is cloned and what buying it changes. Some cases work
 * on a bare Perk with no level and call SetupCallback by hand; the others replace the database,
 * start a level and act on the level's working copies, so that the templates can be checked for
 * being unchanged. Table cases that start a level per row reset the process state first. The last
 * two cases load the shipped perk file and a broken one.
 */
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "abilities/AbilityDB.h"
#include "combat/EffectDB.h"
#include "perks/PerkFixture.h"
#include "units/TowerDB.h"

namespace td::test {
namespace {

using PerkTest = PerkFixture;

// Prefab ids of the perks made below; the tables use them both as prerequisites and as perks
// already bought.
constexpr int kAlpha = 100, kBeta = 101, kSubject = 200;

// A perk can fail several conditions at once but reports one status with one text, so the rows pin
// down which reason wins as well as each reason alone.
TEST_F(PerkTest, StatusFollowsItsPriorityAndExplainsItself) {
    // minLevel is compared with the highest level reached, inclusively: 3 against 2 is too low, 3
    // against 3 is enough. text is the exact wording shown to the player, empty when the perk is
    // ready. prereqAfter is what remains of the list once the met prerequisites are gone.
    struct Case {
        const char* what;
        int minLevel = 0, minWave = 0, minPerkCount = 0;
        Ints prereq;
        int highestLevel = 0;
        Ints bought;
        _Status status;
        std::string text;
        Ints prereqAfter;
    };
    // Without a spawner wave 1 counts as reached and wave 4 does not. The row with every condition
    // unmet must report the prerequisite, and once the prerequisites are bought the level
    // shortfall shows through.
    const Case cases[] = {
        {"no condition", 0, 0, 0, {}, 0, {}, _Status::Ready, "", {}},
        {"level not reached", 3, 0, 0, {}, 2, {}, _Status::InsufficientLvl, "available in later game", {}},
        {"level reached", 3, 0, 0, {}, 3, {}, _Status::Ready, "", {}},
        {"wave 1 without a spawner", 0, 1, 0, {}, 0, {}, _Status::Ready, "", {}},
        {"wave 4 without a spawner",
         0,
         4,
         0,
         {},
         0,
         {},
         _Status::InsufficientWave,
         "available after wave 4",
         {}},
        {"no perk count needed", 0, 0, 0, {}, 0, {}, _Status::Ready, "", {}},
        {"too few perks bought",
         0,
         0,
         2,
         {},
         0,
         {kAlpha},
         _Status::InsufficientPP,
         "available after 2 perks has been purchased",
         {}},
        {"enough perks bought", 0, 0, 2, {}, 0, {kAlpha, kBeta}, _Status::Ready, "", {}},
        {"prerequisite beats every other reason",
         3,
         5,
         1,
         {kAlpha},
         2,
         {},
         _Status::PrereqNoMet,
         "require Alpha",
         {kAlpha}},
        {"two prerequisites named in order",
         0,
         0,
         0,
         {kAlpha, kBeta},
         0,
         {},
         _Status::PrereqNoMet,
         "require Alpha, Beta",
         {kAlpha, kBeta}},
        {"a met prerequisite is dropped",
         0,
         0,
         0,
         {kAlpha, kBeta},
         0,
         {kAlpha},
         _Status::PrereqNoMet,
         "require Beta",
         {kBeta}},
        {"prerequisites met, level still short",
         3,
         0,
         0,
         {kAlpha, kBeta},
         2,
         {kBeta, kAlpha},
         _Status::InsufficientLvl,
         "available in later game",
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row needs its own database, level and highest level reached, all held in static
        // state; without the reset a row would inherit the perks bought in the one before.
        ResetProcessState();
        Perk alpha = MakePerk(kAlpha, _PerkType::GainLife);
        alpha.name = "Alpha";
        Perk beta = MakePerk(kBeta, _PerkType::GainLife);
        beta.name = "Beta";
        Perk subject = MakePerk(kSubject, _PerkType::GainLife);
        subject.minLevel = c.minLevel;
        subject.minWave = c.minWave;
        subject.minPerkCount = c.minPerkCount;
        subject.prereq = c.prereq;
        UsePerks({alpha, beta, subject});
        // Set after the reset and before the level starts, so that the start already sees this
        // row's value.
        GameControl::highestLevelID = c.highestLevel;
        LevelSetup setup;
        setup.purchased = c.bought;
        StartLevel(setup);

        // This is the level's working copy, so the changes to its prerequisites must not show in
        // the database's template.
        Perk* perk = PerkManager::GetPerk(kSubject);
        ASSERT_NE(perk, nullptr);
        // The call both returns the new status and stores it in the perk; the next check makes
        // sure the two agree.
        EXPECT_EQ(perk->UpdateStatus(), c.status);
        EXPECT_EQ(perk->status, c.status);
        EXPECT_EQ(perk->IsAvailable(), c.status == _Status::Ready);
        EXPECT_EQ(perk->GetDespUnavailable(), c.text);
        // Bought prerequisites are removed from the list and not just skipped: {Alpha, Beta} with
        // Alpha bought leaves {Beta}, and the text names what is left.
        EXPECT_EQ(perk->prereq, c.prereqAfter);
        EXPECT_EQ(PerkDB::GetPrefab(kSubject)->prereq, c.prereq) << "the template keeps its list";
    }
}

TEST_F(PerkTest, PrerequisitesOnlyShrinkAndABoughtPerkStaysBought) {
    Perk alpha = MakePerk(kAlpha, _PerkType::GainLife);
    Perk beta = MakePerk(kBeta, _PerkType::GainLife);
    beta.name = "Beta";
    Perk subject = MakePerk(kSubject, _PerkType::GainLife);
    subject.prereq = {kAlpha, kBeta};
    UsePerks({alpha, beta, subject});
    LevelSetup setup;
    setup.perkRsc = 10;
    StartLevel(setup);
    Perk* perk = PerkManager::GetPerk(kSubject);

    // Bought during the level, unlike the table above, where the perks were owned from the start.
    ASSERT_TRUE(Buy(kAlpha));
    EXPECT_EQ(perk->UpdateStatus(), _Status::PrereqNoMet);
    EXPECT_EQ(perk->prereq, Ints{kBeta});
    EXPECT_EQ(perk->GetDespUnavailable(), "require Beta");

    ASSERT_TRUE(Buy(kBeta));
    // No UpdateStatus call stands between the purchase and this check, so callers needn't refresh
    // the status by hand before asking.
    EXPECT_TRUE(perk->IsAvailable());
    EXPECT_TRUE(perk->prereq.empty());
    ASSERT_TRUE(Buy(kSubject));
    perk->minLevel = 99;  // a bought perk never changes status again
    // The level requirement of 99 would make an unbought perk unavailable, so getting Purchased
    // back shows that the conditions are no longer looked at.
    EXPECT_EQ(perk->UpdateStatus(), _Status::Purchased);
    EXPECT_EQ(perk->GetDespUnavailable(), "");
}

TEST_F(PerkTest, AMissingPrerequisiteIsNamedByItsIdentifierWithAWarning) {
    Perk subject = MakePerk(kSubject, _PerkType::GainLife);
    subject.name = "Orphan";
    // No perk in the database has this id, so there is no name to show and no purchase that could
    // meet the prerequisite. The perk stays locked and the text falls back to the number.
    subject.prereq = {555};
    UsePerks({subject});
    StartLevel();
    Perk* perk = PerkManager::GetPerk(kSubject);
    EXPECT_EQ(perk->UpdateStatus(), _Status::PrereqNoMet);
    EXPECT_EQ(perk->GetDespUnavailable(), "require perk 555");
    // The warning names the perk that asks, so a wrong id in the data can be traced to its entry.
    EXPECT_TRUE(engine::Log::Contains("PERKS: perk 'Orphan' requires perk 555"));
}

TEST_F(PerkTest, ThePurchasePriceFollowsBoughtPerkCostPerksRoundedHalfToEven) {
    // cost is the price in perk currency, a whole number, and costRsc the price per resource type.
    // The discount halves both, but only the first is rounded.
    struct Case {
        const char* what;
        int cost;
        bool bargainBought;
        Ints bargainTargets;
        bool bargainForAll;
        int price;
        Floats priceRsc;
    };
    // 15 x 0.5 = 7.5 goes up to 8 while 13 x 0.5 = 6.5 goes down to 6, since a half rounds to the
    // even neighbour. The resource price keeps its fraction: 3 x 0.5 = 1.5.
    const Case cases[] = {
        {"no perk-cost perk", 15, false, {kSubject}, false, 15, {30, 3}},
        {"7.5 rounds to 8", 15, true, {kSubject}, false, 8, {15, 1.5f}},
        {"6.5 rounds to 6", 13, true, {kSubject}, false, 6, {15, 1.5f}},
        {"another perk's discount", 15, true, {kAlpha}, false, 15, {30, 3}},
        {"a discount for every perk", 15, true, {}, true, 8, {15, 1.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetProcessState();
        Perk bargain = MakePerk(kBeta, _PerkType::ModifyPerkCost);
        // The discount reaches the perks named here or, with applyToAll, every perk. A row that
        // names only Alpha must leave the subject at full price.
        bargain.perkPIDList = c.bargainTargets;
        bargain.applyToAll = c.bargainForAll;
        bargain.costMul = 0.5f;
        Perk subject = MakePerk(kSubject, _PerkType::GainLife);
        subject.cost = c.cost;
        subject.costRsc = {30, 3};
        UsePerks({MakePerk(kAlpha, _PerkType::GainLife), bargain, subject});
        LevelSetup setup;
        // The discount perk is in the database in every row; only owning it may change a price.
        if (c.bargainBought) setup.purchased = {kBeta};
        StartLevel(setup);
        const Perk* perk = PerkManager::GetPerk(kSubject);
        EXPECT_EQ(perk->GetPurchaseCost(), c.price);
        EXPECT_EQ(perk->GetPurchaseCostRsc(), c.priceRsc);
    }
}

// The perk's type selects the id list that is searched. Kinds such as GainLife or NewTower have
// none, so they apply to an id only through applyToAll.
TEST_F(PerkTest, CheckIDFollowsTheListOfTheKind) {
    struct Case {
        _PerkType type;
        bool applyToAll;
        bool applies;
    };
    // Every kind's list holds 4; the query asks for 4.
    const Case cases[] = {
        {_PerkType::ModifyTower, false, true},  {_PerkType::ModifyAbility, false, true},
        {_PerkType::ModifyEffect, false, true}, {_PerkType::ModifyPerkCost, false, true},
        {_PerkType::GainLife, false, false},    {_PerkType::NewTower, false, false},
        {_PerkType::GainLife, true, true},      {_PerkType::RscGain, true, true},
    };
    for (const Case& c : cases) {
        Perk perk = MakePerk(1, c.type);
        perk.applyToAll = c.applyToAll;
        // Every list is filled for every kind, so a kind that should have no list would be caught
        // reading one of them.
        perk.towerPIDList = perk.abilityPIDList = perk.effectPIDList = perk.perkPIDList = {4};
        EXPECT_EQ(perk.CheckID(4), c.applies) << static_cast<int>(c.type) << " applyToAll " << c.applyToAll;
        // Id 7 is in no list, which leaves applyToAll as the only way to a match.
        EXPECT_EQ(perk.CheckID(7), c.applyToAll) << static_cast<int>(c.type);
    }
    // Each kind reads its own list only.
    Perk tower = MakePerk(1, _PerkType::ModifyTower);
    // The id is in the ability list alone, and a tower perk must not find it there.
    tower.abilityPIDList = {4};
    EXPECT_FALSE(tower.CheckID(4));
}

TEST_F(PerkTest, SetUpSlotsAnswerOnlyInTheirModeAndForTheirTargets) {
    Perk modifier = TowerPerk(1, _EffType::Modifier, {4}, [](Stats& s) { s.damageMin = 5; });
    // The slots exist from construction but give neutral answers until SetupCallback connects them
    // to the stats, so a perk that is not yet bought can be queried without effect.
    EXPECT_EQ(modifier.GetModDmgMin(4), 0) << "neutral until bought";
    modifier.SetupCallback();
    EXPECT_EQ(modifier.GetModDmgMin(4), 5);
    // An id outside the target list gets the neutral answer of the slot: 0 for a flat part, 1 for
    // a factor, null for a list.
    EXPECT_EQ(modifier.GetModDmgMin(7), 0);
    EXPECT_EQ(modifier.GetMulDmgMin(4), 1) << "a Modifier perk never contributes a factor";
    // The slot keeps no copy of the number, so a stat changed after SetupCallback counts from the
    // next query on.
    modifier.effect.stats.damageMin = 6;  // read at query time
    EXPECT_EQ(modifier.GetModDmgMin(4), 6);

    Perk multiplier = TowerPerk(2, _EffType::Multiplier, {4}, [](Stats& s) { s.attackRange = 1.5f; });
    multiplier.effect.stats.cost = {2, 3};
    multiplier.costMul = 0.8f;
    multiplier.SetupCallback();
    EXPECT_EQ(multiplier.GetMulRange(4), 1.5f);
    EXPECT_EQ(multiplier.GetMulRange(5), 1);
    EXPECT_EQ(multiplier.GetModRange(4), 0);
    // The scalar cost factor and the per-resource cost list are separate slots, fed by costMul and
    // by stats.cost.
    EXPECT_EQ(multiplier.GetMulCost(4), 0.8f);
    ASSERT_NE(multiplier.GetMulCostRsc(4), nullptr);
    // The pointer leads into the perk itself, so it is good only as long as that perk stays alive
    // and in place.
    EXPECT_EQ(multiplier.GetMulCostRsc(4), &multiplier.effect.stats.cost) << "the perk's own list";
    EXPECT_EQ(multiplier.GetMulCostRsc(5), nullptr);
    // Null means no contribution, here because a Multiplier perk has no flat part to offer.
    // Callers must test for it before reading the list.
    EXPECT_EQ(multiplier.GetModCostRsc(4), nullptr);

    Perk ability = MakePerk(3, _PerkType::ModifyAbility, _EffType::Modifier);
    ability.abilityPIDList = {2};
    // In an ability perk these two fields feed the use limit and the cost, and in Modifier mode
    // both are plain additions.
    ability.gain = 1;
    ability.costMul = -5;
    ability.SetupCallback();
    EXPECT_EQ(ability.GetModUseLimit(2), 1);
    EXPECT_EQ(ability.GetModCost(2), -5);
    EXPECT_EQ(ability.GetModCost(3), 0);
}

// The flag decides between the override slot and the append slot, and an empty list silences both.
// An override with an empty list therefore does not strip a tower of its own on-hit effects.
TEST_F(PerkTest, OnHitSlotsNeedAListAndTheMatchingFlag) {
    struct Case {
        const char* what;
        bool override;
        Ints list;
        int prefabID;
        bool overrides, appends;
    };
    const Case cases[] = {
        {"override with a list", true, {1, 2}, 4, true, false},
        {"override with an empty list", true, {}, 4, false, false},
        {"append with a list", false, {3}, 4, false, true},
        {"append with an empty list", false, {}, 4, false, false},
        {"another tower", false, {3}, 5, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // On-hit lists are neither added nor scaled, so unlike the numeric slots they must answer
        // the same in both modes.
        for (_EffType mode : {_EffType::Modifier, _EffType::Multiplier}) {
            // Capturing the row by reference is fine because TowerPerk calls the function before
            // it returns.
            Perk perk = TowerPerk(1, mode, {4}, [&](Stats& s) {
                s.overrideExistingEffect = c.override;
                s.effectOnHitIDList = c.list;
            });
            perk.SetupCallback();
            EXPECT_EQ(perk.GetOverrideOnHitEff(c.prefabID) != nullptr, c.overrides);
            EXPECT_EQ(perk.GetAppendOnHitEff(c.prefabID) != nullptr, c.appends);
            if (c.overrides) {
                EXPECT_EQ(*perk.GetOverrideOnHitEff(c.prefabID), c.list);
            }
        }
    }
}

TEST_F(PerkTest, ACloneStartsReadyWithNeutralSlotsAndListsOfItsOwn) {
    Perk perk = TowerPerk(1, _EffType::Modifier, {4}, [](Stats& s) { s.hp = 50; });
    perk.prereq = {7};
    perk.gainList = {1, 2};
    // The source is put in the state of a bought perk, so that a clone copying that state along
    // would show.
    perk.status = _Status::Purchased;
    perk.purchasedCount = 3;
    perk.SetupCallback();

    // What was configured is copied, while status, purchase count and slots start afresh. The
    // clone has to go through its own SetupCallback before it contributes.
    Perk copy = perk.Clone();
    EXPECT_EQ(copy.status, _Status::Ready);
    EXPECT_EQ(copy.purchasedCount, 0);
    // The copied stat is still 50, so this 0 comes from the unconnected slot and not from a lost
    // value.
    EXPECT_EQ(copy.GetModHP(4), 0);
    EXPECT_EQ(copy.effect.stats.hp, 50);
    EXPECT_EQ(copy.prereq, Ints{7});
    // Editing the copy must leave the source alone; a level drops met prerequisites from its
    // copies and relies on this.
    copy.prereq.clear();
    copy.gainList.push_back(3);
    copy.towerPIDList.push_back(5);
    EXPECT_EQ(perk.prereq, Ints{7});
    EXPECT_EQ(perk.gainList, (Floats{1, 2}));
    EXPECT_EQ(perk.towerPIDList, Ints{4});
    // The source's slot still works, so cloning takes nothing away from it.
    EXPECT_EQ(perk.GetModHP(4), 50);
}

// What one bought perk of each kind changes in a level.
TEST_F(PerkTest, EachKindAppliesItsEffectWhenBoughtInALevel) {
    // check runs right after the purchase and looks at the one place where this kind leaves its
    // mark. gain is the scalar amount and gainList the amount per resource type; kinds that use
    // only one of them leave the other at 0 or empty.
    struct Case {
        const char* what;
        _PerkType type;
        _EffType effType;
        float gain;
        Floats gainList;
        std::function<void()> check;
    };
    // Life starts at 10, so a gain of 2.9 gives 12. Life and ability bonuses on a cleared wave
    // round halves to the even number instead, 2.5 to 2 and 3.5 to 4, so the two conversions must
    // not be merged into one.
    const std::vector<Case> cases = {
        {"GainLife truncates",
         _PerkType::GainLife,
         _EffType::Multiplier,
         2.9f,
         {},
         [] { EXPECT_EQ(GameControl::GetLife(), 12); }},
        {"LifeCap truncates",
         _PerkType::LifeCap,
         _EffType::Modifier,
         3.7f,
         {},
         [] {
             // This row starts with the cap at 10. Truncated to 3, the gain raises the cap to 13
             // and the current life by the same amount.
             EXPECT_EQ(GameControl::GetLifeCap(), 13);
             EXPECT_EQ(GameControl::GetLife(), 13);
         }},
        {"LifeRegen Modifier",
         _PerkType::LifeRegen,
         _EffType::Modifier,
         0.5f,
         {},
         [] { EXPECT_EQ(GameControl::instance->lifeRegen, 0.5f); }},
        {"LifeRegen Multiplier adds to the multiplier",
         _PerkType::LifeRegen,
         _EffType::Multiplier,
         0.5f,
         {},
         [] { EXPECT_EQ(GameControl::instance->lifeRegenMul, 1.5f); }},
        {"LifeGainWaveCleared Modifier 2.5",
         _PerkType::LifeGainWaveCleared,
         _EffType::Modifier,
         2.5f,
         {},
         [] { EXPECT_EQ(PerkManager::lifeGainOnWaveClearedMod, 2); }},
        {"LifeGainWaveCleared Modifier 3.5",
         _PerkType::LifeGainWaveCleared,
         _EffType::Modifier,
         3.5f,
         {},
         [] { EXPECT_EQ(PerkManager::lifeGainOnWaveClearedMod, 4); }},
        {"LifeGainWaveCleared Multiplier",
         _PerkType::LifeGainWaveCleared,
         _EffType::Multiplier,
         1.5f,
         {},
         [] { EXPECT_EQ(PerkManager::GetLifeGainOnWaveCleared(3), 4); }},
        {"GainRsc",
         _PerkType::GainRsc,
         _EffType::Multiplier,
         0,
         {50.5f, 5},
         [] {
             // The level starts with {100, 10}, so Gold would reach 150.5 and ends as the whole
             // number 150.
             EXPECT_EQ(RscManager::GetResourceList(), (Ints{150, 15}));
         }},
        {"RscRegen Modifier",
         _PerkType::RscRegen,
         _EffType::Modifier,
         0,
         {1, 0.5f},
         [] {
             EXPECT_EQ(RscManager::instance->regenModList, (Floats{1, 0.5f}));
         }},
        {"RscRegen Multiplier",
         _PerkType::RscRegen,
         _EffType::Multiplier,
         0,
         {1, 0.5f},
         [] {
             // A regeneration multiplier is added to the neutral 1 and not multiplied into it: 1 +
             // 1 = 2 and 1 + 0.5 = 1.5. The same goes for life regeneration.
             EXPECT_EQ(RscManager::instance->regenMulList, (Floats{2, 1.5f}));
         }},
        {"RscGain Modifier truncates",
         _PerkType::RscGain,
         _EffType::Modifier,
         2.9f,
         {1.9f, -1.5f},
         [] {
             // Truncation goes toward zero, so -1.5 becomes -1 and not -2.
             EXPECT_EQ(PerkManager::GainModifierOf(_GainType::Generic).mod, 2);
             EXPECT_EQ(PerkManager::GainModifierOf(_GainType::Generic).modList, (Ints{1, -1}));
         }},
        {"RscGain Multiplier",
         _PerkType::RscGain,
         _EffType::Multiplier,
         1.5f,
         {2, 1},
         [] {
             // Gain factors start at 1 and are multiplied in, so after a single perk they equal
             // the perk's own numbers.
             EXPECT_EQ(PerkManager::GainModifierOf(_GainType::Generic).mul, 1.5f);
             EXPECT_EQ(PerkManager::GainModifierOf(_GainType::Generic).mulList, (Floats{2, 1}));
         }},
        {"RscGainCreepDestroyed",
         _PerkType::RscGainCreepDestroyed,
         _EffType::Modifier,
         1,
         {0, 2},
         [] {
             EXPECT_EQ(PerkManager::GainModifierOf(_GainType::CreepKilled).mod, 1);
             EXPECT_EQ(PerkManager::GainModifierOf(_GainType::CreepKilled).modList, (Ints{0, 2}));
             // A bonus tied to one reason must stay out of the generic row, or it would be paid
             // for every other gain as well.
             EXPECT_EQ(PerkManager::GainModifierOf(_GainType::Generic).mod, 0);
         }},
        {"RscGainWaveCleared",
         _PerkType::RscGainWaveCleared,
         _EffType::Multiplier,
         1.2f,
         {1, 3},
         [] {
             EXPECT_EQ(PerkManager::GainModifierOf(_GainType::WaveCleared).mul, 1.2f);
             EXPECT_EQ(PerkManager::GainModifierOf(_GainType::WaveCleared).mulList, (Floats{1, 3}));
         }},
        {"RscGainResourceTower",
         _PerkType::RscGainResourceTower,
         _EffType::Modifier,
         -3,
         {},
         [] { EXPECT_EQ(PerkManager::GainModifierOf(_GainType::RscTower).mod, -3); }},
        {"AbilityRscGainWaveCleared Modifier",
         _PerkType::AbilityRscGainWaveCleared,
         _EffType::Modifier,
         2.5f,
         {},
         [] { EXPECT_EQ(PerkManager::abRscGainOnWaveClearedMod, 2); }},
        {"AbilityRscGainWaveCleared Multiplier",
         _PerkType::AbilityRscGainWaveCleared,
         _EffType::Multiplier,
         2,
         {},
         [] { EXPECT_EQ(PerkManager::GetAbRscGainOnWaveCleared(3), 6); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Gains, life and id lists from one row would otherwise add to the next row's numbers.
        ResetProcessState();
        Perk perk = MakePerk(1, c.type, c.effType);
        perk.gain = c.gain;
        perk.gainList = c.gainList;
        UsePerks({perk});
        LevelSetup setup;
        setup.life = 10;
        StartLevel(setup);
        // The cap is set once the level is running. At 20 it leaves the starting life of 10 room
        // to grow, so the GainLife row is not clipped.
        GameControl::instance->capLife = true;
        GameControl::instance->lifeCap = 20;
        if (c.type == _PerkType::LifeCap) GameControl::instance->lifeCap = 10;
        // Calls the manager's inner purchase function on the only perk in the list. The level has
        // no perk currency, and the purchase must still succeed.
        ASSERT_TRUE(PerkManager::instance->_PurchasePerk(0, false));
        c.check();
    }
}

TEST_F(PerkTest, OutsideALevelABoughtPerkIsOnlyMarked) {
    UsePerks({MakePerk(1, _PerkType::GainLife),
              TowerPerk(2, _EffType::Modifier, {4}, [](Stats& s) { s.hp = 5; })});
    LevelSetup menu;
    // This flag alone separates marking a perk as bought from applying it.
    menu.inGameScene = false;
    menu.perkRsc = 5;
    StartLevel(menu);
    // Changes the working copy so that applying the perk would be visible: life would go from 10
    // to 13.
    PerkManager::GetPerk(1)->gain = 3;
    ASSERT_TRUE(PerkManager::PurchasePerk(0));
    ASSERT_TRUE(PerkManager::PurchasePerk(1));
    EXPECT_TRUE(IsBought(1));
    EXPECT_TRUE(IsBought(2));
    EXPECT_EQ(GameControl::GetLife(), 10);
    // Not being on the id list is what keeps the tower perk out of the queries, although it counts
    // as bought.
    EXPECT_TRUE(PerkManager::uPIDList.empty());
    EXPECT_EQ(PerkManager::GetModUnitHP(4, 0), 0);
    // The purchase is still recorded, in the order of buying.
    EXPECT_EQ(PerkManager::GetPurchasedPrefabIDList(), (Ints{1, 2}));
}

// The perks the game ships: enough kinds, a prerequisite tree whose every entry exists, and
// effects that change only what the file names.
TEST_F(PerkTest, TheShippedPerkDatabaseLoadsWholeAndConsistent) {
    // The fixture starts on the test data, so the root is moved before this case reads the
    // database.
    engine::Resources::SetDataRoot(TD_DEFAULT_DATA_DIR);
    const std::vector<Perk>& perks = PerkDB::GetList();
    ASSERT_GE(perks.size(), 12u);
    // Checked only after the list has been fetched, so that any message from loading is already in
    // the log.
    EXPECT_FALSE(engine::Log::Contains("DB/PerkDB")) << "no load message";
    EXPECT_FALSE(PerkDB::GetRscIcon().empty());
    std::set<int> ids;
    std::set<_PerkType> kinds;
    int withPrereq = 0;
    for (const Perk& perk : perks) {
        // insert reports false for an id seen before. Perks are looked up by prefabID, so a
        // duplicate would make a lookup ambiguous.
        EXPECT_TRUE(ids.insert(perk.prefabID).second) << "duplicate prefabID " << perk.prefabID;
        kinds.insert(perk.type);
        for (int id : perk.prereq) {
            // A negative index means the id is unknown. Such a prerequisite could never be met and
            // would lock the perk for good.
            EXPECT_GE(PerkDB::GetPrefabIndex(id), 0) << perk.name << " requires unknown perk " << id;
            EXPECT_NE(id, perk.prefabID) << perk.name << " requires itself";
        }
        withPrereq += !perk.prereq.empty();
        // Every item a perk names is one the game holds.
        for (int id : perk.towerPIDList)
            EXPECT_NE(TowerDB::GetPrefab(id), nullptr) << perk.name << ": tower " << id;
        for (int id : perk.effectPIDList)
            EXPECT_NE(EffectDB::GetPrefab(id), nullptr) << perk.name << ": effect " << id;
        for (int id : perk.abilityPIDList)
            EXPECT_NE(AbilityDB::GetPrefab(id), nullptr) << perk.name << ": ability " << id;
        // newTowerPID has a meaning only for this kind, so it is left unchecked for the others.
        if (perk.type == _PerkType::NewTower) {
            EXPECT_NE(TowerDB::GetPrefab(perk.newTowerPID), nullptr) << perk.name;
        }
        EXPECT_FALSE(perk.name.empty());
    }
    EXPECT_GE(kinds.size(), 18u);
    EXPECT_GE(withPrereq, 5);

    const Perk* longSight = PerkDB::GetPrefab(1);
    ASSERT_NE(longSight, nullptr);
    ASSERT_EQ(longSight->effType, _EffType::Modifier);
    EXPECT_EQ(longSight->effect.stats.attackRange, 0.5f);
    // Stats the file does not mention take the neutral value of the perk's mode, 0 for additions
    // and 1 for factors. A 0 left in a factor perk would wipe out hp, cooldown and durations.
    EXPECT_EQ(longSight->effect.stats.hp, 0) << "a Modifier perk's other stats add nothing";
    EXPECT_EQ(longSight->effect.duration, 0);
    const Perk* bolts = PerkDB::GetPrefab(0);
    ASSERT_EQ(bolts->effType, _EffType::Multiplier);
    EXPECT_FLOAT_EQ(bolts->effect.stats.damageMin, 1.1f);
    EXPECT_EQ(bolts->effect.stats.hp, 1) << "a Multiplier perk's other stats scale by 1";
    EXPECT_EQ(bolts->effect.stats.cooldown, 1);
    EXPECT_EQ(bolts->effect.duration, 1);
}

TEST_F(PerkTest, ABrokenPerkDatabaseIsNamedAndALevelRunsWithoutPerks) {
    // This data set has a perk file with a misspelled field; the log has to name both the file and
    // the field for whoever edits it.
    engine::Resources::SetDataRoot(TD_TEST_DATA_DIR "/perks_broken");
    StartLevel();
    EXPECT_TRUE(engine::Log::Contains("DB/PerkDB.json")) << "the file is named";
    EXPECT_TRUE(engine::Log::Contains("'costt'")) << "the field is named";
    // The broken file yields no perks at all, and the level still starts.
    EXPECT_TRUE(PerkManager::GetPerkList().empty());
    // Position 0 does not exist in an empty list, and the purchase answers false.
    EXPECT_FALSE(PerkManager::PurchasePerk(0));
    EXPECT_EQ(PerkManager::GetModUnitHP(4, 0), 0);
}

}  // namespace
}  // namespace td::test
