/*
 * Launches shots of the four types and checks when they land, what damage they do, what they draw
 * and how they return to the pool. The usual path is to configure a template, take a pooled copy,
 * launch it with InitShoot, and then step frames until `hit` is set. Expected times are counted in
 * frames, with bounds wide enough for rounding unless the frame length divides the duration
 * exactly. A shot that has landed is deactivated, not destroyed, so its fields can still be read,
 * and a later spawn may hand out the same object again.
 */
#include <cmath>

#include "combat/CombatFixture.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/TrailRenderer.h"

namespace td::test {
namespace {

using Type = ShootObject::_Type;

class ShootObjectTest : public CombatFixture {
  protected:
    // A target 5 units north of the origin, with a body radius of 0.25.
    void SetUp() override {
        // The base setup has to run first: it prepares the process and seeds the random numbers
        // before a unit is created.
        CombatFixture::SetUp();
        target = MakeUnit({0, 0, 5});
    }

    // The type is set before `configure` runs, so the callback has the last word. Capturing by
    // reference works because MakeShotTemplate calls the lambda before it returns.
    ShootObject* MakeShot(Type type, const std::function<void(ShootObject&)>& configure = {}) {
        return MakeShotTemplate([&](ShootObject& s) {
            s.type = type;
            if (configure) configure(s);
        });
    }

    // A shot carrying a fixed 10-damage attack on the target, launched from `from`.
    ShootObject* Launch(ShootObject* prototype, const glm::vec3& from = {0, 0, 0},
                        engine::Transform* muzzle = nullptr) {
        // The shot is aimed at whatever `target` holds at this moment, so a test that wants
        // another target must replace the field before launching.
        ShootObject* shot = SpawnShot(prototype, from);
        AttackInfo attack(10.0f);
        attack.tgtUnit = target;
        shot->InitShoot(attack, muzzle);
        return shot;
    }

    // Frames until the shot hits (it then leaves the scene for the pool); -1 if it never does.
    static int FramesUntilHit(ShootObject* shot, int limit, double frameSeconds = 0.02) {
        // `hit` is read after each frame, so a result of n means the shot landed during frame n,
        // counted from 1. The -1 for no hit fails the callers' "greater than 0" checks.
        for (int frame = 1; frame <= limit; ++frame) {
            Frames(1, frameSeconds);
            if (shot->hit) return frame;
        }
        return -1;
    }

    Dummy* target = nullptr;
};

TEST_F(ShootObjectTest, EveryTypeReachesItsTargetAndAppliesTheAttackOnce) {
    struct Case {
        const char* what;
        Type type;
        int minFrames, maxFrames;  // of 0.02 s
    };
    // The bounds come from time divided by 0.02 s. The projectile needs 4.75 / 10 = 0.475 s, about
    // 24 frames on a straight line, with room for the longer arc; 0.5 s is 25 frames and 0.25 s is
    // 12.5.
    const Case cases[] = {
        {"projectile at speed 10 over 4.75 units", Type::Projectile, 22, 30},
        {"beam of 0.5 s", Type::Beam, 25, 26},
        {"effect of 0.5 s", Type::Effect, 25, 27},
        {"lightning of 0.25 s", Type::Lightning, 12, 14},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one target, so its hit points are restored before each shot.
        target->hp = 50;
        ShootObject* shot = Launch(MakeShot(c.type));
        const int frames = FramesUntilHit(shot, 200);
        EXPECT_GE(frames, c.minFrames);
        EXPECT_LE(frames, c.maxFrames);
        EXPECT_FLOAT_EQ(target->hp, 40);
        EXPECT_FALSE(shot->gameObject()->activeSelf()) << "back in the pool";
        // The extra frames would reveal a second hit from a shot that has already gone back to the
        // pool.
        Frames(30);
        EXPECT_FLOAT_EQ(target->hp, 40) << "hits once";
    }
}

TEST_F(ShootObjectTest, ArcHeightGrowsWithDistance) {
    struct Case {
        float distance, expectElevation;
    };
    // elevation 2, falloffRange 1: flat up to 0.5, full from 1.5.
    const Case cases[] = {{0.4f, 0}, {0.5f, 0}, {1, 1}, {1.5f, 2}, {2, 2}, {10, 2}};
    // At distance 1 the shot is halfway between 0.5 and 1.5, so it gets half of the elevation: 2 *
    // 0.5 = 1.
    ShootObject* prototype = MakeShot(Type::Projectile);
    for (const Case& c : cases) {
        SCOPED_TRACE("distance " + std::to_string(c.distance));
        ShootObject* shot = Launch(prototype, {0, 0, 5 - c.distance});
        EXPECT_FLOAT_EQ(shot->effElevation, c.expectElevation);
        // The flight time is the straight distance over a speed of 10, with the target's body
        // radius not taken off: distance 1 gives 0.1 s.
        EXPECT_FLOAT_EQ(shot->eta, c.distance / 10);
        // The shot is handed back unflown, so it does not stay in play during the following cases.
        ObjectPoolManager::Unspawn(shot->gameObject());
    }
}

TEST_F(ShootObjectTest, ElevationAngleOnlyForProjectiles) {
    struct Case {
        Type type;
        float distance, expectDegrees;
    };
    // The angle is that of the arc height over the distance, negative for a rise: a height of 2
    // over a distance of 2 gives -45. At 0.4 the arc is still flat, hence 0.
    const Case cases[] = {
        {Type::Projectile, 2, -45},
        {Type::Projectile, 0.4f, 0},
        {Type::Projectile, 0.75f, -33.690068f},  // arc 0.5 over 0.75
        {Type::Beam, 2, 0},
        {Type::Effect, 2, 0},
        {Type::Lightning, 2, 0},
    };
    for (const Case& c : cases) {
        ShootObject* prototype = MakeShot(c.type);
        // The template itself is asked, without a spawn or launch, so the angle can depend only on
        // its settings and the two points.
        EXPECT_NEAR(prototype->GetElevationAngle({0, 0, 0}, {0, 0, c.distance}), c.expectDegrees, 1e-3)
            << "type " << static_cast<int>(c.type) << " at " << c.distance;
    }
}

TEST_F(ShootObjectTest, ProjectileFliesAnArcAndNeverOvershoots) {
    ShootObject* shot = Launch(MakeShot(Type::Projectile, [](ShootObject& s) { s.speed = 5; }));
    float highest = 0;
    float lastZ = 0;
    // The time limit ends the loop if the shot never lands; the check on `hit` after it then
    // reports the failure.
    while (!shot->hit && engine::Time::time() < 3) {
        Frames(1);
        const glm::vec3 pos = shot->GetPos();
        highest = std::max(highest, pos.y);
        // The target's centre lies at z = 5, so a position beyond it means the shot flew past.
        EXPECT_LE(pos.z, 5.0f);
        EXPECT_GE(pos.z, lastZ) << "always forward";
        lastZ = pos.z;
    }
    EXPECT_TRUE(shot->hit);
    EXPECT_GT(highest, 0.5f) << "the aim point above the target bends the flight upwards";
    EXPECT_LT(highest, 2.0f);
}

TEST_F(ShootObjectTest, TargetGoneMidFlightLandsOnItsLastPointWithoutDamage) {
    struct Case {
        const char* what;
        std::function<void(Dummy*)> remove;
    };
    // In the last case the same object is active again at z = 20 under a new instanceID. A shot
    // that looked only at the object or its active flag would chase this new life and damage it.
    const Case cases[] = {
        {"returned to the pool", [](Dummy* u) { u->gameObject()->SetActive(false); }},
        {"destroyed", [](Dummy* u) { engine::World::Destroy(u->gameObject()); }},
        {"back in play as another life",
         [](Dummy* u) {
             u->gameObject()->SetActive(false);
             u->instanceID += 1;
             u->gameObject()->SetActive(true);
             u->transform()->SetPosition({0, 0, 20});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        target = MakeUnit({0, 0, 5}, [](Dummy& u) { u.unitRadius = 1; });
        // One case destroys the target, after which the raw pointer must not be used; the Ref
        // yields null then, and the hit points are read only through it.
        const engine::Ref<Dummy> watched(target);
        ShootObject* shot = Launch(MakeShot(Type::Projectile, [](ShootObject& s) { s.speed = 4; }));
        Frames(10);
        ASSERT_FALSE(shot->hit);
        // The creep moves a little, then leaves play.
        target->transform()->SetPosition({1, 0, 5});
        // The shot needs this frame to take in the new position. Without it the last known point
        // would be (0, 0, 5), one unit away from where the landing is expected.
        Frames(1);
        c.remove(target);
        Frames(100);
        ASSERT_TRUE(shot->hit);
        // The allowance is 0.1 although the body radius is 1: once the target is gone, the shot
        // flies to the point itself instead of stopping at a surface.
        EXPECT_LE(glm::distance(shot->GetPos(), glm::vec3(1, 0, 5)), 0.1f + 1e-4f);
        if (Dummy* stillThere = watched.get()) {
            EXPECT_FLOAT_EQ(stillThere->hp, 50) << "no damage";
        }
    }
}

TEST_F(ShootObjectTest, LaunchAtATargetAlreadyGoneReturnsToThePoolAtOnce) {
    ShootObject* prototype = MakeShot(Type::Projectile);
    // The target leaves play before InitShoot, so the launch itself must notice it; no frame runs
    // before the checks.
    target->gameObject()->SetActive(false);
    ShootObject* shot = Launch(prototype);
    EXPECT_FALSE(shot->gameObject()->activeSelf());
    EXPECT_FALSE(shot->shot);
}

TEST_F(ShootObjectTest, ReusedCopyWithoutAttackDealsNoDamage) {
    ShootObject* prototype = MakeShot(Type::Effect, [](ShootObject& s) { s.effectDuration = 0; });
    // A pool of one copy makes the second spawn return the object that still carries the first
    // attack.
    ObjectPoolManager::New(prototype->gameObject(), 1);
    ShootObject* first = Launch(prototype);
    ASSERT_GT(FramesUntilHit(first, 5), 0);
    ASSERT_FLOAT_EQ(target->hp, 40);

    ShootObject* reused = SpawnShot(prototype, {0, 0, 0});
    ASSERT_EQ(reused, first) << "the pool hands out the same copy";
    // This overload takes a unit instead of an attack, so it has to drop the attack left from the
    // first flight; otherwise the target would fall from 40 to 30.
    reused->InitShoot(target, nullptr);
    EXPECT_FALSE(reused->attackInfo.has_value());
    ASSERT_GT(FramesUntilHit(reused, 5), 0);
    EXPECT_FLOAT_EQ(target->hp, 40);
}

TEST_F(ShootObjectTest, HitHappensOnce) {
    ShootObject* shot = Launch(MakeShot(Type::Projectile));
    // Hit is called directly, with no frames between, so the shot itself must ignore the second
    // call; without that guard 30 hit points would be left.
    shot->Hit(shot->GetPos());
    shot->Hit(shot->GetPos());
    EXPECT_FLOAT_EQ(target->hp, 40);
}

TEST_F(ShootObjectTest, BeamHitsInTheFirstFrameItsTimeHasPassed) {
    // Frames of 1/32 s land exactly on 0.5 s.
    ShootObject* shot = Launch(MakeShot(Type::Beam, [](ShootObject& s) { s.beamDuration = 0.5f; }));
    // 1/32 s has an exact binary form, so 16 frames add up to 0.5 without rounding. The hit must
    // come when the time equals the duration, not one frame after it.
    EXPECT_EQ(FramesUntilHit(shot, 40, 1.0 / 32), 16);
    EXPECT_FLOAT_EQ(target->hp, 40);
}

TEST_F(ShootObjectTest, BeamLinesRunFromTheObjectToTheTargetsSurface) {
    engine::GameObject* prototypeObject = engine::World::CreateTemplate("Beam");
    auto* line = engine::World::CreateTemplate("Line")->AddComponent<engine::LineRenderer>();
    line->transform()->SetParent(prototypeObject->transform(), false);
    line->startWidth = 0.2f;
    line->endWidth = 0.1f;
    auto* prototype = prototypeObject->AddComponent<ShootObject>();
    prototype->type = Type::Beam;
    prototype->startWidth = 0.5f;
    prototype->lines = {line};

    engine::Transform* muzzle = MakePoint({0, 1, 0});
    ShootObject* shot = Launch(prototype, {0, 1, 0}, muzzle);
    EXPECT_EQ(shot->transform()->parent(), muzzle) << "a beam stays on its muzzle";
    Frames(1);
    // `line` belongs to the template, so the renderer that is really drawn has to be looked up in
    // the spawned copy.
    auto* drawn = shot->gameObject()->GetComponentInChildren<engine::LineRenderer>();
    ASSERT_EQ(drawn->positionCount(), 2);
    EXPECT_EQ(drawn->GetPosition(0), glm::vec3(0, 1, 0));
    const glm::vec3 end = drawn->GetPosition(1);
    EXPECT_NEAR(glm::distance(end, glm::vec3(0, 0, 5)), 0.25f, 1e-4) << "on the body sphere";
    EXPECT_LT(end.z, 5.0f) << "on the side facing the beam";
    // The shot's startWidth of 0.5 scales both ends of the line: 0.2 becomes 0.1 and 0.1 becomes
    // 0.05.
    EXPECT_FLOAT_EQ(drawn->startWidth, 0.1f);
    EXPECT_FLOAT_EQ(drawn->endWidth, 0.05f);

    // The muzzle moves: the beam's start follows it.
    muzzle->SetPosition({1, 1, 0});
    // The line's points are set during a frame, so the moved muzzle shows only after one has run.
    Frames(1);
    EXPECT_EQ(drawn->GetPosition(0), glm::vec3(1, 1, 0));
}

TEST_F(ShootObjectTest, EffectFacesItsTargetAndWaitsBeforeItHits) {
    ShootObject* shot =
        Launch(MakeShot(Type::Effect, [](ShootObject& s) { s.effectDuration = 0.3f; }), {5, 0, 5});
    // From (5, 0, 5) to the target at (0, 0, 5) the direction is straight along negative x.
    EXPECT_NEAR(glm::distance(shot->transform()->forward(), glm::vec3(-1, 0, 0)), 0, 1e-5);
    // The 14 and 16 frames stand on either side of the 0.3 s wait, which is 15 frames of 0.02 s,
    // leaving one frame for rounding.
    Frames(14);
    EXPECT_FALSE(shot->hit);
    Frames(2);
    EXPECT_TRUE(shot->hit);
}

TEST_F(ShootObjectTest, LightningBoltStepsTowardsItsTarget) {
    engine::GameObject* prototypeObject = engine::World::CreateTemplate("Bolt");
    auto* line = prototypeObject->AddComponent<engine::LineRenderer>();
    auto* prototype = prototypeObject->AddComponent<ShootObject>();
    prototype->type = Type::Lightning;
    prototype->lightningRenderers = {line};
    prototype->arcLength = 0.5f;
    prototype->arcVariation = 0.6f;
    prototype->maxLgtDist = 1;
    prototype->lightningInaccuracy = 0.3f;

    ShootObject* shot = Launch(prototype);
    auto* bolt = shot->GetComponent<engine::LineRenderer>();
    EXPECT_FLOAT_EQ(bolt->startWidth, 0.15f);
    EXPECT_EQ(bolt->positionCount(), 1) << "nothing drawn before the first frame";

    // The bolt gets new points as frames pass, so the same limits are checked on several shapes.
    for (int frame = 0; frame < 3; ++frame) {
        Frames(1);
        SCOPED_TRACE("frame " + std::to_string(frame));
        const int count = bolt->positionCount();
        // Points are added until one lies within 1 of the end, so at least 3.75 units must be
        // covered: 8 steps of 0.5, plus the start and end points, make 10.
        ASSERT_GE(count, 10) << "4.75 units in steps of at most 0.5";
        ASSERT_LE(count, ShootObject::kMaxLightningSegments + 2);
        EXPECT_EQ(bolt->GetPosition(0), glm::vec3(0, 0, 0));
        const glm::vec3 end = bolt->GetPosition(count - 1);
        EXPECT_NEAR(glm::distance(end, glm::vec3(0, 0, 5)), 0.25f, 1e-4);
        // The loop leaves out the closing segment, which joins the last stepped point to the end
        // and may be as long as maxLgtDist.
        for (int i = 1; i < count - 1; ++i) {
            const float step = glm::distance(bolt->GetPosition(i - 1), bolt->GetPosition(i));
            EXPECT_GE(step, 0.3f - 1e-4f);
            EXPECT_LE(step, 0.5f + 1e-4f);
            // Points are added only while the last one is farther than maxLgtDist.
            EXPECT_GT(glm::distance(bolt->GetPosition(i - 1), end), 1.0f);
        }
        EXPECT_LE(glm::distance(bolt->GetPosition(count - 2), end), 1.0f);
    }
}

TEST_F(ShootObjectTest, EachLightningLineCountsTheZapTimeDown) {
    engine::GameObject* prototypeObject = engine::World::CreateTemplate("Bolt");
    auto* first = prototypeObject->AddComponent<engine::LineRenderer>();
    auto* second = engine::World::CreateTemplate("Second")->AddComponent<engine::LineRenderer>();
    second->transform()->SetParent(prototypeObject->transform(), false);
    auto* prototype = prototypeObject->AddComponent<ShootObject>();
    prototype->type = Type::Lightning;
    prototype->lightningRenderers = {first, second};
    // Both lines take 0.02 s off per frame, so 4 frames use 0.16 s and the fifth passes 0.19. A
    // single line would need 10 frames.
    prototype->timeOfZap = 0.19f;
    EXPECT_EQ(FramesUntilHit(Launch(prototype), 20), 5) << "two lines: 0.04 s per frame";
}

TEST_F(ShootObjectTest, BeamOrLightningWithoutLinesWarnsAndStillHits) {
    for (Type type : {Type::Beam, Type::Lightning}) {
        engine::Log::Clear();
        target->hp = 50;
        ShootObject* shot = Launch(MakeShot(type));
        const std::string name = type == Type::Beam ? "Beam" : "Lightning";
        // No frame has run yet, so the warning has to come from the launch itself.
        EXPECT_TRUE(engine::Log::Contains(name + " type shoot-object hasn't been assigned any LineRenderer"));
        EXPECT_GT(FramesUntilHit(shot, 40), 0);
        EXPECT_FLOAT_EQ(target->hp, 40);
    }
}

TEST_F(ShootObjectTest, AttachedShotMovesWithItsMuzzle) {
    engine::Transform* muzzle = MakePoint({0, 0, 0});
    ShootObject* shot = Launch(MakeShot(Type::Effect,
                                        [](ShootObject& s) {
                                            s.attachToShootPoint = true;
                                            s.effectDuration = 1;
                                        }),
                               {0, 0, 0}, muzzle);
    muzzle->SetPosition({3, 0, 0});
    // No frame runs between the move and this check, so the shot follows through its parent
    // transform and not through an update.
    EXPECT_EQ(shot->GetPos(), glm::vec3(3, 0, 0));
}

TEST_F(ShootObjectTest, ShotLeavesWithTheObjectItIsAttachedToAndStaysInThePool) {
    engine::GameObject* carrier = engine::World::CreateGameObject("Carrier");
    // The muzzle is a child of the carrier, so switching the carrier off also takes the shot
    // attached below it out of play.
    engine::Transform* muzzle = MakePoint({0, 0, 0}, carrier->transform());
    ShootObject* prototype = MakeShot(Type::Beam, [](ShootObject& s) { s.beamDuration = 1; });
    ShootObject* shot = Launch(prototype, {0, 0, 0}, muzzle);
    Frames(2);
    ASSERT_EQ(shot->transform()->parent(), muzzle);

    carrier->SetActive(false);
    Frames(2);
    EXPECT_NE(shot->transform()->parent(), muzzle) << "parked with the pool";
    EXPECT_FALSE(shot->gameObject()->activeSelf());
    // A shot still hanging on the muzzle would come back to life with the carrier and could finish
    // its beam; the frames that follow give it time to do so.
    carrier->SetActive(true);
    Frames(60);
    EXPECT_FALSE(shot->gameObject()->activeInHierarchy());
    EXPECT_FLOAT_EQ(target->hp, 50) << "the shot ended without a hit";
}

TEST_F(ShootObjectTest, TrailsAreClearedOnReuse) {
    engine::GameObject* prototypeObject = engine::World::CreateTemplate("Tracer");
    auto* trail = prototypeObject->AddComponent<engine::TrailRenderer>();
    // The small spacing lets a few frames of flight leave several trail points, so there is
    // something to clear.
    trail->minVertexDistance = 0.01f;
    auto* prototype = prototypeObject->AddComponent<ShootObject>();
    prototype->trailList = {trail};
    ObjectPoolManager::New(prototype->gameObject(), 1);

    ShootObject* shot = Launch(prototype);
    auto* drawn = shot->GetComponent<engine::TrailRenderer>();
    Frames(5);
    ASSERT_GT(drawn->positionCount(), 1);
    ObjectPoolManager::Unspawn(shot->gameObject());
    ASSERT_EQ(SpawnShot(prototype, {0, 0, 0}), shot);
    // `drawn` still refers to the right renderer because the pool returned the same copy. The
    // trail must be empty straight after the spawn, or it would stretch from the old flight to the
    // new start.
    EXPECT_EQ(drawn->positionCount(), 0);
}

}  // namespace
}  // namespace td::test
