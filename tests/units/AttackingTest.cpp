/*
 * Checks how a turret picks a target, turns towards it and strikes, from the first scan to the
 * damage done. The tests place creeps and a turret, advance the game in small ticks and read back
 * hit points, cooldowns, pivot rotations and the shots in flight. Cooldown doubles as the attack
 * marker: it is positive once an attack has begun. Game time, shots and units outlast a loop pass,
 * so tests that loop over cases call ResetProcessState and then SetUp before placing anything.
 */
#include <string>
#include <vector>

#include "engine/math/Math.h"
#include "engine/render/Animator.h"
#include "units/TargetingFixture.h"

namespace td::test {
namespace {

using Type = ShootObject::_Type;

// The two shot templates differ in flight time: one lets a test read damage almost at once, the
// other keeps launched shots active so that they can be counted and inspected.
class AttackingTest : public TargetingTest {
  protected:
    // Lands in the frame after its launch.
    static ShootObject* InstantShot() {
        return MakeShotTemplate([](ShootObject& s) {
            s.type = Type::Effect;
            s.effectDuration = 0;
        });
    }
    // Stays in flight for the whole test.
    static ShootObject* LingeringShot(float aimCooldown = 0) {
        return MakeShotTemplate([aimCooldown](ShootObject& s) {
            s.type = Type::Effect;
            s.effectDuration = 100;
            s.aimCooldown = aimCooldown;
        });
    }
    // Takes an absolute game time, not a duration: RunUntil(0.5) followed by RunUntil(1.5)
    // advances one second. The small tolerance avoids an extra tick when the summed steps of 0.02
    // end a hair below the goal.
    static void RunUntil(double gameSeconds) {
        while (engine::Time::timePrecise() < gameSeconds - 1e-9) engine::Engine::Tick(0.02);
    }
};

// The samples lie midway between attacks. Strikes of 5 near 0, 1 and 2 s take the creep from 50 to
// 45, 40 and 35, and a frame of launch delay cannot change what a sample sees.
TEST_F(AttackingTest, TurretAttacksOncePerCooldown) {
    struct Case {
        const char* what;
        bool withShootObject;
    };
    for (const Case& c : {Case{"through its shoot object", true}, Case{"striking directly", false}}) {
        SCOPED_TRACE(c.what);
        // GoogleTest calls SetUp once per test, so further cases need it by hand. Without the
        // reset the clock would stand past 0.5 s in the second case and RunUntil(0.5) would not
        // tick at all.
        ResetProcessState();
        SetUp();
        Dummy* creep = Creep({0, 0, 2});
        ShootObject* shot = c.withShootObject ? InstantShot() : nullptr;
        Dummy* tower = Turret([&](Dummy& u) { u.shootObject = shot; });
        RunUntil(0.5);
        EXPECT_FLOAT_EQ(creep->hp, 45);
        // An attack in the opening frames with one second between attacks leaves about 0.5 here;
        // the bound of 0.4 gives some slack.
        EXPECT_GT(tower->cooldown, 0.4f);
        RunUntil(1.5);
        EXPECT_FLOAT_EQ(creep->hp, 40);
        RunUntil(2.5);
        EXPECT_FLOAT_EQ(creep->hp, 35);
    }
}

TEST_F(AttackingTest, StunnedOrConstructingTurretDoesNotAttack) {
    for (int variant = 0; variant < 2; ++variant) {
        ResetProcessState();
        SetUp();
        Dummy* creep = Creep({0, 0, 2});
        Dummy* tower = Turret([&](Dummy& u) {
            u.shootObject = InstantShot();
            // Variant 0 is stunned through an effect below, variant 1 is under construction, so
            // one state at a time holds the turret back.
            u.kind.construction = variant == 1;
        });
        if (variant == 0) {
            Effect stun;
            stun.SetAsModifier(true);
            stun.stun = true;
            // Far longer than the one second simulated, so the stun cannot run out during the
            // test.
            stun.duration = 10;
            tower->ApplyEffect(stun);
        }
        RunUntil(1);
        EXPECT_FLOAT_EQ(creep->hp, 50) << (variant == 0 ? "stunned" : "in construction");
        // An unharmed creep would also be seen if the turret had picked a target and merely held
        // its fire; this rules that out.
        EXPECT_FALSE(tower->attackTarget) << "no scan either";
    }
}

// Launches are expected at 0, 0.2 and 0.4 s after the attack begins, and with the animation delay
// at 0.3, 0.5 and 0.7 s.
TEST_F(AttackingTest, MuzzlesFireInTurnAfterTheAttackAnimation) {
    struct Case {
        const char* what;
        bool animator;
        float expectedDelay;
    };
    const Case cases[] = {{"no animator", false, 0}, {"attack animation of 0.3 s", true, 0.3f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetProcessState();
        SetUp();
        Creep({0, 0, 3});
        // The shots must stay active: one that ended would leave the active list, and its pooled
        // copy could come back under an address already recorded.
        ShootObject* shot = LingeringShot();
        Dummy* tower = Turret(
            [&](Dummy& u) {
                u.shootObject = shot;
                // Keeps a second attack out of the 1.5 s window, which would add launches beyond
                // the three expected.
                u.statsList[0].cooldown = 100;
                u.shootPointSpacing = 0.2f;
                if (c.animator) {
                    u.gameObject()->AddComponent<engine::Animator>();
                    u.animatorT = u.transform();
                    u.animationAttackDelay = 0.3f;
                }
            },
            {.pivot = true, .barrel = false, .muzzles = 3});

        double attackTime = -1;
        std::vector<double> launchTimes;
        std::vector<ShootObject*> launched;
        while (engine::Time::timePrecise() < 1.5) {
            engine::Engine::Tick(0.02);
            // The first tick with a positive cooldown is taken as the start of the attack; -1
            // means that it has not been seen yet.
            if (attackTime < 0 && tower->cooldown > 0) attackTime = engine::Time::timePrecise();
            for (ShootObject* active : ActiveShots(shot)) {
                // Shots already recorded are skipped, so each one gets the time of the tick in
                // which it first appeared and the list keeps launch order.
                if (std::find(launched.begin(), launched.end(), active) != launched.end()) continue;
                launched.push_back(active);
                launchTimes.push_back(engine::Time::timePrecise());
            }
        }
        ASSERT_GT(attackTime, 0);
        ASSERT_EQ(launched.size(), 3u);
        for (int i = 0; i < 3; ++i) {
            // Times are read once per tick of 0.02 s, so a launch may appear up to one tick off;
            // the extra 0.001 absorbs rounding.
            EXPECT_NEAR(launchTimes[i] - attackTime, c.expectedDelay + 0.2 * i, 0.021) << "muzzle " << i;
            EXPECT_EQ(launched[i]->shootPoint.get(), tower->shootPoint[i].get());
            EXPECT_EQ(launched[i]->attackInfo.has_value(), i == 2) << "only the last shot carries the attack";
        }
    }
}

TEST_F(AttackingTest, OnlyTheLastMuzzleDamagesEvenWithPooledCopiesThatCarriedAttacks) {
    Dummy* creep = Creep({0, 0, 3});
    ShootObject* shot = InstantShot();
    // Three copies in the pool, each of which has delivered an attack.
    for (int i = 0; i < 3; ++i) {
        // The three are taken before a frame runs, so none has gone back to the pool and the calls
        // yield three separate copies.
        ShootObject* copy = SpawnShot(shot, {0, 0, 0});
        AttackInfo attack(1.0f);
        attack.tgtUnit = creep;
        copy->InitShoot(attack, nullptr);
    }
    Frames(1);
    // Three attacks of 1 take the creep from 50 to 47, and the empty active list shows that the
    // copies have ended and can be reused.
    ASSERT_FLOAT_EQ(creep->hp, 47);
    ASSERT_TRUE(ActiveShots(shot).empty());

    Turret(
        [&](Dummy& u) {
            u.shootObject = shot;
            u.statsList[0].cooldown = 100;
        },
        {.pivot = true, .barrel = false, .muzzles = 3});
    RunUntil(1);
    // From 47, the single attack of 5 leaves 42. An old attack of 1 still held by a reused copy
    // would push the result lower.
    EXPECT_FLOAT_EQ(creep->hp, 42) << "one attack of 5";
}

TEST_F(AttackingTest, SnapAimTurnsTurretAndBarrelAtOnce) {
    struct Case {
        const char* what;
        bool barrel, aimInXAxis;
        bool turretPitches, barrelAims;
    };
    const Case cases[] = {
        {"turret alone pitches with the arc", false, true, true, false},
        {"turret alone, no pitching", false, false, false, false},
        {"barrel pitches, turret turns", true, true, false, true},
        {"barrel kept level", true, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetProcessState();
        SetUp();
        // Off to the side and ahead, so the turret has to change its heading for the test to pass.
        Dummy* creep = Creep({2, 0, 2.5f});
        ShootObject* arc = MakeShotTemplate([](ShootObject& s) { s.elevation = 2; });
        Dummy* tower = Turret(
            [&](Dummy& u) {
                u.shootObject = arc;
                u.aimInXAxis = c.aimInXAxis;
            },
            {.pivot = true, .barrel = c.barrel, .muzzles = 1});
        engine::Transform* turret = tower->turretPivot.get();
        const glm::vec3 target = creep->GetTargetPoint();
        const float e = arc->GetElevationAngle(tower->shootPoint[0]->position(), target);
        // The pitch has to be well away from zero, or a pitched and a level pivot would look alike
        // to the checks below.
        ASSERT_LT(e, -10.0f);

        // No frame runs between this call and the checks, so the scan itself has to turn the
        // pivots.
        tower->ScanForTarget();
        ASSERT_EQ(tower->attackTarget.get(), creep);

        const glm::vec3 pivot = turret->position();
        glm::quat expectedTurret;
        // With pitching, the elevation is applied on top of the direct line to the target. Without
        // it, the target is raised or lowered to the pivot's height, which leaves a pure turn
        // about the vertical axis.
        if (c.turretPitches)
            expectedTurret = engine::LookRotation(target - pivot) * engine::Euler(e, 0, 0);
        else
            expectedTurret = engine::LookRotation(glm::vec3(target.x, pivot.y, target.z) - pivot);
        EXPECT_LT(engine::Angle(turret->rotation(), expectedTurret), 0.01f);
        EXPECT_TRUE(tower->aimed);
        EXPECT_TRUE(tower->turretShifted);

        if (c.barrel) {
            engine::Transform* barrel = tower->barrelPivot.get();
            // A barrel that aims is measured from its own position, not the turret's; one kept
            // level simply shares the turret's rotation.
            const glm::quat expectedBarrel =
                c.barrelAims ? engine::LookRotation(target - barrel->position()) * engine::Euler(e, 0, 0)
                             : turret->rotation();
            EXPECT_LT(engine::Angle(barrel->rotation(), expectedBarrel), 0.01f);
        }
    }
}

TEST_F(AttackingTest, GradualAimFiresInTheFirstStepAfterItIsWithinFiveDegrees) {
    Dummy* creep = Creep({3, 0, 0});  // east; the turret starts facing north
    Dummy* tower = Turret([](Dummy& u) {
        u.shootObject = InstantShot();
        u.snapAiming = false;
        u.aimSpeed = 3;
        u.aimInXAxis = false;  // turns only
    });
    ASSERT_FALSE(tower->aimed);
    const glm::quat wanted = engine::LookRotation(glm::vec3(1, 0, 0));
    int aimedFrame = -1, attackFrame = -1;
    for (int frame = 0; frame < 200 && attackFrame < 0; ++frame) {
        // Sampled before the frame, because aimed may change during it and the step that completes
        // the aim must still hold fire.
        const bool turning = aimedFrame < 0;  // not aimed when the frame began
        Frames(1);
        const float angle = engine::Angle(tower->turretPivot->rotation(), wanted);
        if (tower->cooldown > 0) attackFrame = frame;
        if (turning) {
            // Up to and including the step that brings it within five degrees, it holds fire.
            EXPECT_LE(tower->cooldown, 0) << "attacked while turning, frame " << frame;
        }
        if (aimedFrame < 0 && tower->aimed) {
            aimedFrame = frame;
            EXPECT_LT(angle, 5.0f);
        }
        if (aimedFrame < 0) {
            EXPECT_GE(angle, 5.0f) << "frame " << frame;
        }
    }
    // Guards against a turret that snaps round, which would satisfy the other checks without any
    // gradual turn.
    ASSERT_GT(aimedFrame, 3) << "turning takes a while";
    EXPECT_EQ(attackFrame, aimedFrame + 1);
    // RunUntil wants an absolute time, hence the addition. A tenth of a second lets the shot land,
    // well before the next attack is due.
    RunUntil(engine::Time::timePrecise() + 0.1);
    EXPECT_FLOAT_EQ(creep->hp, 45);
}

TEST_F(AttackingTest, TurretHoldsItsAimForTheShotsAimCooldown) {
    Dummy* creep = Creep({3, 0, 0});
    Dummy* tower = Turret([](Dummy& u) {
        u.shootObject = LingeringShot(0.5f);
        u.statsList[0].cooldown = 100;
        u.aimInXAxis = false;  // turns only
    });
    Frames(1);
    ASSERT_EQ(tower->attackTarget.get(), creep);
    // The hold starts at 0.5 and may already have lost one tick by the time it is read.
    EXPECT_NEAR(tower->aimCD, 0.5f, 0.021f);
    const glm::quat east = engine::LookRotation(glm::vec3(1, 0, 0));
    EXPECT_LT(engine::Angle(tower->turretPivot->rotation(), east), 0.01f);

    // The creep moves from east to north at the same distance of 3, so only the direction changes.
    // At 0.3 s the 0.5 s hold is still on; at 0.6 s it has ended and the turret has followed.
    creep->transform()->SetPosition({0, 0, 3});  // held: still in range
    RunUntil(0.3);
    EXPECT_LT(engine::Angle(tower->turretPivot->rotation(), east), 0.01f) << "holding";
    RunUntil(0.6);
    EXPECT_LT(engine::Angle(tower->turretPivot->rotation(), engine::LookRotation(glm::vec3(0, 0, 1))), 0.01f);
}

TEST_F(AttackingTest, ResetTargetOnAttackChoosesAgainBeforeEachShotOnly) {
    for (bool reset : {true, false}) {
        SCOPED_TRACE(reset ? "re-choosing before each shot" : "holding its target");
        ResetProcessState();
        SetUp();
        Dummy* far = Creep({0, 0, 3});
        Dummy* tower = Turret([&](Dummy& u) {
            u.shootObject = InstantShot();
            u.targetMode = _TargetMode::NearestToSelf;
            u.resetTargetOnAttack = reset;
        });
        RunUntil(0.3);
        ASSERT_EQ(tower->attackTarget.get(), far);
        // Arrives after the first strike, so far already has 45 hit points. The second strike,
        // near 1 s, hits near when re-choosing (45 and 45) or far again when holding (40 and 50).
        Dummy* near = Creep({0, 0, 1});
        RunUntil(0.9);
        EXPECT_EQ(tower->attackTarget.get(), far) << "between shots";
        RunUntil(1.2);
        EXPECT_EQ(tower->attackTarget.get(), reset ? near : far);
        EXPECT_FLOAT_EQ(far->hp, reset ? 45 : 40);
        EXPECT_FLOAT_EQ(near->hp, reset ? 45 : 50);
    }
}

TEST_F(AttackingTest, ResetAimTurnsBackToRestWhileThereIsNoTarget) {
    for (bool targetReturns : {false, true}) {
        SCOPED_TRACE(targetReturns ? "a target appears" : "no target");
        ResetProcessState();
        SetUp();
        Dummy* creep = Creep({3, 0, 0});
        Dummy* tower = Turret([](Dummy& u) {
            u.kind.turret = false;  // the test scans and aims
            u.snapAiming = false;
            u.aimSpeed = 4;
        });
        tower->ScanForTarget();
        for (int i = 0; i < 40; ++i) {
            tower->Aim();
            Frames(1);
        }
        engine::Transform* turret = tower->turretPivot.get();
        // The turret must be far from rest, since the later limits of 30 and 1 degrees tell an
        // interrupted return from a finished one.
        ASSERT_GT(engine::Angle(turret->localRotation, tower->turretDefaultRot), 60.0f);

        tower->attackTarget.reset();
        tower->StartRoutine(tower->ResetAim());
        // Checked before a frame runs, so the routine has to set both flags in the part it
        // executes as soon as it is started.
        EXPECT_TRUE(tower->resetingAim);
        EXPECT_FALSE(tower->turretShifted);
        Frames(3);
        EXPECT_TRUE(tower->resetingAim);
        // Given while the return is still under way; the routine has to notice it and stop,
        // leaving the turret well short of rest.
        if (targetReturns) tower->attackTarget = creep;
        Frames(200);
        EXPECT_FALSE(tower->resetingAim);
        const float rest = engine::Angle(turret->localRotation, tower->turretDefaultRot);
        if (targetReturns)
            EXPECT_GT(rest, 30.0f) << "ended at once";
        else
            EXPECT_LT(rest, 1.0f);
    }
}

TEST_F(AttackingTest, ResetAimDoesNothingForATurretAtRest) {
    Dummy* tower = Turret([](Dummy& u) { u.kind.turret = false; });
    // The turret has not aimed, so the routine has nothing to undo and must end within this call,
    // without leaving its flag set.
    tower->StartRoutine(tower->ResetAim());
    EXPECT_FALSE(tower->resetingAim);
}

}  // namespace
}  // namespace td::test
