/*
 * Plays the first level headless, one frame at a time, and checks the feedback shown and heard
 * when a creep dies, a life is lost or a wave starts. A handler or a polling loop pins down the
 * moment of the event, and the checks follow at once, while short-lived effects are still up.
 * Effects are then looked up in the world by object name and matched to the event by distance.
 * Further frames are run to see that they go away again.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "audio/AudioManager.h"
#include "core/GameControl.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"
#include "engine/ui/Text.h"
#include "interface/CombatFeedback.h"
#include "interface/EffectAnimator.h"
#include "interface/FeelFixture.h"
#include "interface/RscIcons.h"
#include "interface/UILifeFlash.h"
#include "interface/UIRewardText.h"
#include "interface/UIWaveBanner.h"

namespace td::test {
namespace {

using engine::GameObject;

// Active copies of an effect template, wherever the pool put them.
std::vector<GameObject*> ActiveEffects(const char* name) {
    std::vector<GameObject*> out;
    // The match is by name, so a pooled copy has to carry exactly its template's name to be found
    // here.
    for (EffectAnimator* effect : engine::World::FindObjectsOfType<EffectAnimator>())
        if (effect->gameObject()->name == name) out.push_back(effect->gameObject());
    return out;
}

bool AnyNear(const std::vector<GameObject*>& effects, glm::vec3 at, float within) {
    for (GameObject* effect : effects)
        if (glm::distance(effect->transform()->position(), at) < within) return true;
    return false;
}

class CombatFeelTest : public FeelFixture {};

// Towers beside the centre lane of the first level and its first wave: the first creep that a
// tower kills shows a hit flash and a burst where it died, and the reward number rises there
// saying what the kill paid.
TEST_F(CombatFeelTest, AKillShowsTheHitTheBurstAndTheRewardPaidWhereTheCreepDied) {
    Load("Demo_Linear");
    ASSERT_NE(CombatFeedback::instance.get(), nullptr);
    // Eight towers in all, a pair at each z. BuildNear runs each construction to its end, so all
    // of them stand ready before the wave is spawned.
    for (float z : {12.0f, 9.0f, 6.0f, 3.0f}) {
        ASSERT_NE(BuildNear(0, {-2.5f, 0, z}), nullptr);
        ASSERT_NE(BuildNear(0, {2.5f, 0, z}), nullptr);
    }
    EXPECT_TRUE(ActiveEffects("MuzzleFlash").empty()) << "nothing fires before the wave";

    glm::vec3 diedAt(0.0f);
    std::vector<int> paid;
    int kills = 0;
    // The handler writes to the locals above by reference, so they are declared before the
    // subscription and outlive it.
    Subscription sub(Vorn::onCreepKilledE,
                     Vorn::onCreepKilledE.Subscribe([&](UnitCreep* creep, const std::vector<int>& amounts) {
                         // Only the first kill is recorded. A second one in the same frame still
                         // raises the count but leaves place and payment alone.
                         if (kills++ > 0) return;
                         diedAt = creep->GetTargetPoint();
                         paid = amounts;
                     }));
    SpawnManager::Spawn();
    bool sawMuzzleFlash = false;
    // Stops in the frame of the first kill, or after 1500 frames of 0.02 s, which is 30 s. The
    // muzzle flash is sampled every frame and remembered, as it may be gone by the time the creep
    // dies.
    for (int frame = 0; frame < 1500 && kills == 0; ++frame) {
        Frames(1);
        sawMuzzleFlash = sawMuzzleFlash || !ActiveEffects("MuzzleFlash").empty();
    }
    ASSERT_GT(kills, 0) << "the towers killed nothing";
    EXPECT_TRUE(sawMuzzleFlash) << "a shot leaves with a flash at the muzzle";
    EXPECT_TRUE(AnyNear(ActiveEffects("HitFlash"), diedAt, 0.6f)) << "the killing hit flashes on the creep";
    EXPECT_TRUE(AnyNear(ActiveEffects("DeathBurst"), diedAt, 0.05f)) << "the burst is where it died";

    ASSERT_EQ(paid.size(), 2u);
    EXPECT_GT(paid[0], 0) << "a grunt pays gold";
    const UIRewardText* rewards = UIRewardText::instance.get();
    ASSERT_NE(rewards, nullptr);
    const UIRewardText::Item* shown = nullptr;
    // Inactive items are skipped, and the tight tolerance ties the number to this kill and not to
    // a neighbouring one.
    for (const UIRewardText::Item& item : rewards->items)
        if (item.obj->activeSelf() && glm::distance(item.world, diedAt) < 1e-4f) shown = &item;
    ASSERT_NE(shown, nullptr) << "a reward number over the place of the kill";
    EXPECT_EQ(shown->label->text, "+" + std::to_string(paid[0]));
    EXPECT_EQ(shown->label->color, RscIcons::ColorFor(0)) << "in the colour of the resource paid";

    // Each of them leaves the screen, back to its pool, within a second of game time.
    std::vector<engine::Ref<GameObject>> shownNow;
    for (const char* name : {"HitFlash", "DeathBurst"})
        for (GameObject* effect : ActiveEffects(name))
            if (glm::distance(effect->transform()->position(), diedAt) < 0.6f) shownNow.emplace_back(effect);
    shownNow.emplace_back(shown->obj.get());
    for (int frame = 0; frame < 50; ++frame) {
        Frames(1);
        // An effect is dropped the first time it is seen inactive, so a later kill that reuses the
        // pooled object cannot bring it back into the list. 50 frames of 0.02 s make the one
        // second.
        std::erase_if(shownNow, [](const engine::Ref<GameObject>& effect) { return !effect->activeSelf(); });
    }
    EXPECT_TRUE(shownNow.empty()) << shownNow.size() << " effects of the kill still up after a second";
}

// Losing a life flashes the red frame (fading out within a second) and plays its sound; the
// wave's start shows its banner.
TEST_F(CombatFeelTest, ALostLifeFlashesTheEdgesAndSoundsAndAWaveStartShowsItsBanner) {
    Load("Demo_Linear");
    const UILifeFlash* flash = UILifeFlash::instance.get();
    ASSERT_NE(flash, nullptr);
    ASSERT_NE(UIWaveBanner::instance.get(), nullptr);
    EXPECT_FLOAT_EQ(flash->Alpha(), 0.0f);
    EXPECT_FALSE(UIWaveBanner::instance->IsShowing());

    SpawnManager::Spawn();
    Frames(10);
    EXPECT_TRUE(UIWaveBanner::instance->IsShowing());
    EXPECT_EQ(UIWaveBanner::instance->label->text, "Wave 1");

    const int life = GameControl::GetLife();
    // No towers are built here, so the creeps walk through unharmed. The loop ends in the very
    // frame the life drops, when the flash is still strong and the sound still playing.
    for (int frame = 0; frame < 2000 && GameControl::GetLife() == life; ++frame) Frames(1);
    ASSERT_LT(GameControl::GetLife(), life) << "no creep got through";
    EXPECT_EQ(flash->flashCount, 1);
    EXPECT_GT(flash->Alpha(), 0.5f);
    bool heard = false;
    // Any source of the list may have been given the sound, so each playing one is asked for its
    // current clip.
    for (const auto& source : AudioManager::instance->audioSourceList)
        if (source->isPlaying() && audio->CurrentClip(*source)->name() == "sfx_lost_life") heard = true;
    EXPECT_TRUE(heard) << "the lost-life sound plays";
    EXPECT_FALSE(UIWaveBanner::instance->IsShowing()) << "the banner is long gone";
    // 35 frames are 0.7 s, by which time the alpha must have reached zero, not merely be low.
    Frames(35);
    EXPECT_FLOAT_EQ(flash->Alpha(), 0.0f) << "faded out";
}

}  // namespace
}  // namespace td::test
