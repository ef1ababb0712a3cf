/*
 * Buys perks that add or swap towers and abilities, change tower stats or raise ability energy,
 * then checks what the managers report afterwards. Each test registers its perks with UsePerks,
 * builds a level with StartLevel, records the state before the purchase, buys by perk ID and
 * compares with that record. The managers and the carried-over purchases are reached through
 * statics, so a test that starts more than one level resets the world or the process state in
 * between.
 */
#include <algorithm>
#include <utility>
#include <vector>

#include "abilities/AbilityManager.h"
#include "economy/TowerManager.h"
#include "perks/PerkFixture.h"
#include "units/TowerDB.h"
#include "units/UnitTower.h"

namespace td::test {
namespace {

// Keeps the list's order, which the tests compare too. An empty reference becomes -1, so it shows
// up as a mismatch instead of being dereferenced.
Ints PrefabIDs(const std::vector<engine::Ref<UnitTower>>& list) {
    Ints ids;
    for (const auto& ref : list) ids.push_back(ref ? ref->prefabID : -1);
    return ids;
}
Ints AbilityIDs() {
    Ints ids;
    for (const Ability& ability : AbilityManager::GetAbilityList()) ids.push_back(ability.prefabID);
    return ids;
}

// Perks that reach the tower and ability managers, on the game's own towers (0 Cannon first;
// 1 Twin Cannon is an upgrade, hidden from the buildable list; 3 Beacon) and abilities (0 Air
// Strike, 1 Shockwave, 2 Field Repair). The levels here leave out the Beacon and the Field Repair.
class PerkUnlockTest : public PerkFixture {
  protected:
    PerkUnlockTest() : PerkFixture(TD_DEFAULT_DATA_DIR) {}

    // The defaults describe a playable level that carries nothing over. The left-out IDs are what
    // the perks later unlock: if 3 or 2 were offered from the start, a purchase adding it would
    // prove nothing.
    struct Level {
        bool inGameScene = true;
        bool carryOver = false;
        Ints towersLeftOut{3};
        Ints abilitiesLeftOut{2};
    };
    // A level with the tower, ability and perk managers, started and one frame on (the ability
    // manager fills its energy a frame after it starts).
    static void StartLevel(const Level& level) {
        engine::GameObject* root = engine::World::CreateGameObject("Level");
        // The object stays inactive until the lists and flags are set, so that the managers start
        // with these values and not with their own defaults.
        root->SetActive(false);
        root->AddComponent<GameControl>();
        root->AddComponent<RscManager>();
        root->AddComponent<TowerManager>()->unavailablePrefabIDList = level.towersLeftOut;
        root->AddComponent<AbilityManager>()->unavailablePrefabIDList = level.abilitiesLeftOut;
        auto* perks = root->AddComponent<PerkManager>();
        perks->rsc = 20;
        perks->inGameScene = level.inGameScene;
        perks->carryOver = level.carryOver;
        root->SetActive(true);
        engine::Engine::Tick(0.02);
        engine::Engine::Tick(0.02);
    }
    // With replaced left at -1 the perk adds the tower to the list; with a tower ID it puts the
    // new tower in that one's place.
    static Perk NewTower(int prefabID, int tower, int replaced = -1) {
        Perk perk = MakePerk(prefabID, _PerkType::NewTower);
        perk.newTowerPID = tower;
        perk.replaceTowerPID = replaced;
        return perk;
    }
};

// The game's content grows, so these compare with the list the level offered before the perk.
TEST_F(PerkUnlockTest, ANewTowerPerkAddsABuildOptionOrReplacesOne) {
    // Perk 1 adds tower 3; perk 2 puts tower 1 where tower 0 stands.
    UsePerks({NewTower(1, 3), NewTower(2, 1, 0)});
    StartLevel(Level{});
    const Ints offered = PrefabIDs(TowerManager::GetBuildableList());
    ASSERT_FALSE(offered.empty());
    ASSERT_EQ(offered[0], 0) << "the Cannon comes first";
    ASSERT_EQ(std::count(offered.begin(), offered.end(), 3), 0) << "the level leaves the Beacon out";
    ASSERT_EQ(std::count(offered.begin(), offered.end(), 1), 0) << "the Twin Cannon is hidden";
    Ints added;
    std::vector<std::pair<int, int>> replaced;
    // Subscribed after the level has started, so the vectors record what the purchases raise. The
    // handlers hold references to these locals, which must therefore outlive any raise of the
    // events.
    Vorn::onNewBuildableE.Subscribe([&](UnitTower* tower) { added.push_back(tower->prefabID); });
    Vorn::onReplaceBuildableE.Subscribe(
        [&](int idx, UnitTower* tower) { replaced.emplace_back(idx, tower->prefabID); });

    ASSERT_TRUE(Buy(1));
    // An added tower goes to the end and a replacement keeps its slot: an offer of {0, 2} would
    // become {0, 2, 3} and then {1, 2, 3}.
    Ints expected = offered;
    expected.push_back(3);
    EXPECT_EQ(PrefabIDs(TowerManager::GetBuildableList()), expected);
    EXPECT_EQ(added, Ints{3});
    ASSERT_TRUE(Buy(2));
    expected[0] = 1;
    EXPECT_EQ(PrefabIDs(TowerManager::GetBuildableList()), expected);
    EXPECT_EQ(replaced, (std::vector<std::pair<int, int>>{{0, 1}}));
    EXPECT_EQ(added, Ints{3}) << "a replacement adds no entry";
}

TEST_F(PerkUnlockTest, ANewTowerBoughtInAMenuBecomesBuildableAtTheNextLevelStart) {
    PerkManager::cached = true;  // as after a won level
    UsePerks({NewTower(1, 3)});
    Level menu;
    menu.inGameScene = false;
    menu.carryOver = true;
    StartLevel(menu);
    const Ints offered = PrefabIDs(TowerManager::GetBuildableList());
    ASSERT_TRUE(Buy(1));
    EXPECT_TRUE(IsBought(1));
    EXPECT_EQ(PrefabIDs(TowerManager::GetBuildableList()), offered) << "only marked in a menu";
    // This static list is what takes the purchase to the next level; the tower itself is added
    // only when a game scene starts with carryOver set.
    EXPECT_EQ(PerkManager::GetCachedPurchasedIDList(), Ints{1});

    // The next scene. Resetting the world also drops the database templates, which a scene change
    // keeps: the same perks are put back.
    engine::World::Reset();
    UsePerks({NewTower(1, 3)});
    Level next;
    next.carryOver = true;
    StartLevel(next);
    // Both levels leave out the same towers, so the menu's list is also the right base for the
    // second level, where nothing is bought.
    Ints expected = offered;
    expected.push_back(3);
    EXPECT_EQ(PrefabIDs(TowerManager::GetBuildableList()), expected);
}

// The game's own tower templates read the tower perks for their prices and derived stats.
TEST_F(PerkUnlockTest, TowerPerksReachTheTargetedTowerTemplatesOnly) {
    // Both perks name only tower 0 as their target. The first adds its stats to the tower's, the
    // second multiplies by them.
    UsePerks({
        TowerPerk(1, _EffType::Modifier, {0},
                  [](Stats& s) {
                      s.damageMin = 2;
                      s.cost = {-4, 0};
                  }),
        TowerPerk(2, _EffType::Multiplier, {0}, [](Stats& s) { s.attackRange = 2; }),
    });
    StartLevel(Level{});
    // The same template pointers are read before and after buying, so the getters must work out
    // the perk effects on each call. The values are copied into locals first for that reason.
    const UnitTower* cannon = TowerDB::GetPrefab(0);
    const UnitTower* twin = TowerDB::GetPrefab(1);
    ASSERT_NE(cannon, nullptr);
    ASSERT_NE(twin, nullptr);
    const Floats cannonCost = cannon->GetCost(-1);
    const float cannonDamage = cannon->GetDamageMin(), cannonRange = cannon->GetAttackRange();
    const float twinDamage = twin->GetDamageMin(), twinRange = twin->GetAttackRange();
    const Floats twinCost = twin->GetCost(-1);

    ASSERT_TRUE(Buy(1));
    ASSERT_TRUE(Buy(2));
    // The modifier -4 lowers the first resource's price and the 0 leaves the second as it was.
    EXPECT_EQ(cannon->GetCost(-1), (Floats{cannonCost[0] - 4, cannonCost[1]}));
    EXPECT_EQ(cannon->GetDamageMin(), cannonDamage + 2);
    EXPECT_EQ(cannon->GetAttackRange(), cannonRange * 2);
    // The Twin Cannon is the control: a perk applied without regard to its target list would
    // change these values too.
    EXPECT_EQ(twin->GetCost(-1), twinCost);
    EXPECT_EQ(twin->GetDamageMin(), twinDamage);
    EXPECT_EQ(twin->GetAttackRange(), twinRange);
}

TEST_F(PerkUnlockTest, ANewAbilityPerkAddsOrReplacesAnAbility) {
    Perk repair = MakePerk(1, _PerkType::NewAbility);
    repair.newAbilityPID = 2;
    Perk swap = MakePerk(2, _PerkType::NewAbility);
    swap.newAbilityPID = 2;
    swap.replaceAbilityPID = 0;
    UsePerks({repair, swap});
    StartLevel(Level{});
    const Ints offered = AbilityIDs();
    ASSERT_FALSE(offered.empty());
    ASSERT_EQ(offered[0], 0) << "the Air Strike comes first";
    ASSERT_EQ(std::count(offered.begin(), offered.end(), 2), 0) << "the level leaves the Field Repair out";
    ASSERT_TRUE(Buy(1));
    Ints expected = offered;
    expected.push_back(2);
    EXPECT_EQ(AbilityIDs(), expected);
    // Both perks bring ability 2, and owning it already does not stop the replacement. An offer of
    // {0, 1} becomes {0, 1, 2} and then {2, 1, 2}, with the ability listed twice.
    ASSERT_TRUE(Buy(2));
    expected[0] = 2;
    EXPECT_EQ(AbilityIDs(), expected);
}

TEST_F(PerkUnlockTest, AbilityEnergyPerksChangeTheCapAndRegeneration) {
    // One perk and the three energy values expected after buying it. Values the perk does not
    // touch keep their starting 100, 2 and 1, so each row also checks for side effects.
    struct Case {
        const char* what;
        _PerkType type;
        _EffType effType;
        float gain;
        int cap;
        float regenRate, regenMul;
    };
    // A cap multiplier is rounded to a whole number before use: 1.4 gives 100 * 1 and 1.6 gives
    // 100 * 2. The raise of 20.5 ends at 120, not 121. A regeneration multiplier is added to the
    // current one, so 0.5 makes 1 into 1.5 and does not halve it.
    const Case cases[] = {
        {"a factor of 1.4 is made 1", _PerkType::AbilityRscCap, _EffType::Multiplier, 1.4f, 100, 2, 1},
        {"a factor of 1.6 is made 2", _PerkType::AbilityRscCap, _EffType::Multiplier, 1.6f, 200, 2, 1},
        {"a cap raise rounds half to even", _PerkType::AbilityRscCap, _EffType::Modifier, 20.5f, 120, 2, 1},
        {"regeneration rate", _PerkType::AbilityRscRegen, _EffType::Modifier, 0.5f, 100, 2.5f, 1},
        {"regeneration multiplier", _PerkType::AbilityRscRegen, _EffType::Multiplier, 0.5f, 100, 2, 1.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs a level without the previous case's purchase. The data root is set again
        // after the reset and before perks and level are built on it.
        ResetProcessState();
        engine::Resources::SetDataRoot(TD_DEFAULT_DATA_DIR);
        Perk perk = MakePerk(1, c.type, c.effType);
        perk.gain = c.gain;
        UsePerks({perk});
        StartLevel(Level{});
        ASSERT_EQ(AbilityManager::GetRscCap(), 100);
        ASSERT_TRUE(Buy(1));
        EXPECT_EQ(AbilityManager::GetRscCap(), c.cap);
        EXPECT_EQ(AbilityManager::instance->rscRegenRate, c.regenRate);
        EXPECT_EQ(AbilityManager::instance->rscRegenMultiplier, c.regenMul);
    }
}

}  // namespace
}  // namespace td::test
