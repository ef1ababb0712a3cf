/*
 * Plays small levels frame by frame and checks how towers fight, support, earn, upgrade, sell and
 * disappear. A test loads a level, builds through the tower manager, advances time with Frames or
 * Seconds and then reads resources, lives, hit points and the active lists. One frame is 0.02 s,
 * so the step counts are durations: 25 frames are 0.5 s. Checks on timing stop a step or so short
 * of the deadline and look again just past it, which leaves room for rounding. Towers that may be
 * destroyed are held by Ref, because a raw pointer would dangle.
 */
#include <cmath>
#include <limits>
#include <vector>

#include "combat/AttackInfo.h"
#include "combat/EffectDB.h"
#include "core/Vorn.h"
#include "perks/PerkDB.h"
#include "perks/PerkManager.h"
#include "units/TowerScene.h"

namespace td::test {
namespace {

using engine::World;

// Marks the copies of an effect template; a shown copy stays active for the effect's 1.5 s.
class EffectMark : public engine::ComponentT<EffectMark> {
  public:
    // There is nothing to store: the presence of the component is all that EffectsShown looks for.
    static void Fields(engine::FieldList<EffectMark>&) {}
};

// Returns a template, so that each copy spawned from it carries the mark and can be counted.
engine::GameObject* MarkedEffect() {
    engine::GameObject* effect = World::CreateTemplate("Effect");
    effect->AddComponent<EffectMark>();
    return effect;
}

// Counts the copies alive now, not those ever shown. The template itself is not counted: a test
// that has made one still expects 0 before the effect plays.
std::size_t EffectsShown() {
    return World::FindObjectsOfType<EffectMark>().size();
}

using TowerTest = TowerSceneTest;

// Runs the same wave with and without a gun, so that the second case proves the creeps do reach
// the end when nothing shoots. With the gun, gold goes 100 - 10 + 3 x 4 = 102 and crystal 10 + 3 x
// 1 = 13; without it, 3 of the 10 lives are lost.
TEST_F(TowerTest, TurretKillsCreepsWalkingThePathAndTheyPayTheirRewards) {
    struct Case {
        const char* name;
        bool gun;
        int lifeLeft;
        std::vector<int> held;
    };
    // The gun costs [10, 0]; each walker pays [4, 1] when killed and costs 1 life at the end.
    for (const Case& c :
         {Case{"gun beside the road", true, 10, {90 + 12, 13}}, Case{"no tower", false, 7, {100, 10}}}) {
        SCOPED_TRACE(c.name);
        // Both cases share one process, so lives, resources and towers of the first must be
        // cleared before the level is loaded again.
        ResetProcessState();
        LoadLevel();
        if (c.gun) {
            ASSERT_NE(BuildAndComplete(0, "Side", 4), nullptr);
        }
        SpawnWave(0, "Road", 3, 1.0f);
        Seconds(15);
        EXPECT_TRUE(Creeps().empty());
        EXPECT_EQ(GameControl::GetLife(), c.lifeLeft);
        EXPECT_EQ(Held(), c.held);
    }
}

TEST_F(TowerTest, AreaTowerHitsEveryCreepInRangeAndWaitsAFullCooldown) {
    LoadLevel();
    GameControl::StartGame();
    // (2, 0, 0.5): the posts standing at the road's start (0, 0, 0) are 2.06 away, within 2 + 0.25.
    UnitTower* pulse = BuildAndComplete(1, "Side", 0);
    ASSERT_NE(pulse, nullptr);
    for (int i = 0; i < 10; ++i) {
        Frames();
        EXPECT_GT(pulse->cooldown, 0.0f);
        EXPECT_LE(pulse->cooldown, 0.1f) << "with nothing in range it looks again 0.1 s later";
    }

    // With no spacing the three posts arrive together, so a single pulse can reach them all.
    SpawnWave(1, "Road", 3, 0.0f);
    int firstHit = -1;
    for (int step = 0; step < 50 && firstHit < 0; ++step) {
        Frames();
        const std::vector<UnitCreep*> posts = Creeps();
        // Waits for all three posts, since a hit seen earlier would say nothing about the ones
        // still to come. The loop gives up after 50 steps, leaving firstHit at -1.
        if (posts.size() == 3 && posts[0]->hp < 100) firstHit = step;
    }
    ASSERT_GE(firstHit, 0);
    const std::vector<UnitCreep*> posts = Creeps();
    for (UnitCreep* post : posts) EXPECT_FLOAT_EQ(post->hp, 97.0f) << "every creep in range, in one pulse";
    EXPECT_NEAR(pulse->cooldown, 2.0f, 1e-4f);

    // 99 frames are 1.98 s of the 2 s cooldown, so no second pulse may have come yet. Two more
    // reach 2.02 s, past the end by one step, and each post drops from 97 to 94.
    Frames(99);
    for (UnitCreep* post : posts) EXPECT_FLOAT_EQ(post->hp, 97.0f) << "no pulse before the cooldown is over";
    Frames(2);
    for (UnitCreep* post : posts) EXPECT_FLOAT_EQ(post->hp, 94.0f);
}

TEST_F(TowerTest, AreaTowerLooksOnlyForItsTargetGroup) {
    LoadLevel();
    GameControl::StartGame();
    UnitTower* pulse = BuildAndComplete(1, "Side", 0);
    ASSERT_NE(pulse, nullptr);
    // The group is changed on the built copy, so the template stays as it was.
    pulse->targetGroup = _TargetGroup::Air;
    SpawnWave(1, "Road", 1, 0.0f);  // a post: ground
    Seconds(1);
    ASSERT_EQ(Creeps().size(), 1u);
    EXPECT_FLOAT_EQ(Creeps()[0]->hp, 100.0f);
    pulse->targetGroup = _TargetGroup::Ground;
    // 0.2 s covers at least one of the idle tower's looks, which come every 0.1 s, but is far
    // below its 2 s cooldown, so exactly one hit of 3 is expected.
    Seconds(0.2);
    EXPECT_FLOAT_EQ(Creeps()[0]->hp, 97.0f);
}

// Follows the links between support towers and turrets through building, overlap and sale. Nodes
// on Side lie 1 apart, so the first beacon at z 5.5 reaches the guns at 4.5 and 6.5, and the
// second at 7.5 reaches only the one at 6.5. A gun does 5 damage, or 10 while at least one beacon
// is linked to it.
TEST_F(TowerTest, SupportTowerBuffsTurretsInRangeUntilItIsSold) {
    LoadLevel();
    UnitTower* near1 = BuildAndComplete(0, "Side", 4);  // (2, 0, 4.5)
    UnitTower* near2 = BuildAndComplete(0, "Side", 6);  // (2, 0, 6.5)
    UnitTower* far = BuildAndComplete(0, "Far", 5);     // (-2, 0, 5.5): 4 from the beacon
    ASSERT_TRUE(near1 && near2 && far);

    UnitTower* beacon = Build(2, "Side", 5);  // range 3, doubles damage
    ASSERT_NE(beacon, nullptr);
    // Links are made when the tower is added, not when its construction ends.
    EXPECT_FLOAT_EQ(near1->GetDamageMin(), 10.0f);
    EXPECT_FLOAT_EQ(near2->GetDamageMin(), 10.0f);
    EXPECT_FLOAT_EQ(far->GetDamageMin(), 5.0f);
    ASSERT_EQ(near1->allEffectList.size(), 1u);
    EXPECT_EQ(near1->allEffectList[0].durationRemain, std::numeric_limits<float>::infinity());
    EXPECT_EQ(beacon->supportTgtList.size(), 2u);
    Seconds(5);
    EXPECT_FLOAT_EQ(near1->GetDamageMin(), 10.0f) << "the buff never runs out";

    // A second beacon of the same kind and level reaches only near2 (3 from near1 is not < 3).
    UnitTower* beacon2 = BuildAndComplete(2, "Side", 7);
    ASSERT_NE(beacon2, nullptr);
    // The first beacon is only 2 away, well within range 3, so it is the tower kind and not the
    // distance that keeps this list empty.
    EXPECT_TRUE(beacon2->allEffectList.empty()) << "support towers never buff support towers";
    EXPECT_EQ(near2->allEffectList.size(), 1u) << "the same kind of buff is refreshed, not stacked";
    // Both sources are recorded although only one effect is active; this is what lets the buff
    // outlive the sale of either beacon.
    EXPECT_EQ(near2->supportSrcList.size(), 2u);

    engine::Ref<UnitTower> beaconRef = beacon;
    beacon->Sell();
    Seconds(0.5);
    Frames(2);
    EXPECT_FALSE(beaconRef);
    EXPECT_FLOAT_EQ(near1->GetDamageMin(), 5.0f) << "the buff ends with the sale";
    EXPECT_FLOAT_EQ(near2->GetDamageMin(), 10.0f) << "the second beacon keeps it alive";
    EXPECT_EQ(near2->supportSrcList.size(), 1u);

    UnitTower* later = Build(0, "Side", 8);  // 1 from beacon2: a tower added later is linked too
    ASSERT_NE(later, nullptr);
    EXPECT_FLOAT_EQ(later->GetDamageMin(), 10.0f);

    beacon2->Sell();
    Seconds(0.6);
    EXPECT_FLOAT_EQ(later->GetDamageMin(), 5.0f);
    EXPECT_FLOAT_EQ(near2->GetDamageMin(), 5.0f);
    EXPECT_TRUE(near2->supportSrcList.empty());
}

// Puts the mine just inside and just outside its reach of 0.75 from the road line. Two walkers
// pass: if it fires, one dies and the other costs a life, leaving 9 of 10; if not, both get
// through and 8 remain.
TEST_F(TowerTest, MineFiresOnceOnTheFirstCreepCloseEnoughAndDisappears) {
    struct Case {
        float offset;  // from the road line
        bool fires;
    };
    // Grid size 2: the trigger reaches 2 x 0.25 = 0.5 plus the walker's 0.25 radius.
    for (const Case& c : {Case{0.7f, true}, Case{0.8f, false}}) {
        SCOPED_TRACE(c.offset);
        ResetProcessState();
        LoadLevel();
        TowerManager::instance->gridSize = 2.0f;
        // Build would snap the mine to a node, so it is instantiated at the exact offset and
        // registered by hand, with no platform and node -1.
        engine::GameObject* object =
            World::Instantiate(Template(3)->gameObject(), glm::vec3(c.offset, 0, 10), glm::quat(1, 0, 0, 0));
        engine::Ref<UnitTower> mine = object->GetComponent<UnitTower>();
        TowerManager::AddTower(mine.get(), nullptr, -1);
        SpawnWave(0, "Road", 2, 1.0f);
        Seconds(14);

        EXPECT_TRUE(Creeps().empty());
        if (c.fires) {
            EXPECT_FALSE(mine) << "the mine destroys itself";
            EXPECT_TRUE(Towers().empty());
            EXPECT_EQ(GameControl::GetLife(), 9) << "only the first walker was caught";
            EXPECT_EQ(Held()[0], 100 + 4) << "the walker's reward (the mine was placed for free)";
        } else {
            ASSERT_TRUE(mine);
            EXPECT_EQ(Towers().size(), 1u);
            EXPECT_EQ(GameControl::GetLife(), 8);
        }
    }
}

TEST_F(TowerTest, ResourceTowerPaysEveryCooldownUnlessStunnedOrInConstruction) {
    LoadLevel();
    GameControl::StartGame();
    UnitTower* bank = Build(4, "Side", 0);  // [10, 0] every second; builds in 1 s
    ASSERT_NE(bank, nullptr);
    std::vector<int> paidAt;  // steps at which gold rose
    int gold = Held()[0];
    // Advances the game and records each step at which gold changed. The step counter is passed by
    // reference and runs on through later calls, so the recorded steps can be compared across
    // them.
    auto run = [&](int steps, int& step) {
        for (int i = 0; i < steps; ++i, ++step) {
            Frames();
            if (Held()[0] != gold) {
                EXPECT_EQ(Held()[0] - gold, 10);
                gold = Held()[0];
                paidAt.push_back(step);
                if (bank->InConstruction()) ADD_FAILURE() << "paid while in construction";
            }
        }
    };
    int step = 0;
    // 40 steps are 0.8 s, short of the 1 s build.
    run(40, step);
    EXPECT_TRUE(paidAt.empty()) << "nothing while the build runs";
    run(100, step);
    // Two payments 50 steps apart, with no third before step 140, put the first before step 90:
    // sooner than a full cooldown after the build ends at about step 50.
    ASSERT_EQ(paidAt.size(), 2u);
    EXPECT_FALSE(bank->InConstruction());
    EXPECT_NEAR(paidAt[1] - paidAt[0], 50, 1) << "one income per second (a step of rounding aside)";

    // Works on a copy, so the longer duration does not reach the effect database.
    Effect stun = *EffectDB::GetPrefab(1);
    stun.duration = 2.5f;
    bank->ApplyEffect(stun);
    paidAt.clear();
    // 120 steps are 2.4 s, just inside the 2.5 s stun. The next 20 run to 2.8 s, which leaves room
    // for one income but not for a second one 50 steps later.
    run(120, step);
    EXPECT_TRUE(paidAt.empty()) << "no income under a stun";
    run(20, step);
    EXPECT_EQ(paidAt.size(), 1u) << "the income comes as soon as the stun ends";
}

TEST_F(TowerTest, SaleRefundsTheLevelSellValueWhenTheSellTimeHasRunOut) {
    LoadLevel();
    RscManager::instance->sellValueMultiplier = 0.5f;
    UnitTower* gun = BuildAndComplete(0, "Side", 4);  // level 0 sells for [40, 0], in 0.5 s
    ASSERT_NE(gun, nullptr);
    engine::Ref<UnitTower> ref = gun;
    ASSERT_EQ(Held(), (std::vector<int>{90, 10}));
    // Half of the level's [40, 0]. The price paid, 10, plays no part, so selling here brings in
    // more than building cost.
    EXPECT_EQ(gun->GetSellValue(), (std::vector<float>{20, 0}));

    gun->Sell();
    EXPECT_EQ(Held(), (std::vector<int>{90, 10})) << "nothing is paid when the sale starts";
    EXPECT_TRUE(gun->InConstruction());
    // 24 of the sale's 25 steps, so 0.02 s of 0.5 s is left: a status of 0.04. Two more steps pass
    // the end, and 90 + 20 = 110 gold is held.
    Frames(24);
    EXPECT_EQ(Held(), (std::vector<int>{90, 10}));
    EXPECT_NEAR(gun->GetConstructionStatus(), 1.0f / 25.0f, 1e-4f) << "a sale counts down";
    Frames(2);
    EXPECT_EQ(Held(), (std::vector<int>{110, 10}));
    EXPECT_FALSE(ref) << "the tower is gone after its sale";
    EXPECT_TRUE(Towers().empty());
    EXPECT_FALSE(PlatformNamed("Side")->GetNode(4)->IsOccupied());
    // With a limit of 1 this holds only while no gun is counted.
    EXPECT_TRUE(TowerManager::CheckTowerCounterLimit(0, 1)) << "it no longer counts";
}

TEST_F(TowerTest, SellingIsRefusedWhenDisabled) {
    LoadLevel();
    UnitTower* gun = BuildAndComplete(0, "Side", 4);
    ASSERT_NE(gun, nullptr);
    gun->disableSelling = true;
    gun->Sell();
    // Twice the gun's 0.5 s sell time, so a sale that had started would be over and show in the
    // list and the gold.
    Seconds(1);
    EXPECT_EQ(Towers().size(), 1u);
    EXPECT_FALSE(gun->InConstruction());
    EXPECT_EQ(Held(), (std::vector<int>{90, 10}));
}

// Uses one additive and one multiplying perk on the same tower type, so the results also fix the
// order: sums first, then products. For gold, (10 - 4) x 0.5 = 3, whereas multiplying first would
// give 10 x 0.5 - 4 = 1.
TEST_F(TowerTest, PricesAndDurationsGoThroughTheTowersPerks) {
    LoadLevel();
    // Two bought perks for the gun (type 0): [-4, +1] and +0.5 s, then x[0.5, 1] and x2.
    auto towerPerk = [](int id, _EffType kind) {
        Perk perk;
        perk.prefabID = id;
        perk.type = _PerkType::ModifyTower;
        perk.effType = kind;
        if (kind == _EffType::Modifier)
            perk.effect.SetAsModifier(true);
        else
            perk.effect.SetAsMultiplier(true);
        perk.towerPIDList = {0};
        return perk;
    };
    Perk cheaper = towerPerk(1, _EffType::Modifier);
    cheaper.effect.stats.cost = {-4, 1};
    cheaper.effect.stats.buildDuration = 0.5f;
    cheaper.effect.stats.sellDuration = 0.5f;
    Perk halved = towerPerk(2, _EffType::Multiplier);
    halved.effect.stats.cost = {0.5f, 1};
    halved.effect.stats.buildDuration = 2;
    halved.effect.stats.sellDuration = 3;
    PerkDB* db = World::CreateTemplate("PerkDB")->AddComponent<PerkDB>();
    db->perkList = {cheaper, halved};
    PerkDB::instance = db;
    engine::GameObject* holder = World::CreateGameObject("PerkManager");
    // The holder stays inactive while the purchased ids are filled in, so the manager starts work
    // with both perks already listed.
    holder->SetActive(false);
    holder->AddComponent<PerkManager>()->purchasedPrefabIDList = {1, 2};
    holder->SetActive(true);
    Frames();

    EXPECT_EQ(Template(0)->GetCost(-1), (std::vector<float>{3, 1})) << "([10, 0] + [-4, 1]) x [0.5, 1]";
    EXPECT_EQ(Template(8)->GetCost(-1), (std::vector<float>{40, 0})) << "other types keep their price";
    UnitTower* gun = Build(0, "Side", 4);
    ASSERT_NE(gun, nullptr);
    EXPECT_EQ(Held(), (std::vector<int>{97, 9}));
    Frames(2);
    EXPECT_FLOAT_EQ(gun->constructDuration, 3.0f) << "(1 + 0.5) x 2";
    // Level 1 builds in 0.5 s, so (0.5 + 0.5) x 2 = 2. The sale below follows the same pattern
    // with its own factor: (0.5 + 0.5) x 3 = 3.
    EXPECT_FLOAT_EQ(gun->GetBuildDuration(1), 2.0f);
    EXPECT_FLOAT_EQ(gun->GetSellDuration(0), 3.0f);
    EXPECT_EQ(gun->GetUpgradeCost(0), (std::vector<float>{8, 2})) << "([20, 1] + [-4, 1]) x [0.5, 1]";
    EXPECT_EQ(gun->GetSellValue(), (std::vector<float>{40, 0})) << "refunds are the level's own";
}

// Upgrade type 0 means a further level, 1 a conversion and -1 nothing left. Levels 0 and 1 offer
// the one next level; conversions count only at the last level, 2, where the gun has two.
TEST_F(TowerTest, UpgradeTypeAndOptionsFollowLevelsThenConversions) {
    LoadLevel();
    UnitTower* gun = BuildAndComplete(0, "Side", 4);  // three levels, converts into 7 or 8
    ASSERT_NE(gun, nullptr);
    struct Case {
        int level;
        bool keepConversions;
        int type;
        int options;
    };
    for (const Case& c :
         {Case{0, true, 0, 1}, Case{1, true, 0, 1}, Case{2, true, 1, 2}, Case{2, false, -1, 0}}) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        gun->level = c.level;
        // Clearing is permanent for this gun, so the case that does it must come last; the list is
        // refilled after the loop.
        if (!c.keepConversions) gun->upgradeTowerList.clear();
        EXPECT_EQ(gun->GetUpgradeType(), c.type);
        EXPECT_EQ(gun->CanUpgrade(), c.type >= 0);
        EXPECT_EQ(gun->GetUpgradeOptionCount(), c.options);
    }
    gun->upgradeTowerList = {Template(7), Template(8)};
    EXPECT_EQ(gun->GetUpgradeTower(1), Template(8));
    // An index outside the list, here 2 of 2 entries or -1, gives null.
    EXPECT_EQ(gun->GetUpgradeTower(2), nullptr);
    EXPECT_EQ(gun->GetUpgradeTower(-1), nullptr);
    gun->level = 1;
    EXPECT_EQ(gun->GetUpgradeCost(0), (std::vector<float>{30, 2})) << "the next level's price";
    gun->level = 2;
    EXPECT_EQ(gun->GetUpgradeCost(1), (std::vector<float>{40, 0})) << "the conversion target's build price";
}

TEST_F(TowerTest, LevelUpgradeIsPaidAtOnceButTheLevelRisesWhenItCompletes) {
    LoadLevel();
    UnitTower* gun = BuildAndComplete(0, "Side", 4);
    ASSERT_NE(gun, nullptr);
    ASSERT_EQ(Held(), (std::vector<int>{90, 10}));
    // A level upgrade returns the same tower, while a conversion returns the new one. [20, 1] is
    // taken from [90, 10] right away.
    EXPECT_EQ(gun->Upgrade(0), gun);
    EXPECT_EQ(Held(), (std::vector<int>{70, 9}));
    EXPECT_EQ(gun->level, 0);
    EXPECT_TRUE(gun->InConstruction());
    EXPECT_EQ(gun->constructState, _ConstructState::Upgrade);
    EXPECT_NEAR(gun->constructDuration, 0.5f, 1e-6f) << "the next level's build duration";
    // 20 frames are 0.4 s of 0.5 s, so the status is 0.8: an upgrade counts up where a sale counts
    // down. Six more frames reach 0.52 s and finish it.
    Frames(20);
    EXPECT_EQ(gun->level, 0);
    EXPECT_NEAR(gun->GetConstructionStatus(), 0.8f, 1e-4f);
    Frames(6);
    EXPECT_EQ(gun->level, 1);
    EXPECT_FLOAT_EQ(gun->GetDamageMin(), 7.0f);
    EXPECT_EQ(Towers().size(), 1u);
}

// The upgrade at the last level yields another tower object, so the test checks that the platform,
// node, active list and per-type counters all move to the new one and that the old one leaves no
// trace.
TEST_F(TowerTest, ConversionReplacesTheTowerOnItsNode) {
    LoadLevel();
    UnitTower* gun = BuildAndComplete(0, "Side", 4);
    ASSERT_NE(gun, nullptr);
    gun->level = 2;
    engine::Ref<UnitTower> old = gun;
    UnitTower* rocket = gun->Upgrade(1);  // Rocket costs [40, 0]
    ASSERT_NE(rocket, nullptr);
    EXPECT_EQ(rocket->prefabID, 8);
    EXPECT_EQ(Held(), (std::vector<int>{50, 10}));
    EXPECT_EQ(rocket->buildPlatform.get(), PlatformNamed("Side"));
    EXPECT_EQ(rocket->nodeID, 4);
    Frames();
    EXPECT_FALSE(old) << "the old tower goes at once";
    EXPECT_EQ(PlatformNamed("Side")->GetNode(4)->GetTower(), rocket);
    EXPECT_EQ(Towers(), std::vector<UnitTower*>{rocket});
    // The counter has moved with the conversion: no gun is counted any more, and the one rocket
    // fills a limit of 1.
    EXPECT_TRUE(TowerManager::CheckTowerCounterLimit(0, 1));
    EXPECT_FALSE(TowerManager::CheckTowerCounterLimit(8, 1));
    EXPECT_TRUE(rocket->InConstruction()) << "an ordinary build construction";
    EXPECT_EQ(rocket->level, 0);
}

// Each case is short of just one of the two resources, such as 19 gold against 20 or 2 crystal
// against 3, so a check of the other alone would let the upgrade through. Nothing may be deducted
// either, not even the resource that would suffice.
TEST_F(TowerTest, UpgradeThatCannotBePaidLeavesTheTowerAsItWas) {
    LoadLevel();
    UnitTower* gun = BuildAndComplete(0, "Side", 4);
    ASSERT_NE(gun, nullptr);
    struct Case {
        int level;
        std::vector<int> held;
    };
    // Level 1 costs [20, 1]; converting at level 2 into Big Gun costs [50, 3].
    for (const Case& c : {Case{0, {19, 10}}, Case{0, {90, 0}}, Case{2, {40, 10}}, Case{2, {90, 2}}}) {
        SCOPED_TRACE(c.level);
        gun->level = c.level;
        RscManager::instance->rscList = c.held;
        EXPECT_EQ(gun->Upgrade(0), nullptr);
        Frames(2);
        EXPECT_EQ(Towers(), std::vector<UnitTower*>{gun});
        EXPECT_EQ(Held(), c.held);
        EXPECT_FALSE(gun->InConstruction());
        EXPECT_EQ(gun->level, c.level);
    }
    EXPECT_EQ(PlatformNamed("Side")->GetNode(4)->GetTower(), gun);
}

TEST_F(TowerTest, ZeroBuildDurationCompletesInTheFirstStepOnlyOnce) {
    LoadLevel();
    // Set on the template before building, so that the placed copy carries the effect from its
    // first frame.
    Template(5)->effectBuilt.obj = MarkedEffect();  // the wall builds at once
    UnitTower* wall = Build(5, "Side", 3);
    ASSERT_NE(wall, nullptr);
    Frames(2);  // it starts, then initialises one frame later
    EXPECT_EQ(EffectsShown(), 0u);
    EXPECT_FALSE(wall->InConstruction());
    Frames();
    EXPECT_EQ(EffectsShown(), 1u);
    // 20 frames are 0.4 s, less than the 1.5 s an effect stays active. The first copy is still
    // counted, so a second completion would make this 2.
    Frames(20);
    EXPECT_EQ(EffectsShown(), 1u);
}

// Everything checked before the next frame happens inside ApplyAttack: the effect, the removal
// from the list, the event and the freed node. Only the object itself may last until the following
// frame.
TEST_F(TowerTest, TowerWithoutHitPointsIsDestroyedAndFreesItsNode) {
    LoadLevel();
    UnitTower* gun = BuildAndComplete(0, "Side", 4);
    ASSERT_NE(gun, nullptr);
    engine::Ref<UnitTower> ref = gun;
    gun->effectDestroyed.obj = MarkedEffect();
    std::vector<UnitTower*> newTowerEvents;
    const int token = Vorn::onNewTowerE.Subscribe([&](UnitTower* t) { newTowerEvents.push_back(t); });
    gun->ApplyAttack(AttackInfo(50.0f));
    // The handler holds a reference to a local list, so it must be removed before the test ends.
    Vorn::onNewTowerE.Unsubscribe(token);
    EXPECT_EQ(EffectsShown(), 1u);
    EXPECT_TRUE(Towers().empty());
    // The new tower event also fires when a tower is lost, with null in place of a tower, so its
    // subscribers must accept null.
    EXPECT_EQ(newTowerEvents, std::vector<UnitTower*>{nullptr});
    EXPECT_FALSE(PlatformNamed("Side")->GetNode(4)->IsOccupied());
    Frames();
    EXPECT_FALSE(ref);
}

TEST_F(TowerTest, PreviewNeitherConstructsNorWorks) {
    LoadLevel();
    GameControl::StartGame();
    UnitTower* preview = TowerManager::CreateDragNDropTower(Template(4));
    ASSERT_NE(preview, nullptr);
    // A placed bank would finish its 1 s build and pay within these 3 s, so unchanged gold and an
    // untouched timer show that the preview is not being run.
    Seconds(3);
    EXPECT_EQ(Held(), (std::vector<int>{100, 10})) << "a previewed bank pays nothing";
    EXPECT_NEAR(preview->constructRemained, 1.0f, 1e-6f) << "it keeps the timer it was made with";
    EXPECT_TRUE(Towers().empty());
}

}  // namespace
}  // namespace td::test
