/*
 * Tests the in-level HUD: its life, wave and resource texts, and the spawn, fast-forward and
 * countdown controls. Cases load a level, build the HUD over it in code, then either raise game
 * events or feed scripted input and compare the labels. BuildHud runs one frame itself, so a
 * script installed before it has already used up its first step when the case goes on.
 */
#include "core/GameControl.h"
#include "core/Vorn.h"
#include "economy/RscManager.h"
#include "engine/ui/RectTransform.h"
#include "interface/InterfaceLevel.h"
#include "interface/UI.h"
#include "interface/UIHUD.h"
#include "interface/UIHUDButton.h"
#include "waves/SpawnManager.h"

namespace td::testing_interface {
namespace {

using namespace engine;

class UIHUDTest : public InterfaceLevelTest {
  protected:
    // Call it after LoadLevel, since the texts start from the level's values. Parts are assigned
    // before the closing frame, so the HUD finds them when it starts.
    void BuildHud() {
        MakeControl();
        GameObject* canvas = MakeCanvas();
        hudObj = MakeRect(canvas, "HUD", {0, 0}, {1366, 768});
        hud = hudObj->AddComponent<UIHUD>();
        hud->lifeItem = UIObject(MakeItem(hudObj, "Life", {10, 700}));
        hud->waveItem = UIObject(MakeItem(hudObj, "Wave", {120, 700}));
        // One item is enough: the HUD copies it until there is one for each resource type.
        hud->rscItemList = {UIObject(MakeItem(hudObj, "Rsc", {230, 700}))};
        hud->perkRscItem = UIObject(MakeItem(hudObj, "PerkRsc", {560, 700}));

        buttons = hudObj->AddComponent<UIHUDButton>();
        spawnObj = MakeButton(hudObj, "ButtonSpawn", {600, 20}, {160, 50});
        ffObj = MakeButton(hudObj, "ButtonFF", {1200, 700}, {60, 40});
        perkObj = MakeButton(hudObj, "ButtonPerk", {1100, 700}, {60, 40});
        buttons->buttonSpawn = UIButton(spawnObj);
        buttons->buttonFF = UIButton(ffObj);
        buttons->buttonPerk = UIButton(perkObj);
        GameObject* slider = MakeRect(hudObj, "SpawnTimer", {600, 80}, {160, 10});
        buttons->sliderSpawnTimer = slider->AddComponent<Slider>();
        Frames(1);
    }

    GameObject* hudObj = nullptr;
    UIHUD* hud = nullptr;
    UIHUDButton* buttons = nullptr;
    GameObject *spawnObj = nullptr, *ffObj = nullptr, *perkObj = nullptr;
};

TEST_F(UIHUDTest, TextsStartFromTheLevelAndFollowTheHubEvents) {
    LoadLevel();
    BuildHud();
    EXPECT_EQ(TextOf(hud->lifeItem.rootObj.get()), "5");
    // The label already names wave 1 although nothing has spawned yet.
    EXPECT_EQ(TextOf(hud->waveItem.rootObj.get()), "1/2");
    ASSERT_EQ(hud->rscItemList.size(), 2u) << "one item per resource type";
    EXPECT_EQ(hud->rscItemList[1].rootObj->transform()->GetSiblingIndex(),
              hud->rscItemList[0].rootObj->transform()->GetSiblingIndex() + 1)
        << "the copy sits right after the first";
    {
        auto* first = hud->rscItemList[0].rootObj->GetComponent<RectTransform>();
        auto* second = hud->rscItemList[1].rootObj->GetComponent<RectTransform>();
        // Corner 3 of the first item gives its right edge and corner 0 of the copy its left edge,
        // so the two must not overlap.
        EXPECT_GE(UI::GetCorner(second, 0).x, UI::GetCorner(first, 3).x)
            << "with no layout group the copy goes beside the first";
        EXPECT_FLOAT_EQ(UI::GetCorner(second, 0).y, UI::GetCorner(first, 0).y);
    }
    EXPECT_FALSE(hud->perkRscItem.rootObj->activeSelf()) << "no perk manager in this level";
    EXPECT_FALSE(perkObj->activeSelf()) << "nor a perk button";

    // 5 lives less 2 leaves 3.
    GameControl::LostLife(2);
    EXPECT_EQ(TextOf(hud->lifeItem.rootObj.get()), "3");
    GameControl::instance->capLife = true;
    GameControl::instance->lifeCap = 8;
    // The label last read 3, so the 4 has to come from the event's argument. With capLife on, the
    // cap is added after a slash.
    Vorn::OnLifeChanged(4);
    EXPECT_EQ(TextOf(hud->lifeItem.rootObj.get()), "4/8");

    RscManager::GainRsc(std::vector<int>{120, 7});
    EXPECT_EQ(TextOf(hud->rscItemList[0].rootObj.get()), "120");
    EXPECT_EQ(TextOf(hud->rscItemList[1].rootObj.get()), "7");

    Vorn::OnNewWave(2);
    EXPECT_EQ(TextOf(hud->waveItem.rootObj.get()), "2/2");

    // The event after this carries 1; the label keeping "4/8" shows that it was not received.
    hud->SetEnabled(false);
    Vorn::OnLifeChanged(1);
    EXPECT_EQ(TextOf(hud->lifeItem.rootObj.get()), "4/8") << "a disabled HUD no longer listens";
}

TEST_F(UIHUDTest, ClickingSpawnStartsTheFirstWaveAndHidesTheButton) {
    LoadLevel();
    // The centre is (600 + 160 / 2, 20 + 50 / 2). The script goes in before BuildHud, whose one
    // frame and the four below cover steps 0 to 4, enough for the press at 3 and its release.
    Script().Click(3, {680, 45});  // the spawn button's centre
    BuildHud();
    ASSERT_TRUE(spawnObj->activeSelf());
    Frames(4);
    EXPECT_TRUE(GameControl::IsGamePlaying());
    // Wave indices count from 0, unlike the label, which counts from 1.
    EXPECT_EQ(SpawnManager::GetCurrentWaveIndex(), 0);
    EXPECT_FALSE(spawnObj->activeSelf());
    // The button stays hidden after a spawn until this event offers the next one.
    Vorn::OnEnableSpawn();
    EXPECT_TRUE(spawnObj->activeSelf());
}

TEST_F(UIHUDTest, SpaceSpawnsLikeTheButton) {
    LoadLevel();
    Script().KeyPress(2, KeyCode::Space);
    BuildHud();
    Frames(3);
    EXPECT_TRUE(GameControl::IsGamePlaying());
    EXPECT_FALSE(spawnObj->activeSelf());
}

TEST_F(UIHUDTest, FastForwardTogglesBetweenOneAndThree) {
    LoadLevel();
    BuildHud();
    // Just a scale of exactly 1 goes up to 3; the other values, below or above 1, go back to 1.
    // The label shows the new speed, ">>" for 3 and ">" for 1.
    const struct {
        float before, after;
        const char* label;
    } cases[] = {{1, 3, ">>"}, {3, 1, ">"}, {2, 1, ">"}, {0.5f, 1, ">"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before);
        Time::SetTimeScale(c.before);
        buttons->OnFFButton();
        EXPECT_FLOAT_EQ(Time::timeScale(), c.after);
        EXPECT_EQ(TextOf(ffObj), c.label);
    }
    // Back to 1 first, since the toggle's result depends on the current scale.
    Time::SetTimeScale(1);
    Script().KeyPress(1, KeyCode::F);
    Frames(3);
    EXPECT_FLOAT_EQ(Time::timeScale(), 3.0f) << "F does the same";
    Time::SetTimeScale(1);
}

TEST_F(UIHUDTest, CountdownLabelShowsOneDecimalUntilTheWaveComes) {
    LoadLevel();
    BuildHud();
    // Chosen before the spawn, so that the first wave already runs under this countdown type.
    SpawnManager::instance->spawnCDType = _SpawnCDType::Spawned;
    SpawnManager::Spawn();
    // The first wave's three creeps are out after five seconds; its countdown starts then.
    for (int i = 0; i < 400 && !buttons->coutingDown; i++) Frames(1);
    // The loop above gives up after 400 frames, so a countdown that does not start fails here
    // instead of hanging the test.
    ASSERT_TRUE(buttons->coutingDown);
    Frames(10);
    // Read with no frame in between, so the label and this value describe the same moment. A value
    // of 3.14 would read "Spawn (3.1s)".
    const float t = SpawnManager::GetTimeToNextWave();
    ASSERT_GT(t, 0.0f);
    char expected[32];
    std::snprintf(expected, sizeof expected, "Spawn (%.1fs)", static_cast<double>(t));
    EXPECT_EQ(TextOf(spawnObj), expected);
    EXPECT_TRUE(buttons->sliderSpawnTimer->gameObject()->activeSelf());
    // Runs 0.2 seconds past the end of the countdown, after which the label is plain again and the
    // timer bar hidden.
    Seconds(t + 0.2);
    EXPECT_EQ(TextOf(spawnObj), "Spawn");
    EXPECT_FALSE(buttons->coutingDown);
    EXPECT_FALSE(buttons->sliderSpawnTimer->gameObject()->activeSelf());
}

}  // namespace
}  // namespace td::testing_interface
