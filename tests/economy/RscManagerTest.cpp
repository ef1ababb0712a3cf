/*
 * Checks the resource manager from set-up through spending, gaining and perk bonuses to loading
 * from level data. Types are chosen first, because the manager fits its lists to them when it is
 * added; after that the static calls act on the one registered instance. Successful payments and
 * gains are followed through rscEvents, which receives the new amounts, while refused calls leave
 * both the amounts and the events untouched. Gains pass through the perk modifiers before rounding
 * when a perk manager exists.
 */
#include <vector>

#include "economy/EconomyFixture.h"
#include "engine/Engine.h"
#include "engine/data/SceneLoader.h"
#include "perks/PerkManager.h"

namespace td::test {
namespace {

using Floats = std::vector<float>;
using Ints = std::vector<int>;

class RscManagerTest : public EconomyTest {};

TEST_F(RscManagerTest, SetUpFitsEveryListToTheTypeCount) {
    // Start values on the left, the same lists after set-up on the right. Missing amounts and flat
    // modifiers are padded with 0 and missing factors with 1, so padding changes no result;
    // surplus entries are cut off.
    struct Case {
        int typeCount;
        Ints start;
        Floats regenMod, regenMul;
        Ints heldAfter;
        Floats regenModAfter, regenMulAfter;
    };
    const Case cases[] = {
        {3, {100}, {}, {}, {100, 0, 0}, {0, 0, 0}, {1, 1, 1}},
        {1, {5, 7}, {2, 3}, {0.5f, 4}, {5}, {2}, {0.5f}},
        {2, {4, 9}, {1}, {2, 2, 2}, {4, 9}, {1, 0}, {2, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typeCount);
        // Each case needs a fresh state, since a second manager beside an existing one is refused
        // and would not be set up.
        ResetProcessState();
        std::vector<Type> types;
        for (int i = 0; i < c.typeCount; ++i) types.push_back({"T" + std::to_string(i)});
        // Has to come before AddManager, which copies the types and sizes its lists during set-up.
        UseTypes(types);
        RscManager* manager = AddManager([&](RscManager& m) {
            m.rscList = c.start;
            m.regenModList = c.regenMod;
            m.regenMulList = c.regenMul;
        });
        EXPECT_EQ(RscManager::instance.get(), manager);
        EXPECT_EQ(manager->rscList, c.heldAfter);
        EXPECT_EQ(manager->regenModList, c.regenModAfter);
        EXPECT_EQ(manager->regenMulList, c.regenMulAfter);
        EXPECT_EQ(manager->regenCachedList, Floats(c.typeCount, 0.0f));
        EXPECT_EQ(RscManager::GetResourceCount(), c.typeCount);
        ASSERT_EQ(RscManager::rscItemList.size(), static_cast<size_t>(c.typeCount));
        EXPECT_EQ(RscManager::GetRscName(c.typeCount - 1), "T" + std::to_string(c.typeCount - 1));
        // The index equal to the count is the first one outside the list and yields an empty
        // string, not an error.
        EXPECT_EQ(RscManager::GetRscName(c.typeCount), "");
        EXPECT_EQ(RscManager::GetRscIcon(c.typeCount), "");
    }
}

TEST_F(RscManagerTest, SpendingRoundsHalfToEvenAndComparesUnroundedCosts) {
    struct Case {
        Ints held;
        Floats cost;
        bool affordable;
        Ints heldAfter;
    };
    // The check uses the exact cost and the payment the rounded one. 10.4 would round to 10, yet
    // 10 held does not cover it. 2.5 takes 2 and leaves 18, 3.5 takes 4 and leaves 16, and a cost
    // of -2.5 adds 2 to give 22.
    const Case cases[] = {
        {{11}, {10.5f}, true, {1}},    // 10.5 is taken as 10
        {{10}, {10.5f}, false, {10}},  // but 10 does not cover it
        {{10}, {10.4f}, false, {10}}, {{10}, {10.0f}, true, {0}}, {{20}, {2.5f}, true, {18}},
        {{20}, {3.5f}, true, {16}},   {{20}, {0.4f}, true, {20}}, {{20}, {-2.5f}, true, {22}},
    };
    UseTypes({{"Gold"}});
    RscManager* manager = AddManager();
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "held " << c.held[0] << " cost " << c.cost[0]);
        manager->rscList = c.held;
        // Emptied for each case, so the single event expected below can only come from this
        // payment.
        rscEvents.clear();
        // Asked before spending: the check alone must neither take anything nor raise an event, or
        // the counts below would be off.
        EXPECT_EQ(RscManager::HasSufficientRsc(c.cost), c.affordable);
        EXPECT_EQ(RscManager::SpendRsc(c.cost), c.affordable);
        EXPECT_EQ(manager->rscList, c.heldAfter);
        if (c.affordable) {
            ASSERT_EQ(rscEvents.size(), 1u);
            EXPECT_EQ(rscEvents[0], c.heldAfter);
        } else {
            EXPECT_TRUE(rscEvents.empty());
        }
    }
}

TEST_F(RscManagerTest, SpendingNeedsEveryTypeCovered) {
    UseTypes({{"Gold"}, {"Crystal"}});
    RscManager* manager = AddManager([](RscManager& m) { m.rscList = {50, 3}; });
    // Gold would cover its 10, but 4 Crystal exceed the 3 held. Nothing is taken at all, so a
    // refused payment never leaves a part of it spent.
    EXPECT_FALSE(RscManager::SpendRsc(Floats{10, 4}));
    EXPECT_EQ(manager->rscList, (Ints{50, 3}));
    // Holding exactly the price is enough: 3 of 3 Crystal leaves 0.
    EXPECT_TRUE(RscManager::SpendRsc(Ints{10, 3}));
    EXPECT_EQ(manager->rscList, (Ints{40, 0}));
}

TEST_F(RscManagerTest, GainingRoundsHalfToEven) {
    struct Case {
        float gain;
        int added;
    };
    // Halves go to the even neighbour, so 2.5 adds 2 but 3.5 adds 4. Negative gains follow the
    // same rule: -2.5 takes away 2. A gain that rounds to 0 still raises an event.
    const Case cases[] = {{2.5f, 2}, {3.5f, 4}, {0.5f, 0},   {1.5f, 2},
                          {0.4f, 0}, {0.6f, 1}, {-2.5f, -2}, {7.0f, 7}};
    UseTypes({{"Gold"}});
    RscManager* manager = AddManager([](RscManager& m) { m.rscList = {100}; });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gain);
        manager->rscList = {100};
        rscEvents.clear();
        RscManager::GainRsc(Floats{c.gain});
        EXPECT_EQ(manager->rscList, Ints{100 + c.added});
        ASSERT_EQ(rscEvents.size(), 1u);
        EXPECT_EQ(rscEvents[0], Ints{100 + c.added});
    }
}

TEST_F(RscManagerTest, ListsOfTheWrongLengthAreRefusedWithAWarning) {
    UseTypes({{"Gold"}, {"Crystal"}});
    RscManager* manager = AddManager([](RscManager& m) { m.rscList = {50, 5}; });
    // Empty, one short and one too long for the two types.
    const Floats wrongLengths[] = {{}, {1}, {1, 1, 1}};
    for (const Floats& list : wrongLengths) {
        SCOPED_TRACE(list.size());
        // Cleared for each length, so the count of 4 below means one warning from each of the four
        // calls that follow.
        engine::Log::Clear();
        rscEvents.clear();
        EXPECT_FALSE(RscManager::HasSufficientRsc(list));
        EXPECT_FALSE(RscManager::SpendRsc(list));
        // GainRsc can change the float list it is given, so it gets a copy and the shared table
        // stays as it is.
        Floats gain = list;
        RscManager::GainRsc(gain);
        RscManager::GainRsc(Ints(list.size(), 1));
        EXPECT_EQ(manager->rscList, (Ints{50, 5}));
        EXPECT_TRUE(rscEvents.empty());
        EXPECT_EQ(engine::Log::CountContaining("resource list count doesn't match! "), 4);
    }
    EXPECT_TRUE(RscManager::VerifyRscList(2));
    EXPECT_FALSE(RscManager::VerifyRscList(3));
}

TEST_F(RscManagerTest, WithoutAManagerEverythingIsRefusedAndTheDatabaseCounts) {
    UseTypes({{"Gold"}, {"Crystal"}, {"Ore"}});
    EXPECT_FALSE(RscManager::Init());
    EXPECT_TRUE(engine::Log::Contains("No RscManager in scene!"));
    EXPECT_EQ(RscManager::GetResourceCount(), 3);
    // Even a cost of zero is refused when there is no manager to pay from.
    EXPECT_FALSE(RscManager::HasSufficientRsc(Floats{0, 0, 0}));
    EXPECT_FALSE(RscManager::SpendRsc(Floats{0, 0, 0}));
    RscManager::GainRsc(Floats{1, 1, 1});
    RscManager::CachedRsc();
    EXPECT_TRUE(RscManager::GetResourceList().empty());
    EXPECT_TRUE(RscManager::GetCachedList().empty());
    EXPECT_TRUE(rscEvents.empty());
}

TEST_F(RscManagerTest, InitFindsAManagerOfTheSceneAndSetsItUp) {
    UseTypes({{"Gold"}, {"Crystal"}});
    RscManager* manager = AddManager([](RscManager& m) { m.rscList = {7}; });
    // Drops only the static reference; the manager itself stays in the scene, where Init has to
    // find it again.
    RscManager::instance.reset();
    EXPECT_TRUE(RscManager::Init());
    EXPECT_EQ(RscManager::instance.get(), manager);
    EXPECT_EQ(RscManager::GetResourceList(), (Ints{7, 0}));
}

TEST_F(RscManagerTest, ASecondManagerIsRefusedAndHasNoEffect) {
    UseTypes({{"Gold"}});
    RscManager* first = AddManager([](RscManager& m) { m.rscList = {10}; });
    // Given regeneration with a bonus of 100 so that any effect would show: if this manager ran,
    // amounts would change and events would appear during the run below.
    RscManager* second = AddManager([](RscManager& m) {
        m.rscList = {500, 3};
        m.regenerateRsc = true;
        m.regenModList = {100};
        m.regenMulList = {1};
    });
    EXPECT_TRUE(engine::Log::Contains("Multiple RscManager in scene! "));
    EXPECT_EQ(RscManager::instance.get(), first);
    EXPECT_EQ(second->rscList, (Ints{500, 3}));  // never set up
    // Gives regeneration time to act. First keeps its 10 because its own regeneration was not
    // switched on, and second must not pay into it.
    engine::Engine::Run(10);
    EXPECT_EQ(first->rscList, Ints{10});
    EXPECT_EQ(second->rscList, (Ints{500, 3}));
    EXPECT_TRUE(rscEvents.empty());
}

TEST_F(RscManagerTest, IntFormsWorkOnACopyWhileTheFloatGainChangesTheCallersList) {
    UseTypes({{"Gold"}, {"Crystal"}});
    RscManager* manager = AddManager([](RscManager& m) { m.rscList = {100, 0}; });
    engine::World::CreateGameObject("Perks")->AddComponent<PerkManager>();
    engine::Engine::Run(1);  // the perk manager sizes its modifiers at start
    // Doubles gains but not prices, which makes a changed caller's list easy to tell from an
    // untouched one.
    PerkManager::AddRscGainMul(2.0f);

    const Ints price{10, 0};
    Ints intGain{3, 1};
    EXPECT_TRUE(RscManager::SpendRsc(price));
    RscManager::GainRsc(intGain);
    EXPECT_EQ(price, (Ints{10, 0}));
    EXPECT_EQ(intGain, (Ints{3, 1}));
    // 100 - 10 + 3 * 2 = 96 Gold and 0 + 1 * 2 = 2 Crystal. The factor was applied although
    // intGain still reads 3 and 1.
    EXPECT_EQ(manager->rscList, (Ints{96, 2}));

    Floats floatGain{1.25f, 0};
    RscManager::GainRsc(floatGain);
    // The caller sees the modified but unrounded gain, 1.25 * 2 = 2.5. Only the payment rounds it,
    // to 2, which takes Gold from 96 to 98. Passing the same list again would apply the factor
    // twice.
    EXPECT_EQ(floatGain, (Floats{2.5f, 0}));
    EXPECT_EQ(manager->rscList, (Ints{98, 2}));
}

// The worked example of a creep kill: flat bonuses first (also on the entry that is 0), then the
// factors, then half-to-even rounding when paid.
TEST_F(RscManagerTest, GainsPassThePerkModifiersOfTheirReason) {
    UseTypes({{"Gold"}, {"Crystal"}});
    RscManager* manager = AddManager([](RscManager& m) { m.rscList = {0, 0}; });
    engine::World::CreateGameObject("Perks")->AddComponent<PerkManager>();
    // The perk manager must have started before bonuses are added, since its start sizes the
    // modifier lists.
    engine::Engine::Run(1);

    PerkManager::AddRscGainMod(1);
    PerkManager::AddRscGainModList({0, 2});
    PerkManager::AddRscGainMulCreepKilled(1.5f);
    Floats reward{10, 0};
    RscManager::GainRsc(reward, _GainType::CreepKilled);
    // Gold: (10 + 1 + 0) * 1.5 = 16.5, paid as 16. Crystal: (0 + 1 + 2) * 1.5 = 4.5, paid as 4.
    // Applying the factor before the flat bonuses would give 16 and 3 instead.
    EXPECT_EQ(reward, (Floats{16.5f, 4.5f}));
    EXPECT_EQ(manager->rscList, (Ints{16, 4}));

    // Each reason reads only its own bonus on top of the global one.
    PerkManager::ResetModifiers(2);
    PerkManager::AddRscGainModCreepKilled(1);
    PerkManager::AddRscGainModWaveCleared(2);
    PerkManager::AddRscGainModRscTower(3);
    PerkManager::AddRscGainModRscTowerList({0, 10});
    struct Case {
        _GainType type;
        Ints added;
    };
    // The global bonus is 0 after the reset, so Generic adds nothing. RscTower combines its single
    // bonus with its list: 3 + 0 for Gold and 3 + 10 for Crystal.
    const Case cases[] = {
        {_GainType::Generic, {0, 0}},
        {_GainType::CreepKilled, {1, 1}},
        {_GainType::WaveCleared, {2, 2}},
        {_GainType::RscTower, {3, 13}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        manager->rscList = {0, 0};
        // The base gain is zero, so the amounts held afterwards are exactly the bonuses of that
        // reason.
        RscManager::GainRsc(Ints{0, 0}, c.type);
        EXPECT_EQ(manager->rscList, c.added);
    }
}

TEST_F(RscManagerTest, GainsAreUnchangedWithoutAPerkManager) {
    UseTypes({{"Gold"}});
    RscManager* manager = AddManager([](RscManager& m) { m.rscList = {0}; });
    // Sizes the static modifiers for one type by hand, as no perk manager starts here to do it.
    // The bonus added next would turn 3 into 8 if it were applied.
    PerkManager::ResetModifiers(1);
    PerkManager::AddRscGainMod(5);  // left over, but no manager applies it
    Floats reward{3};
    RscManager::GainRsc(reward, _GainType::CreepKilled);
    EXPECT_EQ(reward, Floats{3});
    EXPECT_EQ(manager->rscList, Ints{3});
}

}  // namespace
}  // namespace td::test

namespace td::test {
namespace {

TEST_F(RscManagerTest, LevelDataSetsTheManagersFields) {
    // The lists are deliberately of other lengths than the two types: regenModList is one short
    // and rscList one too long, which shows that loaded values go through the same fitting as
    // those set in code.
    const auto level = nlohmann::json::parse(R"({ "objects": [
        { "name": "RscManager", "components": [ { "type": "RscManager", "carryOver": true,
            "sellValueMultiplier": 0.75, "regenerateRsc": true, "regenModList": [2], "regenMulList": [1, 3],
            "rscList": [120, 4, 9] } ] },
        { "name": "PerkManager", "components": [ { "type": "PerkManager", "inGameScene": false, "carryOver": true,
            "useRscManagerForCost": true, "rsc": 6, "unavailablePrefabIDList": [2], "purchasedPrefabIDList": [1, 5] } ] }
    ] })");
    // As a scene load does it: every field is in place before the managers are created.
    const int scene = engine::World::BeginSceneLoad();
    auto result = engine::SceneLoader::LoadObjects(level, "level.json", false);
    engine::World::FinishSceneLoad(scene);
    ASSERT_TRUE(result.ok) << result.error;
    // Asserted because the reference below dereferences the instance.
    ASSERT_TRUE(RscManager::instance);
    const RscManager& rsc = *RscManager::instance;
    EXPECT_TRUE(rsc.carryOver);
    EXPECT_TRUE(rsc.regenerateRsc);
    EXPECT_FLOAT_EQ(RscManager::GetSellMultiplier(), 0.75f);
    // The single entry 2 is padded with 0. In rscList below, the third amount, 9, is cut off.
    EXPECT_EQ(rsc.regenModList, (Floats{2, 0}));  // the game has two types
    EXPECT_EQ(rsc.regenMulList, (Floats{1, 3}));
    EXPECT_EQ(rsc.rscList, (Ints{120, 4}));

    // Checked before the perk manager's instance is dereferenced.
    ASSERT_TRUE(PerkManager::IsEnabled());
    const PerkManager& perks = *PerkManager::instance;
    EXPECT_FALSE(PerkManager::InGameScene());
    EXPECT_TRUE(perks.carryOver);
    EXPECT_TRUE(PerkManager::UseRscManagerForCost());
    EXPECT_EQ(PerkManager::GetRsc(), 6);
    EXPECT_EQ(perks.unavailablePrefabIDList, Ints{2});
    EXPECT_EQ(perks.purchasedPrefabIDList, (Ints{1, 5}));
}

TEST_F(RscManagerTest, AWrongFieldInLevelDataIsNamed) {
    // Two separate mistakes in one component: text where an amount belongs, and the field
    // regenRate. The error must name both, the first down to its index in the list, so loading may
    // not stop reporting at the first one.
    const auto level = nlohmann::json::parse(R"({ "objects": [
        { "name": "Bank", "components": [ { "type": "RscManager", "rscList": ["lots"], "regenRate": 1 } ] } ] })");
    auto result = engine::SceneLoader::LoadObjects(level, "level.json", false);
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.error.find("rscList[0]"), std::string::npos) << result.error;
    EXPECT_NE(result.error.find("regenRate"), std::string::npos) << result.error;
}

}  // namespace
}  // namespace td::test
