#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "core/GameControl.h"
#include "core/Vorn.h"
#include "economy/RscManager.h"
#include "economy/TowerManager.h"
#include "engine/render/TextureData.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "interface/UIBuildButton.h"
#include "interface/UICoach.h"
#include "interface/UIEndSummary.h"
#include "interface/UIRewardText.h"
#include "interface/UITooltip.h"
#include "interface/UIWaveInfo.h"
#include "navigation/BuildPlatform.h"
#include "navigation/NodeTD.h"
#include "units/TowerDB.h"
#include "units/UnitCreep.h"
#include "waves/SpawnManager.h"
#include "window/PlayFixture.h"

namespace td::testing {
namespace {

using namespace engine;

// Pixels of a screen rectangle that pass a test of their colour.
int CountPixels(const TextureData& image, const ScreenRect& r, bool (*test)(glm::vec4)) {
    int n = 0;
    for (int y = std::max(0, static_cast<int>(r.min.y));
         y < std::min(image.height, static_cast<int>(r.max.y)); ++y)
        for (int x = std::max(0, static_cast<int>(r.min.x));
             x < std::min(image.width, static_cast<int>(r.max.x)); ++x)
            n += test(image.GetPixel(x, y)) ? 1 : 0;
    return n;
}

bool Gold(glm::vec4 p) {
    return p.x > 0.75f && p.y > 0.55f && p.z < 0.45f;
}
bool Reddish(glm::vec4 p) {
    return p.x > 0.7f && p.y < 0.45f && p.z < 0.45f;
}
bool Light(glm::vec4 p) {
    return p.x > 0.75f && p.y > 0.75f && p.z > 0.6f;
}

ScreenRect RectOf(const GameObject* object) {
    Canvas::ForceUpdateCanvases();
    return object->GetComponent<RectTransform>()->GetScreenRect();
}

class FeelWindowTest : public PlayFixture {
  protected:
    static UnitTower* BuildNear(int prefabID, glm::vec3 near) {
        BuildPlatform* best = nullptr;
        int bestNode = -1;
        float bestDistance = 1e9f;
        for (BuildPlatform* platform : World::FindObjectsOfType<BuildPlatform>())
            for (const NodeTD& node : platform->nodeGraph)
                if (!node.occupiedTower.get() && glm::distance(node.pos, near) < bestDistance) {
                    bestDistance = glm::distance(node.pos, near);
                    best = platform;
                    bestNode = node.ID;
                }
        return best ? TowerManager::BuildTower(TowerDB::GetPrefab(prefabID), best, bestNode, false) : nullptr;
    }
};

// A kill through the window: the picture of the frame it happens in shows the burst where the
// creep died and the gold "+N" of its reward over it.
TEST_F(FeelWindowTest, AKillIsDrawnWithItsBurstAndRewardNumber) {
    Load("Demo_Linear");
    for (float z : {10.0f, 7.0f, 4.0f, 1.0f}) {
        ASSERT_NE(BuildNear(0, {-2.5f, 0, z}), nullptr);
        ASSERT_NE(BuildNear(0, {2.5f, 0, z}), nullptr);
    }
    Frames(120);
    glm::vec3 diedAt(0.0f);
    int kills = 0;
    Subscription sub(Vorn::onCreepKilledE,
                     Vorn::onCreepKilledE.Subscribe([&](UnitCreep* creep, const std::vector<int>&) {
                         if (kills++ == 0) diedAt = creep->GetTargetPoint();
                     }));
    SpawnManager::Spawn();
    ASSERT_TRUE(FramesUntil([&] { return kills > 0; }, 2000));
    Frames(4);  // the number has risen a little, the burst has grown
    const TextureData image = Draw();
    Save(image, "feel-kill.png");
    const UIRewardText::Item* reward = nullptr;
    for (const UIRewardText::Item& item : UIRewardText::instance->items)
        if (item.obj->activeSelf() && glm::distance(item.world, diedAt) < 1e-4f) reward = &item;
    ASSERT_NE(reward, nullptr);
    EXPECT_GT(CountPixels(image, RectOf(reward->label->gameObject()), Gold), 15)
        << "the gold number is drawn";
    const glm::vec2 at = ScreenOf(diedAt);
    const ScreenRect around{at - glm::vec2(25.0f), at + glm::vec2(25.0f)};
    EXPECT_GT(CountPixels(image, around, [](glm::vec4 p) { return p.x > 0.85f && p.y > 0.6f; }), 20)
        << "the burst glows where the creep died";
}

// The level opens with the countdown to its first wave and what the wave brings, and the
// coach's first hint.
TEST_F(FeelWindowTest, TheFirstWaveCountsDownAndTheCoachGivesItsFirstHint) {
    Load("Demo_Linear");
    Frames(60);
    const TextureData image = Draw();
    Save(image, "feel-countdown-and-coach.png");
    const UIWaveInfo* info = UIWaveInfo::instance.get();
    ASSERT_NE(info, nullptr);
    ASSERT_TRUE(info->IsShowing());
    EXPECT_EQ(info->countdownLabel->text, "Wave 1 in 19");
    EXPECT_GT(CountPixels(image, RectOf(info->countdownLabel->gameObject()), Light), 30)
        << "the countdown is drawn";
    ASSERT_EQ(info->entries.size(), 1u);
    EXPECT_EQ(info->entries[0].lbMain->text, "x6");
    ASSERT_TRUE(UICoach::instance->IsShowing());
    EXPECT_GT(CountPixels(image, RectOf(UICoach::instance->lbHint->gameObject()), Light), 100)
        << "the hint is drawn";
}

// In a drag-and-drop level the whole bar shows: towers that need crystals are dimmed with red
// prices; hovering one that can be paid for shows its tooltip with figures.
TEST_F(FeelWindowTest, DimmedButtonsAndTheTooltipWithFigures) {
    Load("Demo_BranchingPath");
    UIBuildButton* bar = UIBuildButton::instance.get();
    ASSERT_NE(bar, nullptr);
    int dimmed = -1, lit = -1;
    for (std::size_t i = 0; i < bar->buildButtons.size(); ++i)
        (bar->IsDimmed(static_cast<int>(i)) ? dimmed : lit) = static_cast<int>(i);
    ASSERT_GE(dimmed, 0);
    ASSERT_GE(lit, 0);
    MoveTo(CentreOf(bar->buildButtons[0]), 30);
    ASSERT_TRUE(UITooltip::IsShowing());
    const TextureData image = Draw();
    Save(image, "feel-dimmed-and-tooltip.png");
    // The brightest tenth of the picture's pixels: the tower in it, however little of the slot
    // it covers (the rest shows the slot behind, which dimming leaves alone).
    const auto brightness = [&](const TextureData& picture, int idx) {
        const ScreenRect r = RectOf(bar->buildButtons[idx].imgMain->gameObject());
        std::vector<float> values;
        for (int y = static_cast<int>(r.min.y); y < static_cast<int>(r.max.y); ++y)
            for (int x = static_cast<int>(r.min.x); x < static_cast<int>(r.max.x); ++x) {
                const glm::vec4 p = picture.GetPixel(x, y);
                values.push_back(p.x + p.y + p.z);
            }
        std::sort(values.begin(), values.end(), std::greater<>());
        const std::size_t top = std::max<std::size_t>(values.size() / 10, 1);
        float sum = 0.0f;
        for (std::size_t i = 0; i < top && i < values.size(); ++i) sum += values[i];
        return sum / static_cast<float>(top);
    };
    const float dimmedBrightness = brightness(image, dimmed);
    EXPECT_GT(CountPixels(image, RectOf(bar->buildButtons[dimmed].lbMain->gameObject()), Reddish), 5)
        << "its price is red";
    const Text* desp = UITooltip::instance->labelDesp.get();
    EXPECT_NE(desp->text.find("Damage/s"), std::string::npos);
    const ScreenRect tip = RectOf(UITooltip::instance->gameObject());
    EXPECT_GE(tip.min.y, 0.0f);
    EXPECT_LE(tip.max.y, static_cast<float>(kHeight)) << "the tooltip with its figures fits the screen";
    EXPECT_LE(RectOf(desp->gameObject()).min.y, tip.max.y);
    EXPECT_GE(RectOf(desp->gameObject()).min.y, tip.min.y) << "the figures stay inside the tooltip";

    // The same picture once the player can pay for it: towers' pictures differ in brightness, so
    // the dimmed one is measured against itself.
    RscManager::GainRsc(std::vector<int>{1000, 1000});
    Frames(2);
    ASSERT_FALSE(bar->IsDimmed(dimmed));
    EXPECT_LT(dimmedBrightness, brightness(Draw(), dimmed) * 0.8f) << "the dimmed picture is darker";
}

// Won having lost one life of twenty: two of the three stars shine on the end screen.
TEST_F(FeelWindowTest, LevelCompletedShowsItsStars) {
    Load("Demo_Linear");
    SpawnManager::Spawn();
    Frames(5);
    GameControl::LostLife(1);
    GameControl::EndGame();
    Frames(30);
    const TextureData image = Draw();
    Save(image, "feel-level-completed.png");
    const UIEndSummary* summary = UIEndSummary::instance.get();
    ASSERT_NE(summary, nullptr);
    ASSERT_EQ(summary->starImages.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        const ScreenRect r = RectOf(summary->starImages[static_cast<std::size_t>(i)]->gameObject());
        const int gold = CountPixels(image, r, Gold);
        if (i < 2)
            EXPECT_GT(gold, 100) << "star " << i + 1 << " shines";
        else
            EXPECT_LT(gold, 10) << "star 3 is dim";
    }
    EXPECT_GT(CountPixels(image, RectOf(summary->lbFigures->gameObject()), Light), 200)
        << "the figures are drawn";
}

}  // namespace
}  // namespace td::testing
