#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "abilities/Ability.h"
#include "abilities/AbilityManager.h"
#include "core/Event.h"
#include "core/GameControl.h"
#include "core/Vorn.h"
#include "economy/RscManager.h"
#include "economy/SelectInfo.h"
#include "economy/TowerManager.h"
#include "engine/input/Input.h"
#include "engine/input/KeyCode.h"
#include "engine/input/ScriptedInput.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "interface/RangeIndicator.h"
#include "interface/SceneFader.h"
#include "interface/SelectControl.h"
#include "interface/UIAbilityButton.h"
#include "interface/UIBuildButton.h"
#include "interface/UIControl.h"
#include "interface/UIGameOverScreen.h"
#include "interface/UIHUD.h"
#include "interface/UIHUDButton.h"
#include "interface/UIMessage.h"
#include "interface/UIPauseScreen.h"
#include "interface/UIPerkScreen.h"
#include "interface/UITowerSelect.h"
#include "navigation/BuildPlatform.h"
#include "navigation/NodeTD.h"
#include "perks/LevelCheck.h"
#include "perks/PerkDB.h"
#include "perks/PerkManager.h"
#include "units/UnitTower.h"
#include "waves/SpawnManager.h"
#include "window/PlayFixture.h"
#include "window/PngFile.h"

namespace td::testing {
namespace {

using namespace engine;

// A PNG as the screen has it, or an empty picture after reporting why.
TextureData ReadPngOrFail(const std::filesystem::path& file) {
    // The result is returned even when it is empty, so callers should assert on its size before
    // comparing pixels.
    std::string error;
    TextureData image = ReadPng(file, &error);
    if (image.Empty()) ADD_FAILURE() << error;
    return image;
}

// Whether a label's text fits its rectangle as laid out, without running over its edges.
::testing::AssertionResult Fits(const Text* label) {
    if (!label) return ::testing::AssertionFailure() << "no label";
    const UiRect r = label->gameObject()->GetComponent<RectTransform>()->rect();
    // Wrapped text breaks at the width; only its height can run over.
    const bool wraps = label->horizontalOverflow == Text::HorizontalOverflow::Wrap;
    // Half a unit of slack absorbs rounding in the layout. A label without wrapping must fit in
    // both directions.
    if ((wraps || label->preferredWidth() <= r.width() + 0.5f) &&
        label->preferredHeight() <= r.height() + 0.5f)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "\"" << label->text << "\" needs " << label->preferredWidth() << " x "
           << label->preferredHeight() << " in " << r.width() << " x " << r.height();
}

// The texts under an interface object, by what they read.
std::vector<std::string> TextsUnder(const GameObject* object) {
    std::vector<std::string> texts;
    // Only direct children are looked at; a text nested deeper, or on the object itself, is not
    // listed.
    for (const Transform* child : object->transform()->children())
        if (const Text* text = child->gameObject()->GetComponent<Text>()) texts.push_back(text->text);
    return texts;
}

// A null platform means that no node was found. The screen position was taken with the camera as
// it stood during the search, so it goes stale once the view moves.
struct BuildNode {
    BuildPlatform* platform = nullptr;
    int nodeID = -1;
    glm::vec3 world{0.0f};
    glm::vec2 screen{0.0f};
};

// Adds the steps several cases share: finding a node to build on, building by clicks, and running
// a level cut down to one small wave.
class PlayThroughTest : public PlayFixture {
  protected:
    // The free build node drawn nearest the middle of the view, clear of the interface, that a
    // press at its drawn position selects.
    static BuildNode NodeNearTheMiddle() {
        BuildNode best;
        float bestDistance = std::numeric_limits<float>::max();
        const glm::vec2 middle(Screen::width() * 0.5f, Screen::height() * 0.5f);
        for (BuildPlatform* platform : World::FindObjectsOfType<BuildPlatform>()) {
            for (const NodeTD& node : platform->nodeGraph) {
                const glm::vec2 at = ScreenOf(node.pos);
                // Keeps nodes at least 150 pixels from the sides, 170 from the bottom and 100 from
                // the top, away from the HUD's usual places and from the edges where a resting
                // pointer scrolls the map.
                if (at.x < 150 || at.x > Screen::width() - 150 || at.y < 170 || at.y > Screen::height() - 100)
                    continue;
                // A hit means an interface object lies over the point and would take the press
                // instead of the map.
                if (EventSystem::Raycast(at)) continue;
                // Asks the game's own selection at the drawn position. The answer can be empty, or
                // name another platform or node that covers this one on screen, and then a press
                // there would not select this node.
                const auto info = TowerManager::GetSelectInfo(glm::vec3(at, 0.0f));
                if (!info || info->platform.get() != platform || info->nodeID != node.ID ||
                    !info->AvailableForBuild())
                    continue;
                const float distance = glm::length(at - middle);
                if (distance < bestDistance) {
                    bestDistance = distance;
                    best = {platform, node.ID, node.pos, at};
                }
            }
        }
        // If no node passed the tests, this is still the default with a null platform, which
        // callers assert against.
        return best;
    }

    // The player's point-and-build: a press on the node, then on the first build button.
    static UnitTower* BuildByClicks(const BuildNode& node) {
        // The press opens the build buttons at this node. If the bar is missing, hidden or empty,
        // the helper returns null instead of clicking blindly.
        Click(node.screen);
        UIBuildButton* bar = UIBuildButton::instance.get();
        if (!bar || !bar->IsShown() || bar->buildButtons.empty()) return nullptr;
        // The buttons fade in, so they are given a quarter of a second before the press.
        Frames(15);
        Click(CentreOf(bar->buildButtons[0]));
        // The last entry of the list is taken to be the tower just built; an empty list means the
        // click built nothing.
        const auto& towers = TowerManager::GetActiveTowerList();
        return towers.empty() ? nullptr : towers.back().get();
    }

    // The amount of the first resource, or 0 when the level has none. Prices in these tests are
    // compared with this resource alone.
    static int Rsc0() { return RscManager::GetResourceList().empty() ? 0 : RscManager::GetResourceList()[0]; }

    // The level loaded with its waves cut to its first wave's first group of `creeps` creeps: the
    // shipped map, interface and rules, over in a few seconds of game time.
    static void LoadShortLevel(const std::string& scene, int creeps) {
        // The scene is loaded directly and not through Load, because Load would run two frames of
        // the full-length level before the waves are cut.
        ASSERT_TRUE(SceneManager::LoadScene(scene)) << SceneManager::LastError();
        SpawnManager* spawner = SpawnManager::instance.get();
        ASSERT_NE(spawner, nullptr);
        ASSERT_FALSE(spawner->waveList.empty());
        // The cuts change only the live spawner of the loaded scene, so loading the level again
        // brings back its full waves.
        spawner->waveList.resize(1);
        Wave& wave = spawner->waveList[0];
        ASSERT_FALSE(wave.subWaveList.empty());
        wave.subWaveList.resize(1);
        wave.subWaveList[0].spawnCount = creeps;
        Frames(2);
    }

    // Calls the wave with the spawn button, fast-forwards, and waits for the end of the level.
    static void PlayShortLevelToTheEnd() {
        // Leaves the level won, at triple speed and with the game-over panel shown. The wait
        // allows 400 frames of 0.1 s at three times the speed, which is 120 seconds of game time.
        ClickOn(UIHUDButton::instance->buttonSpawn);
        ASSERT_TRUE(GameControl::HasGameStarted());
        ClickOn(UIHUDButton::instance->buttonFF);
        ASSERT_EQ(Time::timeScale(), 3.0f);
        // Frames of a tenth of a second at three times the speed: half a minute of the game in
        // a hundred frames.
        ASSERT_TRUE(FramesUntil([] { return GameControl::IsGameOver(); }, 400, 0.1))
            << "the wave never ended";
        // The game is over after a loss as well, so the win is checked separately.
        ASSERT_TRUE(GameControl::HasPlayerWon());
        // The game-over panel fades in on real time.
        Frames(20);
    }
};

TEST_F(PlayThroughTest, ClickingABuildNodeThenTheBuildButtonBuildsThereAndCharges) {
    struct Case {
        const char* scene;
        bool pieMenu;  // the buttons fan out round the node instead of sitting in the bar
    };
    for (const Case& c : {Case{"Demo_Linear", false}, Case{"Demo_LinearLoop", true}}) {
        SCOPED_TRACE(c.scene);
        // Starts each level from a new run, so towers, resources and input of the first cannot
        // affect the second.
        RestartProgram();
        Load(c.scene);
        ASSERT_NE(UIBuildButton::instance.get(), nullptr);
        ASSERT_EQ(UIControl::UsePieMenuForBuild(), c.pieMenu);
        const BuildNode node = NodeNearTheMiddle();
        ASSERT_NE(node.platform, nullptr) << "no build node is drawn clear of the interface";
        // Taken before the first press, so neither the buttons nor the tower are in it.
        const TextureData before = Draw();

        Click(node.screen);
        UIBuildButton* bar = UIBuildButton::instance.get();
        ASSERT_TRUE(bar->IsShown()) << "a press on a free node opens the build buttons";
        ASSERT_NE(bar->sInfo, nullptr);
        EXPECT_EQ(bar->sInfo->platform.get(), node.platform);
        EXPECT_EQ(bar->sInfo->nodeID, node.nodeID);
        ASSERT_FALSE(bar->buildButtons.empty());
        ASSERT_FALSE(bar->sInfo->buildableList.empty());
        UnitTower* prefab = bar->sInfo->buildableList[0].get();
        // Price and balance are read before the click, since the build changes the balance and
        // closes the bar. The cost is a float and is cut down to whole units, as the balance is.
        const int price = static_cast<int>(prefab->GetCost(-1).at(0));
        const int held = Rsc0();
        ASSERT_GE(held, price) << "the level starts with enough for its first tower";
        Frames(15);  // the buttons fade in
        const glm::vec2 button = CentreOf(bar->buildButtons[0]);
        if (c.pieMenu) {
            // The pie menu must open near the node. In the bar layout the button's distance from
            // the node says nothing, so it is not checked there.
            EXPECT_LT(glm::length(button - node.screen), 300.0f) << "the fan is round the node";
        }

        Click(button);
        ASSERT_EQ(TowerManager::GetActiveTowerList().size(), 1u);
        UnitTower* tower = TowerManager::GetActiveTowerList()[0].get();
        ASSERT_NE(tower, nullptr);
        // The tower is an instance of its own, not the prefab, so the two are matched by prefabID.
        EXPECT_EQ(tower->prefabID, prefab->prefabID);
        EXPECT_EQ(node.platform->GetNode(node.nodeID)->occupiedTower.get(), tower);
        EXPECT_LT(glm::length(tower->transform()->position() - node.world), 0.01f);
        EXPECT_EQ(Rsc0(), held - price);
        EXPECT_FALSE(bar->IsShown()) << "the buttons close after the build";
        // Construction takes game time, so up to 300 frames of 0.1 s are run; the loop stops as
        // soon as the tower is finished.
        ASSERT_TRUE(FramesUntil([tower] { return !tower->InConstruction(); }, 300, 0.1));
        Frames(2);

        // The tower stands where the node was drawn: the picture changed there, and two cells
        // along the platform the ground looks as it did.
        const TextureData after = Draw();
        Save(after, std::string("play-point-and-build-") + c.scene + ".png");
        // Half the side of the compared square: 12 x 12 pixels round each point.
        const glm::vec2 half(6.0f);
        // Aims a little above the node, at the tower's body and not at its foot.
        const glm::vec2 body = ScreenOf(node.world + glm::vec3(0, 0.4f, 0));
        EXPECT_GT(ChangedFraction(before, after, body - half, body + half), 0.5f)
            << "the tower is drawn at its node";
        // The same height but two units along z. This shows that the change is local, and that the
        // camera has not moved between the pictures.
        const glm::vec2 beside = ScreenOf(node.world + glm::vec3(0, 0.4f, 2.0f));
        EXPECT_LT(ChangedFraction(before, after, beside - half, beside + half), 0.1f)
            << "away from it the map looks the same";
    }
}

TEST_F(PlayThroughTest, DraggingFromABuildButtonOntoACellBuildsThere) {
    Load("Demo_BranchingPath");  // a level whose interface places towers by drag-and-drop
    UIBuildButton* bar = UIBuildButton::instance.get();
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(bar->IsShown()) << "the bar is always shown in drag-and-drop";
    ASSERT_FALSE(bar->buildableList.empty());
    // In this mode the node serves as the drop target and is not clicked first; the helper has
    // still made sure that a press there would select it.
    const BuildNode node = NodeNearTheMiddle();
    ASSERT_NE(node.platform, nullptr);
    UnitTower* prefab = bar->buildableList[0].get();
    const int price = static_cast<int>(prefab->GetCost(-1).at(0));
    const int held = Rsc0();
    ASSERT_GE(held, price);

    // Starts on the first button and lets go over the node. The defaults spread this over 12 moves
    // and 4 resting frames, so the dragged copy has time to follow the pointer.
    Drag(CentreOf(bar->buildButtons[0]), node.screen);
    ASSERT_EQ(TowerManager::GetActiveTowerList().size(), 1u) << "the drop builds";
    UnitTower* tower = TowerManager::GetActiveTowerList()[0].get();
    EXPECT_EQ(tower->prefabID, prefab->prefabID);
    EXPECT_FALSE(tower->IsPreview());
    EXPECT_EQ(node.platform->GetNode(node.nodeID)->occupiedTower.get(), tower);
    EXPECT_EQ(Rsc0(), held - price);
    EXPECT_EQ(TowerManager::GetDragNDropTower(), nullptr) << "the dragged copy became the tower";

    // A drop back onto the bar builds nothing and charges nothing.
    Frames(15);
    const glm::vec2 button = CentreOf(bar->buildButtons[0]);
    // The release is only 30 pixels to the right of the press, so the pointer has not left the
    // bar.
    Drag(button, button + glm::vec2(30, 0));
    EXPECT_EQ(TowerManager::GetActiveTowerList().size(), 1u);
    EXPECT_EQ(Rsc0(), held - price);
    EXPECT_EQ(TowerManager::GetDragNDropTower(), nullptr);

    // Nor does a drop on open ground, and the player is told why.
    Frames(15);
    // A negative x marks that nothing has been found yet; both loops test it, so the search ends
    // at the first suitable point.
    glm::vec2 ground(-1);
    for (float x = 300; x < kWidth - 300 && ground.x < 0; x += 20)
        for (float y = 250; y < kHeight - 150 && ground.x < 0; y += 20) {
            // Open ground means that the pointer meets the world but no build point there. The
            // raycast also rules out places covered by the interface, where the drop would be
            // turned down for another reason.
            const auto info = TowerManager::GetSelectInfo(glm::vec3(x, y, 0));
            if (info && !info->HasValidPoint() && info->HasWorldPoint() && !EventSystem::Raycast({x, y}))
                ground = {x, y};
        }
    ASSERT_GE(ground.x, 0) << "no open ground in view";
    Drag(CentreOf(bar->buildButtons[0]), ground);
    EXPECT_EQ(TowerManager::GetActiveTowerList().size(), 1u);
    EXPECT_EQ(Rsc0(), held - price);
    EXPECT_EQ(TowerManager::GetDragNDropTower(), nullptr);
    ASSERT_NE(UIMessage::instance.get(), nullptr);
    // The message objects are looked through for one that is active, because text on an inactive
    // entry is not on screen.
    const auto& messages = UIMessage::instance->msgList;
    EXPECT_TRUE(std::any_of(messages.begin(), messages.end(), [](const auto& m) {
        return m.rootObj->activeSelf() && m.label->text == "Invalid Build Point";
    }));
}

TEST_F(PlayThroughTest, TheSpawnButtonStartsTheFirstWave) {
    Load("Demo_Linear");
    UIHUDButton* hud = UIHUDButton::instance.get();
    ASSERT_NE(hud, nullptr);
    ASSERT_TRUE(hud->buttonSpawn.IsActive());
    // The wave index is -1 until the first wave is called and 0 during it.
    ASSERT_EQ(SpawnManager::GetCurrentWaveIndex(), -1);
    ASSERT_FALSE(GameControl::HasGameStarted());

    ClickOn(hud->buttonSpawn);
    EXPECT_TRUE(GameControl::HasGameStarted());
    EXPECT_EQ(SpawnManager::GetCurrentWaveIndex(), 0);
    EXPECT_FALSE(hud->buttonSpawn.IsActive()) << "the button hides while the wave is called";
    // Spawning may begin with a delay, so the wait allows up to ten seconds of game time.
    EXPECT_TRUE(FramesUntil([] { return !SpawnManager::GetActiveUnitList().empty(); }, 100, 0.1))
        << "creeps come";
    // The HUD counts waves from 1 while the index counts from 0: index 0 of ten waves reads 1/10.
    EXPECT_EQ(UIHUD::instance->waveItem.lbMain->text, "1/10");
}

TEST_F(PlayThroughTest, FastForwardAndPauseButtonsSetTheGameClock) {
    Load("Demo_Linear");
    UIHUDButton* hud = UIHUDButton::instance.get();
    ASSERT_NE(hud, nullptr);
    ASSERT_NE(UIPauseScreen::instance.get(), nullptr);
    UIPauseScreen* pause = UIPauseScreen::instance.get();
    // The picture of the undimmed view, used twice below: the paused view must differ from it, and
    // the resumed view must match it again.
    const TextureData playing = Draw();

    ClickOn(hud->buttonFF);
    EXPECT_EQ(Time::timeScale(), 3.0f);
    EXPECT_EQ(hud->buttonFF.lbMain->text, ">>");
    ClickOn(hud->buttonFF);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_EQ(hud->buttonFF.lbMain->text, ">");

    ClickOn(hud->buttonPause);
    EXPECT_TRUE(UIPauseScreen::IsOn());
    EXPECT_EQ(Time::timeScale(), 0.0f);
    // Read after the pause has begun, so the exact comparison after 20 more frames shows that the
    // game clock truly stands.
    const float gameTime = Time::time();
    Frames(20);  // the panel fades in on real time while the game clock stands
    EXPECT_EQ(Time::time(), gameTime);
    const TextureData paused = Draw();
    Save(paused, "play-paused.png");
    // The dark panel covers the middle of the view, with the resume button on it.
    const glm::vec2 resume = CentreOf(pause->buttonResume);
    // A strip of 120 x 8 pixels, 50 above the centre of the resume button, where the panel should
    // show its plain background.
    const glm::vec2 panelPoint = resume + glm::vec2(0, 50);
    EXPECT_TRUE(ColourNear(MeanColour(paused, panelPoint - glm::vec2(60, 4), panelPoint + glm::vec2(60, 4)),
                           {0.1f, 0.12f, 0.16f}, 0.05f))
        << "the pause panel is drawn";
    EXPECT_GT(ChangedFraction(playing, paused, {0, 0}, {kWidth, kHeight}), 0.5f) << "the view is dimmed";

    ClickOn(pause->buttonResume);
    EXPECT_FALSE(UIPauseScreen::IsOn());
    EXPECT_EQ(Time::timeScale(), 1.0f);
    Frames(20);
    EXPECT_GT(Time::time(), gameTime);
    // A tenth of the pixels may differ, as the game has been running again for 20 frames and need
    // not look exactly the same.
    EXPECT_LT(ChangedFraction(playing, Draw(), {0, 0}, {kWidth, kHeight}), 0.1f) << "the panel is gone";

    // Paused while fast-forwarding, the game resumes fast.
    ClickOn(hud->buttonFF);
    ClickOn(hud->buttonPause);
    EXPECT_EQ(Time::timeScale(), 0.0f);
    Frames(20);
    ClickOn(pause->buttonResume);
    EXPECT_EQ(Time::timeScale(), 3.0f);
}

TEST_F(PlayThroughTest, TheMapScrollsWhileThePointerRestsOnTheEdgeOfTheViewButNotFromOutsideIt) {
    Load("Demo_Linear");
    const Transform* rig = World::Find("CameraRig")->transform();
    ASSERT_NE(rig, nullptr);
    // Both positions are compared with this one, so the first half must leave the rig in place for
    // the second to mean anything.
    const glm::vec3 start = rig->position();
    // Outside the window, left of the view, where a pointer that left it is kept.
    MoveTo({-1, kHeight * 0.5f}, 30);
    EXPECT_LT(glm::length(rig->position() - start), 0.01f) << "the view stays";
    // Two pixels inside the left edge, against one pixel outside it before. Half a second there
    // must move the rig by more than half a unit.
    MoveTo({2, kHeight * 0.5f}, 30);
    EXPECT_LT(rig->position().x, start.x - 0.5f) << "on the left edge the view scrolls left";
}

// The desktop keys stand in for HUD buttons; while a screen covers those buttons, the keys do
// nothing either.
TEST_F(PlayThroughTest, HudKeysDoNothingWhileAScreenCoversTheHud) {
    struct Case {
        const char* scene;
        bool pause;  // else the perk screen
    };
    // Plays the keys two frames apart and then three more frames: for F, Space and 1 the presses
    // are at frames 2, 4 and 6, and 9 frames run in all. The gaps keep one key's press from
    // falling into the same frame as another's.
    const auto press = [](std::initializer_list<KeyCode> keys) {
        ScriptedInput script;
        int frame = 0;
        for (KeyCode key : keys) script.KeyPress(frame += 2, key);
        Input::SetBackend(std::make_unique<ScriptedInput>(script));
        Frames(frame + 3);
    };
    // Demo_BranchingPath builds by drag-and-drop: its bar is always up, so 1 would start a drag.
    for (const Case& c :
         {Case{"Demo_Linear", true}, Case{"Demo_Linear", false}, Case{"Demo_BranchingPath", true}}) {
        SCOPED_TRACE(std::string(c.scene) + (c.pause ? " paused" : " on the perk screen"));
        RestartProgram();
        Load(c.scene);
        UIHUDButton* hud = UIHUDButton::instance.get();
        // Both screens stop the game clock, which the next line relies on before any key is
        // pressed.
        ClickOn(c.pause ? hud->buttonPause : hud->buttonPerk);
        ASSERT_EQ(Time::timeScale(), 0.0f);
        Frames(20);
        // F stands for fast-forward, Space for calling a wave and 1 for the first build button;
        // each has its own expectation below.
        press({KeyCode::F, KeyCode::Space, KeyCode::Alpha1});
        EXPECT_EQ(Time::timeScale(), 0.0f) << "the game stays stopped under the screen";
        EXPECT_FALSE(GameControl::HasGameStarted()) << "no wave is called from under the screen";
        EXPECT_EQ(TowerManager::GetDragNDropTower(), nullptr) << "no tower is picked up from under it";
        if (c.pause) {
            ClickOn(UIPauseScreen::instance->buttonResume);
        } else {
            ClickOn(UIPerkScreen::instance->buttonClose);
        }
        EXPECT_EQ(Time::timeScale(), 1.0f);
        // The label still shows normal speed, so the F pressed under the screen was not saved up
        // to act on closing.
        EXPECT_EQ(hud->buttonFF.lbMain->text, ">");

        // With the screen gone the keys work.
        press({KeyCode::F, KeyCode::Space});
        EXPECT_EQ(Time::timeScale(), 3.0f);
        EXPECT_TRUE(GameControl::HasGameStarted());
    }
}

TEST_F(PlayThroughTest, APerkBoughtOnThePerkScreenCountsAndCosts) {
    Load("Demo_Linear");
    ASSERT_TRUE(PerkManager::IsEnabled());
    PerkManager::GainRsc(3);  // as if earlier levels had paid out
    UIHUD* hud = UIHUD::instance.get();
    // The HUD takes up the new amount on its next update, so one frame has to pass before its
    // label is read.
    Frames(1);
    EXPECT_EQ(hud->perkRscItem.lbMain->text, "3");
    UIPerkScreen* screen = UIPerkScreen::instance.get();
    ASSERT_NE(screen, nullptr);

    ClickOn(UIHUDButton::instance->buttonPerk);
    ASSERT_TRUE(UIPerkScreen::IsOn());
    EXPECT_EQ(Time::timeScale(), 0.0f);
    // The screen fades in on real time, since the game clock is stopped; a picture taken sooner
    // would show it half transparent.
    Frames(20);
    const TextureData open = Draw();
    Save(open, "play-perks.png");
    // Every perk shows a picture of its own, not a blank plate.
    for (const UIPerkItem& item : screen->itemList) {
        ASSERT_NE(item.imgMain.get(), nullptr);
        SCOPED_TRACE(item.imgMain->sprite);
        EXPECT_FALSE(item.imgMain->sprite.empty());
        const ScreenRect r = item.imgMain->GetComponent<RectTransform>()->GetScreenRect();
        const glm::vec3 mean = MeanColour(open, r.min, r.max);
        // A plain white plate has a mean near 1 in all three channels. A real picture, or the
        // plate behind it, brings at least one channel under 0.6.
        EXPECT_LT(std::min({mean.x, mean.y, mean.z}), 0.6f) << "drawn as a plain white square";
    }
    // The currency on the HUD and on the prices is one currency with one icon.
    ASSERT_FALSE(screen->costItemList.empty());
    ASSERT_NE(hud->perkRscItem.imgMain.get(), nullptr);
    EXPECT_EQ(hud->perkRscItem.imgMain->sprite, PerkDB::GetRscIcon());
    EXPECT_EQ(screen->costItemList[0].imgMain->sprite, PerkDB::GetRscIcon());
    const auto iconColour = [&open](const UIObject& item) {
        const ScreenRect r = item.imgMain->GetComponent<RectTransform>()->GetScreenRect();
        // A fifth is cut from every side, so only the middle of the icon is averaged and not its
        // border or what lies behind.
        const glm::vec2 inset = (r.max - r.min) * 0.2f;
        return MeanColour(open, r.min + inset, r.max - inset);
    };
    // The HUD lies under the screen's dimmed backdrop; the price does not.
    const glm::vec3 onHud = iconColour(hud->perkRscItem), onPrice = iconColour(screen->costItemList[0]);
    // Dividing a colour by the sum of its channels removes brightness and leaves hue: (0.4, 0.2,
    // 0.2) and its dimmed half (0.2, 0.1, 0.1) both become (0.5, 0.25, 0.25). The comparison needs
    // this because one icon is dimmed and the other is not.
    const float hudLevel = onHud.x + onHud.y + onHud.z, priceLevel = onPrice.x + onPrice.y + onPrice.z;
    // Guards the division below, and fails if the icon is drawn practically black.
    ASSERT_GT(hudLevel, 0.05f);
    EXPECT_TRUE(ColourNear(onHud / hudLevel, onPrice / priceLevel, 0.06f)) << "both icons have the same hue";

    // The second item: its perk needs nothing first, and it is not the one selected on opening.
    ASSERT_GE(screen->itemList.size(), 2u);
    // Items hold an index into the manager's list, so the perk is reached through linkedPerkIdx
    // and not by the item's own position.
    Perk* perk = PerkManager::GetPerkFromList(screen->itemList[1].linkedPerkIdx);
    ASSERT_NE(perk, nullptr);
    ASSERT_TRUE(perk->IsAvailable()) << perk->name;
    // Read while the perk is still unbought; both the balance and the HUD label are checked
    // against it afterwards.
    const int price = perk->GetPurchaseCost();
    ClickOn(screen->itemList[1]);
    EXPECT_EQ(screen->selectedIdx, 1);
    EXPECT_EQ(screen->lbPerkName->text, perk->name);
    ClickOn(screen->buttonPurchase);
    EXPECT_TRUE(perk->IsPurchased());
    EXPECT_EQ(PerkManager::GetPurchasedPerkCount(), 1);
    EXPECT_EQ(PerkManager::GetRsc(), 3 - price);
    EXPECT_EQ(screen->lbPerkCount->text, "Purchased Perk: 1");
    // A perk that has been bought cannot be bought again, so the purchase button goes away while
    // the perk stays selected.
    EXPECT_FALSE(screen->buttonPurchase.IsActive());
    EXPECT_EQ(hud->perkRscItem.lbMain->text, std::to_string(3 - price));

    ClickOn(screen->buttonClose);
    EXPECT_FALSE(UIPerkScreen::IsOn());
    EXPECT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(PlayThroughTest, ClickingABuiltTowerOpensItsPanelToUpgradeAndSellIt) {
    Load("Demo_Linear");
    const BuildNode node = NodeNearTheMiddle();
    ASSERT_NE(node.platform, nullptr);
    const int start = Rsc0();
    UnitTower* tower = BuildByClicks(node);
    ASSERT_NE(tower, nullptr);
    // A tower under construction cannot be used for the steps below, so the test waits until it
    // stands.
    ASSERT_TRUE(FramesUntil([tower] { return !tower->InConstruction(); }, 300, 0.1));
    ASSERT_LT(Rsc0(), start);
    UITowerSelect* panel = UITowerSelect::instance.get();
    ASSERT_NE(panel, nullptr);
    // The point is slightly above the node so that the press lands on the drawn tower. The same
    // point is used for both the upgrade and the sale.
    const glm::vec2 onTower = ScreenOf(node.world + glm::vec3(0, 0.3f, 0));

    // Upgrade: the first option, paid for, and the same tower (or its conversion) on the node.
    Click(onTower);
    ASSERT_TRUE(UITowerSelect::IsShowing()) << "a press on a tower opens its panel";
    EXPECT_EQ(panel->sTower.get(), tower);
    EXPECT_EQ(panel->lbTowerName->text, tower->unitName);
    EXPECT_FALSE(UIBuildButton::instance->IsShown()) << "not the build buttons";
    ASSERT_TRUE(tower->CanUpgrade());
    ASSERT_FALSE(panel->upgradeButtons.empty());
    const int upgradePrice = static_cast<int>(tower->GetUpgradeCost(0).at(0));
    ASSERT_GE(Rsc0(), upgradePrice);
    // Plain numbers are kept rather than read from the tower later, because the upgrade may
    // replace it with another object.
    const int beforeUpgrade = Rsc0(), level = tower->level, prefabID = tower->prefabID;
    Frames(15);
    Save(Draw(), "play-tower-panel.png");
    // The range ring is drawn all the way round the tower, over the cells it stands on.
    const RangeIndicator* ring = SelectControl::instance->rIndicator.get();
    ASSERT_NE(ring, nullptr);
    ASSERT_TRUE(ring->gameObject()->activeInHierarchy());
    {
        const TextureData image = Draw();
        const LineRenderer* line = ring->line.get();
        int seen = 0;
        // Each corner point of the ring is projected and its pixel read, so a part hidden by the
        // platform's cells shows up as missing points.
        const int points = line->positionCount();
        for (int k = 0; k < points; ++k) {
            const glm::vec2 at = ScreenOf(line->GetPosition(k));
            const glm::vec4 p = image.GetPixel(static_cast<int>(at.x), static_cast<int>(at.y));
            seen += p.z > p.x + 0.12f && p.z > p.y - 0.05f;  // the ring's light blue, not cell grey-blue
        }
        // Up to about a tenth of the points may be covered, for instance by the tower. With 64
        // points the bound is 64 * 9 / 10 = 57, so at least 58 must be seen.
        EXPECT_GT(seen, points * 9 / 10) << seen << " of " << points << " points of the ring are drawn";
    }
    // The buttons say what they do, and every label fits its button: each target mode in turn.
    const auto says = [](const UIButton& b, const std::string& what) {
        // The caption is searched among all texts of the button, since a button may carry a price
        // or other labels beside it.
        const std::vector<std::string> texts = TextsUnder(b.rootObj.get());
        return std::find(texts.begin(), texts.end(), what) != texts.end();
    };
    EXPECT_TRUE(says(panel->upgradeButtons[0], "Upgrade"));
    EXPECT_TRUE(says(panel->buttonSell, "Sell"));
    for (const UIButton* b : {&panel->upgradeButtons[0], &panel->buttonSell})
        for (const Transform* child : b->rootObj->transform()->children())
            if (const Text* text = child->gameObject()->GetComponent<Text>()) {
                EXPECT_TRUE(Fits(text));
            }
    ASSERT_TRUE(panel->buttonTargetMode.IsActive());
    // The label is checked before each press, so the mode set at opening is covered too and five
    // modes are looked at in turn.
    for (int mode = 0; mode < 5; ++mode) {
        EXPECT_TRUE(Fits(panel->buttonTargetMode.lbMain.get()));
        ClickOn(panel->buttonTargetMode);
    }
    EXPECT_TRUE(Fits(panel->lbTowerName.get()));
    EXPECT_TRUE(Fits(panel->lbTowerDesp.get()));
    ClickOn(panel->upgradeButtons[0]);
    EXPECT_FALSE(UITowerSelect::IsShowing());
    EXPECT_EQ(Rsc0(), beforeUpgrade - upgradePrice);
    ASSERT_TRUE(FramesUntil(
        [&node] {
            // The node is asked anew on every frame: an upgrade that converts the tower puts a
            // different object there, and the slot may be empty in between, hence the null check.
            UnitTower* t = node.platform->GetNode(node.nodeID)->occupiedTower.get();
            return t && !t->InConstruction();
        },
        300, 0.1));
    // The pointer from before the upgrade may refer to a tower that has been replaced, so it is
    // fetched again before any further use.
    tower = node.platform->GetNode(node.nodeID)->occupiedTower.get();
    ASSERT_EQ(TowerManager::GetActiveTowerList().size(), 1u);
    // An upgrade shows in one of two ways: the same tower at a higher level, or a tower made from
    // another prefab.
    EXPECT_TRUE(tower->level > level || tower->prefabID != prefabID) << "upgraded";

    // Sell: the panel shows the value, and it comes back once the tower is gone.
    Click(onTower);
    ASSERT_TRUE(UITowerSelect::IsShowing());
    // Copied before the sale, because the tower is gone by the time the payment is compared.
    const std::vector<float> value = tower->GetSellValue();
    ASSERT_FALSE(value.empty());
    // The button shows whole units, cut down in the same way as the amount that is added to the
    // balance below.
    EXPECT_EQ(panel->buttonSell.lbMain->text, std::to_string(static_cast<int>(value[0])));
    const int beforeSale = Rsc0();
    Frames(15);
    ClickOn(panel->buttonSell);
    EXPECT_FALSE(UITowerSelect::IsShowing());
    // The panel closes at once but the tower leaves the list later, so the balance and the node
    // are checked after the wait.
    ASSERT_TRUE(FramesUntil([] { return TowerManager::GetActiveTowerList().empty(); }, 300, 0.1))
        << "the tower goes once sold";
    EXPECT_EQ(Rsc0(), beforeSale + static_cast<int>(value[0]));
    EXPECT_EQ(node.platform->GetNode(node.nodeID)->occupiedTower.get(), nullptr) << "the node is free again";
}

TEST_F(PlayThroughTest, ThePauseScreenRestartsTheLevelOrGoesToTheMainMenu) {
    struct Case {
        const char* button;
        const char* scene;
    };
    for (const Case& c : {Case{"restart", "Demo_Linear"}, Case{"main menu", "Main"}}) {
        SCOPED_TRACE(c.button);
        RestartProgram();
        Load("Demo_Linear");
        // The level is started, sped up and then paused, so that leaving it has three separate
        // things to undo: the running game, triple speed and the stopped clock.
        ClickOn(UIHUDButton::instance->buttonSpawn);
        ClickOn(UIHUDButton::instance->buttonFF);
        ClickOn(UIHUDButton::instance->buttonPause);
        ASSERT_EQ(Time::timeScale(), 0.0f);
        Frames(20);
        UIPauseScreen* pause = UIPauseScreen::instance.get();
        // The name is turned into a std::string because comparing two character pointers would
        // compare addresses, not text.
        ClickOn(std::string(c.button) == "restart" ? pause->buttonRestart : pause->buttonMainMenu);
        // The scene change takes effect while frames run, so the active scene is read after a few
        // of them.
        Frames(3);
        EXPECT_EQ(SceneManager::GetActiveScene().name, c.scene);
        EXPECT_EQ(Time::timeScale(), 1.0f) << "the clock runs again";
        EXPECT_FALSE(GameControl::HasGameStarted()) << "nothing of the left level goes on";
        EXPECT_FALSE(UIPauseScreen::IsOn());
    }
}

TEST_F(PlayThroughTest, ALostLevelOffersARestartThatStartsItAfresh) {
    // One creep is enough: together with the single life set below, its arrival loses the level.
    LoadShortLevel("Demo_Linear", 1);
    GameControl::instance->life = 1;  // the one creep that gets through ends it
    ClickOn(UIHUDButton::instance->buttonSpawn);
    ClickOn(UIHUDButton::instance->buttonFF);
    // The same limit as for a won level: 400 frames of 0.1 s at triple speed, or 120 game seconds.
    ASSERT_TRUE(FramesUntil([] { return GameControl::IsGameOver(); }, 400, 0.1));
    EXPECT_FALSE(GameControl::HasPlayerWon());
    Frames(20);
    UIGameOverScreen* over = UIGameOverScreen::instance.get();
    ASSERT_NE(over, nullptr);
    EXPECT_EQ(over->lbGameOverMsg->text, "Game Over");
    EXPECT_FALSE(over->buttonContinue.IsActive());
    // This is the key that winning Demo_Linear sets to open the next level; here it must be absent
    // altogether.
    EXPECT_FALSE(Prefs::HasKey("lvl_Demo_LinearLoop")) << "a loss opens nothing";
    Save(Draw(), "play-game-over.png");

    ClickOn(over->buttonRestart);
    Frames(2);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Demo_Linear");
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FALSE(GameControl::IsGameOver());
    // The test had set life to 1 and cut the waves to one. Finding 20 and 10 shows that the
    // restart loads the level anew instead of going on with the changed objects.
    EXPECT_EQ(GameControl::GetLife(), 20) << "the level as shipped again";
    EXPECT_EQ(SpawnManager::GetTotalWaveCount(), 10);
}

TEST_F(PlayThroughTest, FromTheMainMenuThroughTheLevelSelectIntoALevel) {
    Load("Main");
    Click(CentreOf(World::Find("ButtonPlay")));
    ASSERT_TRUE(FramesUntil(
        [] { return SceneManager::GetActiveScene().name == "LevelSelect" && !SceneFader::IsFading(); }, 200))
        << "Play leads to the level select";
    Frames(30);
    Click(CentreOf(World::Find("Page1")));
    GameObject* popup = World::Find("PlayPopup");
    ASSERT_NE(popup, nullptr);
    Frames(10);
    GameObject* play = nullptr;
    for (Transform* child : popup->transform()->children())
        if (child->gameObject()->name == "Play") play = child->gameObject();
    ASSERT_NE(play, nullptr);
    Click(CentreOf(play));
    ASSERT_TRUE(FramesUntil(
        [] { return SceneManager::GetActiveScene().name == "Demo_Linear" && !SceneFader::IsFading(); }, 200))
        << "the level comes up behind the fade";
    Frames(2);

    // Nothing of the fade is left over the level: it is drawn, and it takes the player's clicks.
    const TextureData image = Draw();
    Save(image, "play-from-the-menu.png");
    const glm::vec3 middle =
        MeanColour(image, {kWidth * 0.3f, kHeight * 0.3f}, {kWidth * 0.7f, kHeight * 0.7f});
    EXPECT_GT(middle.y, 0.25f) << "the green map shows";
    ASSERT_NE(UIHUDButton::instance.get(), nullptr);
    ClickOn(UIHUDButton::instance->buttonSpawn);
    EXPECT_TRUE(GameControl::HasGameStarted());
}

// A perk that unlocks a tower, bought on the perk screen of a drag-and-drop level: the bar gets
// a button for it, in line with the others and on screen, and it builds that tower.
TEST_F(PlayThroughTest, ATowerUnlockedByAPerkGetsItsOwnBuildButton) {
    Load("Demo_BranchingPath");
    UIBuildButton* bar = UIBuildButton::instance.get();
    ASSERT_NE(bar, nullptr);
    UIPerkScreen* screen = UIPerkScreen::instance.get();
    ASSERT_NE(screen, nullptr);
    // The number of buttons before the purchase. It serves twice: one more is expected afterwards,
    // and before - 1 is the index of the old last button.
    const std::size_t before = bar->buildButtons.size();
    // The unlock and what it needs first, in the order the player has to buy them.
    std::vector<int> toBuy;
    int unlocked = -1;
    // Takes the first perk that adds a new tower instead of replacing one, has no level
    // requirement and has exactly one perk before it. This way two purchases are enough.
    for (const Perk& perk : PerkManager::GetPerkList())
        if (perk.type == _PerkType::NewTower && perk.replaceTowerPID < 0 && perk.minLevel <= 0 &&
            perk.prereq.size() == 1 && unlocked < 0) {
            toBuy = {perk.prereq[0], perk.prefabID};
            unlocked = perk.newTowerPID;
        }
    ASSERT_EQ(toBuy.size(), 2u) << "the game offers a tower unlock behind one other perk";
    int price = 0;
    // Adds up exactly what the two perks cost, so a wrong charge for the first would leave too
    // little for the second.
    for (int id : toBuy) price += PerkManager::GetPerk(id)->GetPurchaseCost();
    PerkManager::GainRsc(price);

    ClickOn(UIHUDButton::instance->buttonPerk);
    Frames(20);
    for (int id : toBuy) {
        // Looks for the item whose perk has this id. If there is none, the index stops at the size
        // of the list, which the assertion below catches.
        std::size_t item = 0;
        while (item < screen->itemList.size() &&
               PerkManager::GetPerkFromList(screen->itemList[item].linkedPerkIdx)->prefabID != id)
            ++item;
        ASSERT_LT(item, screen->itemList.size());
        ClickOn(screen->itemList[item]);
        ClickOn(screen->buttonPurchase);
        // Checked inside the loop because the second perk can be bought only after the first.
        ASSERT_TRUE(PerkManager::GetPerk(id)->IsPurchased()) << PerkManager::GetPerk(id)->name;
    }
    ClickOn(screen->buttonClose);
    Frames(20);  // the screen fades out

    ASSERT_EQ(bar->buildButtons.size(), before + 1);
    ASSERT_EQ(bar->buildableList.size(), before + 1);
    EXPECT_EQ(bar->buildableList.back()->prefabID, unlocked);
    const ScreenRect added = bar->buildButtons.back().rectT->GetScreenRect();
    // The button that was last before the purchase, now the left-hand neighbour of the new one.
    const ScreenRect last = bar->buildButtons[before - 1].rectT->GetScreenRect();
    EXPECT_GE(added.min.x, last.max.x - 0.5f) << "after the others, not on top of them";
    EXPECT_NEAR(added.min.y, last.min.y, 0.5f) << "in the same row";
    EXPECT_GE(added.min.x, 0.0f);
    EXPECT_LE(added.max.x, static_cast<float>(kWidth)) << "on screen";
    Save(Draw(), "play-unlocked-tower.png");

    const BuildNode node = NodeNearTheMiddle();
    ASSERT_NE(node.platform, nullptr);
    // Drags from the new button itself, so the tower's prefabID shows that the button is tied to
    // the unlocked tower and not just drawn.
    Drag(CentreOf(bar->buildButtons.back()), node.screen);
    ASSERT_EQ(TowerManager::GetActiveTowerList().size(), 1u);
    EXPECT_EQ(TowerManager::GetActiveTowerList()[0]->prefabID, unlocked);
}

// The menu keeps the perk screen open; a level opens it from the HUD.
TEST_F(PlayThroughTest, TheSelectionRingCirclesThePerkThePlayerPicked) {
    for (const char* scene : {"Main", "Demo_Linear"}) {
        SCOPED_TRACE(scene);
        RestartProgram();
        Load(scene);
        UIPerkScreen* screen = UIPerkScreen::instance.get();
        ASSERT_NE(screen, nullptr);
        // The menu has no HUD and its perk screen is open already, so there this step is skipped.
        if (UIHUDButton* hud = UIHUDButton::instance.get()) ClickOn(hud->buttonPerk);
        Frames(20);
        // A pressable item away from the first (which starts selected): one of the second row.
        int pick = -1;
        // The search starts at index 8, the beginning of the second row, and stops at the first
        // perk that is available.
        for (std::size_t i = 8; i < screen->itemList.size() && pick < 0; ++i) {
            Perk* perk = PerkManager::GetPerkFromList(screen->itemList[i].linkedPerkIdx);
            if (perk && perk->IsAvailable()) pick = static_cast<int>(i);
        }
        ASSERT_GE(pick, 0) << "no perk of the second row can be picked";
        const UIPerkItem& picked = screen->itemList[static_cast<std::size_t>(pick)];
        ClickOn(picked);
        ASSERT_EQ(screen->selectedIdx, pick);
        const glm::vec2 item = CentreOf(picked);
        // The ring is read after the click has run its frames, by which time it must have moved to
        // the picked item.
        const ScreenRect ring = screen->selectHighlightT->GetScreenRect();
        EXPECT_LT(glm::length((ring.min + ring.max) * 0.5f - item), 3.0f)
            << "the ring is centred on the item";
        const ScreenRect itemRect = picked.rectT->GetScreenRect();
        EXPECT_GT(ring.max.x - ring.min.x, itemRect.max.x - itemRect.min.x) << "and goes round it";

        // Its gold is drawn round the item, left and right of it.
        const TextureData image = Draw();
        // Counts gold pixels at about twenty evenly spaced points on a line. Gold here means
        // strong red, fairly strong green and little blue.
        const auto gold = [&image](glm::vec2 from, glm::vec2 to) {
            int count = 0;
            for (float t = 0; t <= 1.0f; t += 0.05f) {
                const glm::vec4 p = image.GetPixel(static_cast<int>(glm::mix(from, to, t).x),
                                                   static_cast<int>(glm::mix(from, to, t).y));
                count += p.x > 0.6f && p.y > 0.45f && p.z < 0.4f;
            }
            return count;
        };
        // The line runs at the item's middle height from the ring's outer edge to the item's edge.
        // This is the gap where the band must show, so gold inside the item itself does not count.
        EXPECT_GT(gold({ring.min.x, item.y}, {itemRect.min.x, item.y}), 0) << "left of the item";
        EXPECT_GT(gold({itemRect.max.x, item.y}, {ring.max.x, item.y}), 0) << "right of the item";
    }
}

TEST_F(PlayThroughTest, InTheMenuABuyThePlayerCannotAffordSaysSo) {
    Load("Main");
    ASSERT_EQ(PerkManager::GetRsc(), 0) << "a fresh save has no perk currency";
    UIPerkScreen* screen = UIPerkScreen::instance.get();
    ASSERT_NE(screen, nullptr);
    Frames(2);
    // The button stays active although the perk is too dear; the refusal comes from the press and
    // not from a hidden button.
    ASSERT_TRUE(screen->buttonPurchase.IsActive());
    const TextureData before = Draw();
    ClickOn(screen->buttonPurchase);
    EXPECT_EQ(PerkManager::GetPurchasedPerkCount(), 0);
    ASSERT_NE(UIMessage::instance.get(), nullptr) << "the menu has somewhere to say it";
    const auto& messages = UIMessage::instance->msgList;
    // An entry has to be active as well as carry the text, since an inactive one is not shown to
    // the player.
    const auto shown = std::find_if(messages.begin(), messages.end(), [](const auto& m) {
        return m.rootObj->activeSelf() && m.label->text == "Insufficient Resource";
    });
    ASSERT_NE(shown, messages.end());
    Frames(10);
    const TextureData after = Draw();
    Save(after, "play-menu-insufficient.png");
    // The rectangle of the very message found above limits the comparison to the place where it
    // should appear.
    const ScreenRect r = shown->rectT->GetScreenRect();
    EXPECT_GT(ChangedFraction(before, after, r.min, r.max), 0.02f) << "the message is drawn";
    // On the perk screen, clear of its items and of the picked perk's name.
    EXPECT_GT(r.min.y, screen->lbPerkName->GetComponent<RectTransform>()->GetScreenRect().max.y);
    // Together with the check above this puts the message in the gap between the two: its bottom
    // is above the top of the perk's name, and its top is below the lower edge of every item.
    for (const UIPerkItem& item : screen->itemList)
        EXPECT_LT(r.max.y, item.rectT->GetScreenRect().min.y) << item.rootObj->name;
}

// An ability that needs a target, aimed the way each level's interface asks for: dragged from
// its button onto the map, or tapped and then placed with a second tap.
TEST_F(PlayThroughTest, AnAimedAbilityFiresWhereThePlayerPutsItOnTheMap) {
    struct Case {
        const char* scene;
        UIControl::_TargetMode mode;
    };
    for (const Case& c : {Case{"Demo_Linear", UIControl::_TargetMode::DragNDrop},
                          Case{"Demo_Platform", UIControl::_TargetMode::SelectNDeploy}}) {
        SCOPED_TRACE(c.scene);
        RestartProgram();
        Load(c.scene);
        // The rest of the round depends on how this level aims abilities, so a changed level is
        // reported here and not as a missed shot.
        ASSERT_EQ(UIControl::instance->targetMode, c.mode);
        UIAbilityButton* bar = UIAbilityButton::instance.get();
        ASSERT_NE(bar, nullptr);
        const std::vector<Ability>& abilities = AbilityManager::GetAbilityList();
        int idx = -1;
        // Picks the first ability that needs a target. The same index is used for its button, so
        // the bar has to list the abilities in the manager's order.
        for (std::size_t i = 0; i < abilities.size() && idx < 0; ++i)
            if (abilities[i].requireTargetSelection) idx = static_cast<int>(i);
        ASSERT_GE(idx, 0) << "the level offers an ability to aim";
        ASSERT_LT(static_cast<std::size_t>(idx), bar->abilityButtons.size());
        std::vector<int> fired;
        // The handler writes to fired by reference, so fired is declared before the subscription
        // and outlives it.
        const Subscription heard(
            Vorn::onActivateAbilityE,
            Vorn::onActivateAbilityE.Subscribe([&](Ability* a) { fired.push_back(a->prefabID); }));
        const int energy = AbilityManager::GetRsc();
        const glm::vec2 button = CentreOf(bar->abilityButtons[static_cast<std::size_t>(idx)]);
        // Open ground a little south of the middle of the map.
        const glm::vec2 target = ScreenOf({0, 0, -4});
        // A target under the interface would make both ways of aiming end on a button instead of
        // the map.
        ASSERT_EQ(EventSystem::Raycast(target), nullptr) << "the target point is not under the interface";

        if (c.mode == UIControl::_TargetMode::DragNDrop) {
            // Holds for 20 frames over the target, so the release comes at frame 2 + 12 + 20 = 34,
            // after the aim has had time to catch up with the pointer.
            Drag(button, target, 12, 20);
        } else {
            Click(button);
            EXPECT_TRUE(fired.empty()) << "the tap on the button only picks the ability";
            // The pointer travels to the target before the second tap, as a player's would, so the
            // aim is already there when the press comes.
            MoveTo(target, 3);
            Click(target);
        }
        Frames(3);
        // Counting the events, and not just checking for one, catches an ability that fires on the
        // press and again on the release.
        ASSERT_EQ(fired.size(), 1u) << "fired once";
        EXPECT_EQ(fired[0], abilities[static_cast<std::size_t>(idx)].prefabID);
        EXPECT_EQ(AbilityManager::GetRsc(), energy - abilities[static_cast<std::size_t>(idx)].GetCost())
            << "paid for with ability energy";
        EXPECT_TRUE(AbilityManager::GetAbility(idx)->OnCooldown());
        EXPECT_FALSE(UIControl::InTargetSelectionMode()) << "nothing is left aimed";
        // The same press could also select a build node, so the test makes sure that aiming kept
        // it from the map.
        EXPECT_TRUE(TowerManager::GetActiveTowerList().empty()) << "the press on the map built nothing";
    }
}

TEST_F(PlayThroughTest, AWonLevelShowsTheGameOverScreenAndContinueLoadsTheNextLevel) {
    // Two creeps are enough to end the level, and no tower is needed for the win: the level's
    // lives outlast them.
    LoadShortLevel("Demo_Linear", 2);
    PlayShortLevelToTheEnd();
    UIGameOverScreen* over = UIGameOverScreen::instance.get();
    ASSERT_NE(over, nullptr);
    EXPECT_TRUE(over->IsShown());
    EXPECT_EQ(over->lbGameOverMsg->text, "Level Completed");
    EXPECT_TRUE(over->buttonContinue.IsActive());
    EXPECT_FALSE(over->buttonRestart.IsActive());
    // The win writes the key of the following level to the save; the level select reads its locks
    // from such keys.
    EXPECT_EQ(Prefs::GetString("lvl_Demo_LinearLoop"), "UnLocked");

    const TextureData shown = Draw();
    Save(shown, "play-level-completed.png");
    // The green continue button is drawn where it is laid out (its left end, clear of the label).
    const ScreenRect button = over->buttonContinue.rectT->GetScreenRect();
    // A patch from 3 to 20 pixels from the left edge and 4 pixels in from top and bottom, so
    // neither the border nor the text is averaged in.
    const glm::vec3 green =
        MeanColour(shown, {button.min.x + 3, button.min.y + 4}, {button.min.x + 20, button.max.y - 4});
    EXPECT_TRUE(green.y > green.x + 0.2f && green.y > green.z + 0.15f)
        << green.x << ", " << green.y << ", " << green.z;

    // Kept before the click, because the next scene must show the same amount both in the manager
    // and on its HUD.
    const int perkCurrency = PerkManager::GetRsc();
    ASSERT_GT(perkCurrency, 0) << "a won level pays perk currency";
    ClickOn(over->buttonContinue);
    Frames(2);
    // The expected level is looked up in the build list, so the test follows the list if its order
    // changes. The two assertions make sure the won level is in it and is not the last.
    const std::vector<std::string> levels = SceneManager::BuildList();
    const auto won = std::find(levels.begin(), levels.end(), "Demo_Linear");
    ASSERT_NE(won, levels.end());
    ASSERT_NE(won + 1, levels.end());
    EXPECT_EQ(SceneManager::GetActiveScene().name, *(won + 1));
    EXPECT_EQ(Time::timeScale(), 1.0f);
    ASSERT_NE(GameControl::instance.get(), nullptr);
    EXPECT_FALSE(GameControl::HasGameStarted()) << "a fresh level";
    EXPECT_EQ(PerkManager::GetRsc(), perkCurrency) << "perk currency carries into the next level";
    EXPECT_EQ(UIHUD::instance->perkRscItem.lbMain->text, std::to_string(perkCurrency));
}

// The game as a separate program: `td play SCENE` on a save folder, its last frame as a picture.
TextureData PlayInAnotherRun(const std::filesystem::path& saveFolder, const std::string& scene,
                             const std::string& shotName) {
    const std::filesystem::path td = std::filesystem::path(TD_BINARY_DIR) / "td";
    const std::filesystem::path shot = std::filesystem::path(TD_BINARY_DIR) / shotName;
    // Removes an older picture, so that a run which writes none cannot pass with the last one.
    std::filesystem::remove(shot);
    // The variable is set for this one command only and sends the child to the given save folder;
    // the environment of the test process stays as it is.
    const std::string command = "TD_DATA_HOME='" + saveFolder.string() + "' '" + td.string() + "' play " +
                                scene + " --screenshot '" + shot.string() + "' --frames 20 --width " +
                                std::to_string(PlayFixture::kWidth) + " --height " +
                                std::to_string(PlayFixture::kHeight) + " --seed 1 > /dev/null 2>&1";
    const int status = std::system(command.c_str());
    // Returns an empty picture after reporting the failure; the caller's size checks then stop the
    // test.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        ADD_FAILURE() << command << " gave " << status;
        return {};
    }
    return ReadPngOrFail(shot);
}

TEST_F(PlayThroughTest, AfterARestartTheLevelSelectOpensTheLevelAfterTheWonOne) {
    if (!std::filesystem::exists(std::filesystem::path(TD_BINARY_DIR) / "td"))
        GTEST_SKIP() << "td is not built";
    // The level select on a fresh save, after the frames the other runs below draw (so the
    // carousel stands where it stands there).
    Load("LevelSelect");
    // Load has run 2 frames already, so 18 more make 20, the same number that PlayInAnotherRun
    // asks of the program.
    Frames(18);
    const TextureData fresh = Draw();
    // Shows that the level is locked before the win; without this an unlocked page later would
    // prove nothing.
    ASSERT_TRUE(World::Find("Page2")->GetComponent<LevelCheck>()->IsLocked());

    // Plays in the same process and on the same save file, so the unlocking is written where the
    // child run will look for it.
    LoadShortLevel("Demo_Linear", 1);
    PlayShortLevelToTheEnd();
    ASSERT_TRUE(std::filesystem::exists(SaveFile())) << "the win is saved";
    const TextureData afterWin =
        PlayInAnotherRun(SaveFolder(), "LevelSelect", "play-level-select-after-win.png");
    // ChangedFraction reads both pictures at the same coordinates, so the sizes must agree before
    // any comparison.
    ASSERT_EQ(afterWin.width, kWidth);
    ASSERT_EQ(afterWin.height, kHeight);

    // Here too the program starts again and reads the save from its file.
    RestartProgram();
    Load("LevelSelect");
    // Again 2 + 18 frames, to bring the carousel to the same place as in the other two pictures.
    Frames(18);
    // Gives null both for a missing page and for a page without a lock check. That is why the
    // existence of Page1 is asserted by itself before null is expected for it.
    const auto check = [](const char* page) -> LevelCheck* {
        GameObject* object = World::Find(page);
        return object ? object->GetComponent<LevelCheck>() : nullptr;
    };
    ASSERT_NE(World::Find("Page1"), nullptr);
    EXPECT_EQ(check("Page1"), nullptr) << "the first level is always open";
    ASSERT_NE(check("Page2"), nullptr);
    EXPECT_FALSE(check("Page2")->IsLocked());
    EXPECT_FALSE(check("Page2")->LockedbackGroundGO->activeSelf());
    // One win opens one level: the pages after the second must still be locked, in their state and
    // in what they show.
    for (const char* page : {"Page3", "Page4"}) {
        ASSERT_NE(check(page), nullptr) << page;
        EXPECT_TRUE(check(page)->IsLocked()) << page;
        EXPECT_TRUE(check(page)->LockedbackGroundGO->activeSelf()) << page;
    }

    // The second level's card: locked on a fresh save, open after the win, and the restarted
    // program draws it as this one does.
    const TextureData here = Draw();
    Save(here, "play-level-select-restarted.png");
    const ScreenRect card = World::Find("Page2")->GetComponent<RectTransform>()->GetScreenRect();
    // A card with no area would make every ChangedFraction 0 and let the second comparison pass
    // without looking at anything.
    ASSERT_GT(card.max.x - card.min.x, 40.0f);
    ASSERT_LT(card.max.x, static_cast<float>(kWidth)) << "the second card is in view";
    EXPECT_GT(ChangedFraction(fresh, afterWin, card.min, card.max), 0.05f) << "the lock is gone";
    // The same save drawn by two separate processes may differ in at most 2 percent of the card's
    // pixels.
    EXPECT_LT(ChangedFraction(here, afterWin, card.min, card.max), 0.02f);
    const ScreenRect first = World::Find("Page1")->GetComponent<RectTransform>()->GetScreenRect();
    EXPECT_LT(ChangedFraction(fresh, afterWin, first.min, first.max), 0.02f) << "the first card is as it was";

    // The player's tap: the open level offers to play it (and no "locked" notice comes up).
    ASSERT_EQ(World::Find("PlayPopup"), nullptr);
    // The centre is taken from the page as it stands after the frames above, so the tap lands on
    // the second card.
    Click(CentreOf(World::Find("Page2")));
    GameObject* playPopup = World::Find("PlayPopup");
    ASSERT_NE(playPopup, nullptr);
    EXPECT_EQ(World::Find("LockedPopup"), nullptr);
    // The popup serves whichever page was tapped, so its heading is what shows that the second
    // level is on offer.
    const Transform* heading = nullptr;
    for (const Transform* child : playPopup->transform()->children())
        if (child->gameObject()->name == "Heading") heading = child;
    ASSERT_NE(heading, nullptr);
    EXPECT_EQ(heading->gameObject()->GetComponent<Text>()->text, "Level # 2");
}

}  // namespace
}  // namespace td::testing
