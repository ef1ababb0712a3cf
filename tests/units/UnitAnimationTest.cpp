/*
 * Checks how a unit drives its animation controller: which clips replace placeholders, and what
 * the AnimPlay hooks set and return. AnimatedUnit makes units with a controller on a child object,
 * and kTriggerHooks lets two tests run the same loop over the trigger hooks. Destroyed and
 * Destination are kept apart because they set flags and return a clip length instead of firing a
 * trigger.
 */
#include <functional>
#include <string>

#include "engine/render/Animator.h"
#include "units/UnitFixture.h"

namespace td::test {
namespace {

using engine::AnimationClip;
using engine::Animator;

class UnitAnimationTest : public UnitFixture {
  protected:
    // A unit whose controller sits on a child object, as unit templates carry it.
    TestUnit* AnimatedUnit(const std::function<void(TestUnit&)>& clips) {
        // The lambda sets up the template, and the unit returned is a copy of it. The controller
        // must hang below the template and be named in animatorT before the copy is made.
        return MakeUnit([&](TestUnit& u) {
            engine::GameObject* model = engine::World::CreateTemplate("Model");
            model->AddComponent<Animator>()->controller = "UnitController";
            model->transform()->SetParent(u.transform(), false);
            u.animatorT = model->transform();
            clips(u);
        });
    }
};

// One trigger hook: the controller parameter it fires, the clip it depends on, and the call. The
// member pointer lets a loop set the matching clip on whichever unit it has just made.
struct TriggerHook {
    const char* parameter;
    AnimationClip Unit::*clip;
    std::function<void(Unit&)> play;
};

const TriggerHook kTriggerHooks[] = {
    {"Hit", &Unit::clipHit, [](Unit& u) { u.AnimPlayHit(); }},
    {"Attack", &Unit::clipAttack, [](Unit& u) { u.AnimPlayAttack(); }},
    {"Spawn", &Unit::clipSpawn, [](Unit& u) { u.AnimPlaySpawn(); }},
    {"Construct", &Unit::clipConstruct, [](Unit& u) { u.AnimPlayConstruct(); }},
    {"Deconstruct", &Unit::clipDeconstruct, [](Unit& u) { u.AnimPlayDeconstruct(); }},
};

TEST_F(UnitAnimationTest, CreationTakesTheCopysControllerAndOverridesPlaceholders) {
    TestUnit* unit = AnimatedUnit([](TestUnit& u) {
        u.clipHit = {"Flinch", 0.2f};
        u.clipDestroyed = {"Collapse", 1.2f};
        u.clipMove = {"Walk", 1.0f};
    });
    Animator* animator = unit->animator.get();
    ASSERT_NE(animator, nullptr);
    // The controller's parent must be the copy. A reference left pointing at the template's child
    // would fail here.
    EXPECT_EQ(animator->gameObject()->transform()->parent(), unit->transform())
        << "the copy's own controller";
    ASSERT_NE(animator->GetOverride("DummyHit"), nullptr);
    EXPECT_EQ(animator->GetOverride("DummyHit")->name, "Flinch");
    EXPECT_EQ(animator->GetOverride("DummyDestroyed")->name, "Collapse");
    EXPECT_EQ(animator->GetOverride("DummyMove")->name, "Walk");
    EXPECT_EQ(animator->overrides().size(), 3u) << "clips left unset keep their placeholders";
}

// Each hook gets a new unit with its clip and another without, so a count of 1 or 0 cannot include
// earlier calls.
TEST_F(UnitAnimationTest, TriggersFireOnlyForClipsTheUnitHas) {
    for (const auto& hook : kTriggerHooks) {
        for (bool hasClip : {true, false}) {
            TestUnit* unit = AnimatedUnit([&](TestUnit& u) {
                if (hasClip) u.*hook.clip = {std::string("Clip") + hook.parameter, 0.5f};
            });
            hook.play(*unit);
            EXPECT_EQ(unit->animator->TriggerCount(hook.parameter), hasClip ? 1 : 0)
                << hook.parameter << (hasClip ? " with" : " without") << " its clip";
        }
    }
}

TEST_F(UnitAnimationTest, EndingAnimationsSetTheirFlagAndReportTheirLength) {
    TestUnit* unit = AnimatedUnit([](TestUnit& u) {
        u.clipDestroyed = {"Collapse", 1.2f};
        u.clipDestination = {"Vanish", 0.4f};
    });
    EXPECT_FLOAT_EQ(unit->AnimPlayDestroyed(), 1.2f);
    EXPECT_FLOAT_EQ(unit->AnimPlayDestination(), 0.4f);
    EXPECT_TRUE(unit->animator->GetBool("Destroyed"));
    EXPECT_TRUE(unit->animator->GetBool("Destination"));
    unit->AnimReset();
    EXPECT_FALSE(unit->animator->GetBool("Destroyed"));
    EXPECT_FALSE(unit->animator->GetBool("Destination"));

    // Without clips the length is 0, and the missing parameter shows that the flag was never
    // touched, not merely set to false.
    TestUnit* plain = AnimatedUnit([](TestUnit&) {});
    EXPECT_EQ(plain->AnimPlayDestroyed(), 0);
    EXPECT_EQ(plain->AnimPlayDestination(), 0);
    EXPECT_FALSE(plain->animator->HasParameter("Destroyed"));
}

TEST_F(UnitAnimationTest, MoveSpeedAndAttackDelay) {
    TestUnit* unit = AnimatedUnit([](TestUnit& u) { u.animationAttackDelay = 0.3f; });
    unit->AnimPlayMove(2.5f);
    EXPECT_FLOAT_EQ(unit->animator->GetFloat("Speed"), 2.5f);
    EXPECT_FLOAT_EQ(unit->AnimPlayAttack(), 0.3f) << "the delay applies even without an attack clip";
    EXPECT_EQ(unit->animator->TriggerCount("Attack"), 0);
}

// Clips and a delay are set on purpose, so the zeros can only come from the missing controller.
// AnimPlayAttack returns 0 here too, although the delay of 0.3 applies when a controller is
// present.
TEST_F(UnitAnimationTest, WithoutAControllerEveryHookDoesNothing) {
    TestUnit* unit = MakeUnit([](TestUnit& u) {
        u.clipHit = {"Flinch", 0.2f};
        u.clipDestroyed = {"Collapse", 1.2f};
        u.clipDestination = {"Vanish", 0.4f};
        u.clipAttack = {"Shoot", 0.5f};
        u.animationAttackDelay = 0.3f;
    });
    EXPECT_EQ(unit->animator.get(), nullptr);
    for (const auto& hook : kTriggerHooks) hook.play(*unit);
    unit->AnimPlayMove(1);
    unit->AnimReset();
    EXPECT_EQ(unit->AnimPlayAttack(), 0);
    EXPECT_EQ(unit->AnimPlayDestroyed(), 0);
    EXPECT_EQ(unit->AnimPlayDestination(), 0);
}

}  // namespace
}  // namespace td::test
