#include <cmath>

#include "core/Vorn.h"
#include "interface/TowerInterfaceLevel.h"
#include "interface/UIOverlayConstruct.h"

namespace td::testing_interface {
namespace {

using namespace engine;

class BuildFlowTest : public TowerInterfaceTest {};

TEST_F(BuildFlowTest, TappingANodeThenABuildButtonBuildsThereAndATapOnTheTowerOpensItsPanel) {
    LoadLevel();
    BuildInterface(UIControl::_BuildMode::PointNBuild);
    ASSERT_GE(bar->buildButtons.size(), 6u) << "one button per buildable tower";
    EXPECT_EQ(bar->buildButtons[1].rootObj->name, "Button1");
    EXPECT_FALSE(bar->IsShown()) << "point-and-build waits for a build point";

    ClickAt(NodeScreen(4));
    ASSERT_TRUE(bar->IsShown());
    ASSERT_NE(bar->sInfo, nullptr);
    EXPECT_EQ(bar->sInfo->nodeID, 4);
    EXPECT_TRUE(marker->activeSelf());
    EXPECT_NEAR(marker->transform()->position().z, 4.5f, 1e-4f);
    Frames(15);  // the bar's fade-in

    const int expectedPrefab = bar->sInfo->buildableList[0]->prefabID;
    ClickAt(ButtonScreen(0));
    std::vector<UnitTower*> towers = Towers();
    ASSERT_EQ(towers.size(), 1u);
    UnitTower* tower = towers[0];
    EXPECT_EQ(tower->prefabID, expectedPrefab);
    EXPECT_EQ(Held(), (std::vector<int>{90, 10}));
    EXPECT_FALSE(bar->IsShown());
    EXPECT_FALSE(marker->activeSelf());

    Seconds(2);  // construction
    ClickAt(NodeScreen(4));
    EXPECT_EQ(SelectControl::GetSelectedUnit(), tower);
    EXPECT_TRUE(UITowerSelect::IsShowing());
    EXPECT_EQ(panel->lbTowerName->text, tower->unitName);
    EXPECT_TRUE(ring->gameObject()->activeSelf()) << "a turret shows its range";
    EXPECT_FALSE(bar->IsShown());

    ClickAt(glm::vec2(ScreenOf({8, 0, 10})));  // bare ground
    EXPECT_EQ(SelectControl::GetSelectedUnit(), nullptr);
    EXPECT_FALSE(UITowerSelect::IsShowing());
    EXPECT_FALSE(ring->gameObject()->activeSelf());
}

TEST_F(BuildFlowTest, AnUnaffordableTowerPopsUpInsufficientResourcesAndBuildsNothing) {
    LoadLevel();
    BuildInterface(UIControl::_BuildMode::PointNBuild);
    RscManager::GetResourceList() = {5, 0};
    ClickAt(NodeScreen(6));
    Frames(15);
    ClickAt(ButtonScreen(0));
    EXPECT_TRUE(Towers().empty());
    EXPECT_EQ(Held(), (std::vector<int>{5, 0}));
    ASSERT_FALSE(messages->msgList.empty());
    EXPECT_TRUE(messages->msgList[0].rootObj->activeSelf());
    EXPECT_EQ(messages->msgList[0].label->text, "Insufficient resources");
    EXPECT_TRUE(bar->IsShown()) << "the bar stays open for another choice";
}

TEST_F(BuildFlowTest, APressOnABuildButtonBeforeTheClockMovesIsIgnored) {
    LoadLevel();
    BuildInterface(UIControl::_BuildMode::PointNBuild);
    Time::SetTimeScale(0);
    ClickAt(NodeScreen(4));
    ASSERT_TRUE(bar->IsShown());
    Frames(15);
    ClickAt(ButtonScreen(0));
    EXPECT_TRUE(Towers().empty()) << "paused since the bar opened";
    Time::SetTimeScale(1);
    Frames(1);
    ClickAt(ButtonScreen(0));
    EXPECT_EQ(Towers().size(), 1u) << "once the clock has moved the press counts";
}

TEST_F(BuildFlowTest, DraggingATowerFromItsButtonOntoANodeBuildsIt) {
    LoadLevel();
    BuildInterface(UIControl::_BuildMode::DragNDrop);
    ASSERT_TRUE(bar->IsShown()) << "the drag-and-drop bar is always shown";
    const glm::vec2 from = ButtonScreen(0), to = NodeScreen(8);
    ScriptedInput script;
    script.At(0, InputEvent::PointerMove(from)).At(1, InputEvent::ButtonDown(0));
    for (int f = 2; f <= 11; f++)
        script.At(f, InputEvent::PointerMove(from + (to - from) * ((f - 1) / 10.0f)));
    script.At(13, InputEvent::ButtonUp(0));
    Script(std::move(script));
    Frames(4);
    EXPECT_TRUE(TowerManager::InDragNDropPhase());
    Frames(14);
    std::vector<UnitTower*> towers = Towers();
    ASSERT_EQ(towers.size(), 1u);
    EXPECT_NEAR(towers[0]->transform()->position().z, 8.5f, 1e-4f);
    EXPECT_NEAR(towers[0]->transform()->position().x, 2.0f, 1e-4f);
    EXPECT_EQ(Held(), (std::vector<int>{90, 10}));
}

TEST_F(BuildFlowTest, NumberKeysPressTheBuildButtons) {
    LoadLevel();
    BuildInterface(UIControl::_BuildMode::PointNBuild);
    ClickAt(NodeScreen(2));
    Frames(15);
    ScriptedInput keys;
    keys.KeyPress(1, KeyCode::Alpha1);
    Script(std::move(keys));
    Frames(3);
    ASSERT_EQ(Towers().size(), 1u);
    EXPECT_NEAR(Towers()[0]->transform()->position().z, 2.5f, 1e-4f);
}

TEST_F(BuildFlowTest, AConstructionBarFollowsTheBuildAndLeavesWhenItIsDone) {
    LoadLevel();
    GameObject* canvas = MakeCanvas();
    GameObject* root = MakeRect(canvas, "OverlayConstruct", {0, 0}, {1366, 768});
    GameObject* templ = MakeRect(root, "ConstructItem", {0, 0}, {50, 6});
    templ->AddComponent<Slider>();
    auto* overlay = root->AddComponent<UIOverlayConstruct>();
    overlay->rootOverlayItem = templ;
    Frames(1);
    ASSERT_EQ(overlay->overlayItemList.size(), 2u);

    UnitTower* gun = Build(0, "Side", 3);  // one second to build
    ASSERT_NE(gun, nullptr);
    Frames(3);  // the tower starts building in its first frames
    const UIConstructOverlayItem& item = overlay->overlayItemList[0];
    ASSERT_EQ(item.tower.get(), gun);
    EXPECT_TRUE(item.thisObj->activeSelf());
    Seconds(0.5);
    EXPECT_NEAR(item.slider->value(), gun->GetConstructionStatus(), 1e-5f);
    EXPECT_GT(item.slider->value(), 0.3f);
    EXPECT_LT(item.slider->value(), 0.7f);
    const glm::vec3 screen = ScreenOf(gun->transform()->position());
    EXPECT_NEAR(item.rectT->localPosition().y, (screen.y - 20) * UI::GetScaleFactor(), 1e-3f)
        << "20 pixels below";
    Seconds(1);
    EXPECT_FALSE(gun->InConstruction());
    EXPECT_EQ(item.tower.get(), nullptr);
    EXPECT_FALSE(item.thisObj->activeSelf());
}

}  // namespace
}  // namespace td::testing_interface
