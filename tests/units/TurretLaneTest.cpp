/*
 * Plays a whole lane with one turret firing the game's real bullet template and checks life and
 * gold at the end. SetUp loads the bullet and then the lane scene, PlaceTurret builds the shooter,
 * and Spawn starts the creeps. One test gives the turret enough damage to stop the wave, the other
 * too little.
 */
#include <string>

#include "combat/CombatFixture.h"
#include "core/GameControl.h"
#include "economy/RscManager.h"
#include "engine/scene/SceneManager.h"
#include "waves/SpawnManager.h"

namespace td::test {
namespace {

// tests/data/combat/scenes/TurretLane.json: three creeps of 12 hit points, paying 4 gold each,
// walk 20 units north at 2 units per second. The turret beside the lane fires the game's
// bullet template.
class TurretLaneTest : public CombatFixture {
  protected:
    void SetUp() override {
        CombatFixture::SetUp();
        // The bullet comes from the game's data, the scene from the test data, so the root is
        // switched twice. It is set back before the assertions, which could otherwise leave SetUp
        // with the wrong root.
        engine::Resources::SetDataRoot(TD_DEFAULT_DATA_DIR);
        engine::GameObject* bulletObject = engine::Resources::Load("prefabs/Bullet");
        bullet = bulletObject ? bulletObject->GetComponent<ShootObject>() : nullptr;
        engine::Resources::SetDataRoot(TD_TEST_DATA_DIR "/combat");
        ASSERT_NE(bullet, nullptr);
        ASSERT_TRUE(engine::SceneManager::LoadScene("TurretLane")) << engine::SceneManager::LastError();
        engine::Engine::Tick(0.02);
    }

    // Equal minimum and maximum damage remove chance from the hits. Needs the bullet that SetUp
    // has loaded.
    Dummy* PlaceTurret(const glm::vec3& pos, float damage, float cooldown) {
        return MakeUnit(pos, [&](Dummy& u) {
            u.kind.tower = u.kind.turret = true;
            u.shootObject = bullet;
            Stats& s = u.statsList[0];
            s.attackRange = 4;
            s.cooldown = cooldown;
            s.damageMin = s.damageMax = damage;
        });
    }

    ShootObject* bullet = nullptr;
};

// At 6 damage a creep of 12 falls in two hits, and three rewards of 4 make 12 gold.
TEST_F(TurretLaneTest, TurretKillsTheWaveAndTheCreepsPayTheirRewards) {
    OverlayLog overlays;
    PlaceTurret({2, 0, 0}, 6, 0.5f);
    SpawnManager::Spawn();
    ASSERT_TRUE(GameControl::HasGameStarted());

    engine::Engine::RunFor(3);
    EXPECT_FALSE(SpawnManager::GetActiveUnitList().empty()) << "still walking into range";

    engine::Engine::RunFor(9);
    EXPECT_TRUE(SpawnManager::GetActiveUnitList().empty());
    EXPECT_EQ(GameControl::GetLife(), 10) << "no creep got through";
    EXPECT_EQ(RscManager::GetResourceList(), (std::vector<int>{12, 0}));
    int rewardTexts = 0;
    for (const auto& entry : overlays.entries) rewardTexts += entry.text == "4" ? 1 : 0;
    EXPECT_EQ(rewardTexts, 3);
}

// At 1 damage per second a creep would need 12 hits but walks the lane in 10 s, so the three get
// through and life is 10 - 3 = 7.
TEST_F(TurretLaneTest, TooWeakATurretLetsCreepsThrough) {
    PlaceTurret({2, 0, 0}, 1, 1);
    SpawnManager::Spawn();
    engine::Engine::RunFor(14);
    EXPECT_TRUE(SpawnManager::GetActiveUnitList().empty());
    EXPECT_EQ(GameControl::GetLife(), 7);
    EXPECT_EQ(RscManager::GetResourceList(), (std::vector<int>{0, 0}));
}

}  // namespace
}  // namespace td::test
