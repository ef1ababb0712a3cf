/*
 * Takes the game's own projectile templates through a whole shot: each is loaded, its setup is
 * compared with the table, and a pooled copy is fired at a unit while the engine runs. The setup
 * is read from the template, the landing from the copy.
 */
#include <string>

#include "combat/CombatFixture.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TrailRenderer.h"

namespace td::test {
namespace {

// The shipped templates of data/prefabs load, draw with the engine's renderers and land.
class ProjectilePrefabsTest : public CombatFixture {
  protected:
    ProjectilePrefabsTest() : CombatFixture(TD_DEFAULT_DATA_DIR) {}
};

TEST_F(ProjectilePrefabsTest, EveryTemplateLoadsAndHitsItsTarget) {
    using Type = ShootObject::_Type;
    struct Case {
        const char* name;
        Type type;
        std::size_t lines, trails;
        bool hasHitEffect;
    };
    // The line count covers beam lines and lightning renderers together, so one column serves both
    // types.
    const Case cases[] = {
        {"Bullet", Type::Projectile, 0, 1, true},  {"Cannonball", Type::Projectile, 0, 0, true},
        {"LaserBeam", Type::Beam, 2, 0, false},    {"LightningBolt", Type::Lightning, 1, 0, true},
        {"FrostPulse", Type::Effect, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::GameObject* object = engine::Resources::Load(std::string("prefabs/") + c.name);
        ASSERT_NE(object, nullptr);
        ShootObject* prototype = object->GetComponent<ShootObject>();
        ASSERT_NE(prototype, nullptr);
        EXPECT_EQ(prototype->type, c.type);
        EXPECT_EQ(prototype->lines.size() + prototype->lightningRenderers.size(), c.lines);
        EXPECT_EQ(prototype->trailList.size(), c.trails);
        EXPECT_EQ(prototype->effectHit.obj.IsAssigned(), c.hasHitEffect);
        EXPECT_TRUE(object->GetComponentInChildren<engine::MeshRenderer>(true) ||
                    object->GetComponentInChildren<engine::LineRenderer>(true))
            << "something to draw";

        // A new target for each case starts at 50 hit points, so one 3-damage hit always leaves
        // 47.
        Dummy* target = MakeUnit({0, 0, 6});
        ShootObject* shot = SpawnShot(prototype, {0, 1, 0});
        AttackInfo attack(3.0f);
        attack.tgtUnit = target;
        shot->InitShoot(attack, nullptr);
        // Two seconds are the limit for the 6 units to the target; a slower shot would fail the
        // check on `hit`.
        engine::Engine::RunFor(2);
        EXPECT_TRUE(shot->hit);
        EXPECT_FLOAT_EQ(target->hp, 47);
        // A beam or lightning bolt without lines would still deal its damage, so only the log can
        // show that it draws nothing.
        EXPECT_FALSE(engine::Log::Contains("hasn't been assigned any LineRenderer"));
    }
}

}  // namespace
}  // namespace td::test
