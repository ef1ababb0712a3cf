/*
 * Checks what happens to a unit's data when it is created: bad values are repaired and logged,
 * lists are brought to the right size, and references and rotations are resolved. Most tests hand
 * MakeUnit a lambda that spoils the template, then inspect the finished unit and the log. The last
 * one goes through the scene loader with inline JSON, including a block it must reject.
 */
#include <string>

#include "engine/data/SceneLoader.h"
#include "engine/math/Math.h"
#include "units/UnitFixture.h"

namespace td::test {
namespace {

using UnitCreationTest = UnitFixture;

// Only block 1 is spoiled, so the absence of level 0 messages shows that blocks are checked one by
// one.
TEST_F(UnitCreationTest, ImpossibleLevelValuesAreRepairedAndNamed) {
    TestUnit* unit = MakeUnit([](TestUnit& u) {
        u.unitName = "Cannon";
        u.prefabID = 7;
        u.kind.turret = true;
        u.statsList.resize(2);
        u.statsList[1].hp = 0;
        u.statsList[1].cooldown = -1;
        u.statsList[1].hit = 0;
        u.statsList[1].damageMin = -3;
    });
    const Stats& repaired = unit->statsList[1];
    EXPECT_EQ(repaired.hp, 1);
    EXPECT_EQ(repaired.cooldown, 1);
    EXPECT_EQ(repaired.hit, 1);
    EXPECT_EQ(repaired.damageMin, 0);
    EXPECT_TRUE(
        engine::Log::Contains("Cannon (prefabID 7) level 1: Unit hp is set as 0. Adjust it to 1 instead"));
    // Four values are repaired but three messages are expected, so one repair happens without a
    // message of this form. Adding or dropping a message changes this count.
    EXPECT_EQ(engine::Log::CountContaining("Cannon (prefabID 7) level 1"), 3);
    EXPECT_EQ(engine::Log::CountContaining("level 0"), 0) << "the healthy block is left alone";
}

// The same three bad values go into each kind of unit. A value outside the checks of that kind
// must stay 0, since repairing it would be as wrong as missing one that matters.
TEST_F(UnitCreationTest, WhichChecksApplyDependsOnTheKindOfUnit) {
    struct Case {
        const char* what;
        TestUnit::Kind kind;
        bool checksCooldown, checksHit;
    };
    // Builds a Kind from a lambda that sets one flag, which keeps each table row to a single line
    // and leaves the other flags at their defaults.
    auto kind = [](auto set) {
        TestUnit::Kind k;
        set(k);
        return k;
    };
    const Case cases[] = {
        {"turret", kind([](auto& k) { k.turret = true; }), true, true},
        {"area unit", kind([](auto& k) { k.aoe = true; }), true, true},
        {"resource tower", kind([](auto& k) { k.resource = true; }), true, false},
        {"spawner creep", kind([](auto& k) { k.spawner = true; }), true, false},
        {"mine", kind([](auto& k) { k.mine = true; }), false, true},
        {"support tower", kind([](auto& k) { k.support = true; }), false, false},
        {"plain unit", TestUnit::Kind{}, false, false},
    };
    for (const auto& c : cases) {
        TestUnit* unit = MakeUnit([&](TestUnit& u) {
            u.kind = c.kind;
            u.statsList[0].cooldown = 0;
            u.statsList[0].hit = 0;
            u.statsList[0].hp = -1;
        });
        EXPECT_EQ(unit->statsList[0].hp, 1) << c.what << ": hit points are always checked";
        EXPECT_EQ(unit->statsList[0].cooldown, c.checksCooldown ? 1 : 0) << c.what;
        EXPECT_EQ(unit->statsList[0].hit, c.checksHit ? 1 : 0) << c.what;
    }
}

// An empty list gets one default block, so statsList[0] can be read afterwards. With two blocks
// the valid levels are 0 and 1, so level 5 falls back to 0.
TEST_F(UnitCreationTest, MissingOrOutOfRangeLevelsAreRepaired) {
    TestUnit* empty = MakeUnit([](TestUnit& u) { u.statsList.clear(); });
    ASSERT_EQ(empty->statsList.size(), 1u);
    EXPECT_EQ(empty->statsList[0].hp, Stats{}.hp);

    TestUnit* beyond = MakeUnit([](TestUnit& u) {
        u.statsList.resize(2);
        u.level = 5;
    });
    EXPECT_EQ(beyond->level, 0);
    EXPECT_TRUE(engine::Log::Contains("Probe (prefabID -1) level 5 is outside its 2 stat blocks"));
}

// There are two resource types here, so {30} is padded to {30, 0} and {1, 2, 3} is cut to {1, 2}.
// The active effect totals get the same size with neutral values, 0 for adding and 1 for
// multiplying; otherwise a unit without effects would have its gains altered.
TEST_F(UnitCreationTest, ResourceListsAreMatchedToTheResourceTypes) {
    TestUnit* unit = MakeUnit([](TestUnit& u) {
        u.statsList[0].cost = {30};
        u.statsList[0].rscGain = {1, 2, 3};
    });
    EXPECT_EQ(unit->statsList[0].cost, (std::vector<float>{30, 0}));
    EXPECT_EQ(unit->statsList[0].rscGain, (std::vector<float>{1, 2}));
    EXPECT_EQ(unit->activeEffectMod.stats.rscGain, (std::vector<float>{0, 0}));
    EXPECT_EQ(unit->activeEffectMul.stats.rscGain, (std::vector<float>{1, 1}));
}

TEST_F(UnitCreationTest, MuzzlePointsDefaultToTheUnitAndDropMissingOnes) {
    TestUnit* bare = MakeUnit();
    ASSERT_EQ(bare->shootPoint.size(), 1u);
    EXPECT_EQ(bare->shootPoint[0].get(), bare->transform());

    engine::GameObject* muzzle = engine::World::CreateGameObject("Muzzle");
    engine::GameObject* gone = engine::World::CreateGameObject("Gone");
    // The Ref is taken while the object exists and becomes empty when it is destroyed, which
    // stands for a muzzle that has gone missing. It is placed on both sides of the valid one, so
    // removal has to work at either end of the list.
    engine::Ref<engine::Transform> goneRef = gone->transform();
    engine::World::DestroyImmediate(gone);
    TestUnit* armed = MakeUnit([&](TestUnit& u) { u.shootPoint = {goneRef, muzzle->transform(), goneRef}; });
    ASSERT_EQ(armed->shootPoint.size(), 1u);
    EXPECT_EQ(armed->shootPoint[0].get(), muzzle->transform());
}

TEST_F(UnitCreationTest, AimStartsReadyUnlessATurretMustTurn) {
    struct Case {
        bool snapAiming, hasPivot, aimed;
    };
    // Only a unit with a pivot and without snap aiming has to turn first, so it alone starts
    // unaimed. Without a pivot there is nothing to turn, and waiting for it would keep the unit
    // from ever being ready.
    for (const Case c : {Case{true, true, true}, Case{false, false, true}, Case{false, true, false}}) {
        engine::GameObject* pivot = engine::World::CreateGameObject("Pivot");
        TestUnit* unit = MakeUnit([&](TestUnit& u) {
            u.snapAiming = c.snapAiming;
            if (c.hasPivot) u.turretPivot = pivot->transform();
        });
        EXPECT_EQ(unit->aimed, c.aimed) << "snap " << c.snapAiming << ", pivot " << c.hasPivot;
    }
}

TEST_F(UnitCreationTest, RestRotationsAreRecordedFromThePivots) {
    engine::GameObject* turret = engine::World::CreateGameObject("Turret");
    engine::GameObject* barrel = engine::World::CreateGameObject("Barrel");
    // The two rotations differ in axis and angle, so swapped pivots would be noticed. They are
    // compared by the angle between them, with a small tolerance for rounding.
    turret->transform()->localRotation = engine::Euler(0, 45, 0);
    barrel->transform()->localRotation = engine::Euler(-10, 0, 0);
    TestUnit* unit = MakeUnit([&](TestUnit& u) {
        u.turretPivot = turret->transform();
        u.barrelPivot = barrel->transform();
    });
    EXPECT_LT(engine::Angle(unit->turretDefaultRot, engine::Euler(0, 45, 0)), 1e-3f);
    EXPECT_LT(engine::Angle(unit->barrelDefaultRot, engine::Euler(-10, 0, 0)), 1e-3f);
}

// One known and one unknown ID share the list, so the report must name just the unknown one.
TEST_F(UnitCreationTest, UnknownOnHitEffectIsReportedAtCreation) {
    MakeUnit([](TestUnit& u) {
        u.unitName = "Frost";
        u.statsList[0].effectOnHitIDList = {10, 404};
    });
    EXPECT_TRUE(engine::Log::Contains(
        "Frost (prefabID -1) level 0: on-hit effect 404 is not in the effect database"));
    // The space after 10 keeps longer numbers such as 100 from matching.
    EXPECT_EQ(engine::Log::CountContaining("on-hit effect 10 "), 0);
}

// Values named in the JSON replace the defaults one field at a time: the first block sets hp and
// cooldown but still has the default damageMin of 2.
TEST_F(UnitCreationTest, UnitLoadsFromLevelData) {
    auto json = nlohmann::json::parse(R"({ "objects": [
        { "id": "tower", "name": "Tower", "components": [ { "type": "Unit", "prefabID": 3, "unitName": "Cannon",
            "unitRadius": 0.5, "targetMode": "MostHP", "effectImmunityList": [13],
            "statsList": [ { "hp": 12, "cooldown": 0.75, "effectOnHitIDList": [10] }, { "hp": 20 } ] } ] } ] })");
    auto result = engine::SceneLoader::LoadObjects(json, "inline.json", true);
    ASSERT_TRUE(result.ok) << result.error;
    Unit* unit = result.roots[0]->GetComponent<Unit>();
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->prefabID, 3);
    EXPECT_EQ(unit->unitName, "Cannon");
    EXPECT_EQ(unit->targetMode, _TargetMode::MostHP);
    EXPECT_EQ(unit->effectImmunityList, (std::vector<int>{13}));
    ASSERT_EQ(unit->statsList.size(), 2u);
    EXPECT_EQ(unit->statsList[0].hp, 12);
    // 0.75 has an exact binary form, so a plain equality check is enough for this float.
    EXPECT_EQ(unit->statsList[0].cooldown, 0.75f);
    EXPECT_EQ(unit->statsList[0].damageMin, 2) << "a level block keeps the defaults it does not name";
    EXPECT_EQ(unit->statsList[1].hp, 20);

    // An unknown key must fail the load instead of being skipped, as a misspelt value would
    // otherwise silently become a default. The error has to give both the block's index and the
    // key, so that the entry can be found in a long file.
    auto bad = nlohmann::json::parse(R"({ "objects": [
        { "name": "Tower", "components": [ { "type": "Unit", "statsList": [ { "hitpoints": 12 } ] } ] } ] })");
    auto failed = engine::SceneLoader::LoadObjects(bad, "bad.json", true);
    EXPECT_FALSE(failed.ok);
    EXPECT_NE(failed.error.find("statsList[0]"), std::string::npos) << failed.error;
    EXPECT_NE(failed.error.find("hitpoints"), std::string::npos) << failed.error;
}

}  // namespace
}  // namespace td::test
