#include "core/Vorn.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "interface/InterfaceFixture.h"
#include "interface/RangeIndicator.h"
#include "interface/SelectControl.h"
#include "interface/UI.h"
#include "interface/UIBuildButton.h"
#include "interface/UIControl.h"
#include "interface/UIMessage.h"
#include "interface/UIOverlayConstruct.h"
#include "interface/UITowerSelect.h"
#include "units/TowerScene.h"

namespace td::testing_interface {
namespace {

using namespace engine;

// The tower test level (tests/data/towers) with the in-level interface built in code: Side's node
// r lies at (2, 0, r + 0.5); resources start at [100, 10]; the Gun (first buildable) costs 10.
class BuildFlowTest : public test::TowerSceneTest, public UiParts {
  protected:
    using UiParts::Frames;
    using UiParts::Seconds;

    void SetUp() override {
        test::TowerSceneTest::SetUp();
        Input::Reset();
        Screen::SetResolution(1366, 768);
    }
    void TearDown() override {
        test::TowerSceneTest::TearDown();
        Input::Reset();
        Screen::SetResolution(1366, 768);
    }

    void BuildInterface(UIControl::_BuildMode mode) {
        control = World::CreateGameObject("UIControl")->AddComponent<UIControl>();
        control->buildMode = mode;
        ring = World::CreateGameObject("RangeIndicator")->AddComponent<RangeIndicator>();
        marker = World::CreateGameObject("NodeMarker");
        select = World::CreateGameObject("SelectControl")->AddComponent<SelectControl>();
        select->rIndicator = ring;
        select->nIndicator = marker;

        GameObject* canvas = MakeCanvas();
        GameObject* barObj = MakeRect(canvas, "BuildBar", {0, 0}, {1366, 60});
        auto* layout = barObj->AddComponent<HorizontalLayoutGroup>();
        layout->spacing = 10;
        layout->childControlWidth = layout->childControlHeight = false;
        layout->childForceExpandWidth = layout->childForceExpandHeight = false;
        GameObject* first = MakeButton(barObj, "Button0", {0, 0}, {80, 50});
        MakeRect(first, "Highlight")->AddComponent<Image>();
        bar = barObj->AddComponent<UIBuildButton>();
        bar->buttonLayoutGroup = layout;
        bar->buildButtons = {UIButton(first)};

        GameObject* panelObj = MakeRect(canvas, "TowerPanel", {1000, 300}, {300, 300});
        panel = panelObj->AddComponent<UITowerSelect>();
        panel->lbTowerName = MakeRect(panelObj, "Name")->AddComponent<Text>();
        GameObject* messagesObj = MakeRect(canvas, "Messages", {400, 600}, {400, 100});
        GameObject* message = MakeRect(messagesObj, "TextMessage", {0, 0}, {400, 30});
        message->AddComponent<Text>();
        messages = messagesObj->AddComponent<UIMessage>();
        messages->messageObj = message;
        Frames(2);
    }

    static glm::vec2 NodeScreen(int node) { return glm::vec2(ScreenOf({2, 0, node + 0.5f})); }
    glm::vec2 ButtonScreen(int idx) const {
        const ScreenRect r = bar->buildButtons[static_cast<std::size_t>(idx)].rectT->GetScreenRect();
        return (r.min + r.max) * 0.5f;
    }
    // A click (down, up) starting on the next frame, then a few frames to let it act.
    static void ClickAt(glm::vec2 at, int settle = 4) {
        ScriptedInput script;
        script.At(0, InputEvent::PointerMove(at)).Click(1, at);
        Script(std::move(script));
        Frames(settle);
    }

    UIControl* control = nullptr;
    RangeIndicator* ring = nullptr;
    GameObject* marker = nullptr;
    SelectControl* select = nullptr;
    UIBuildButton* bar = nullptr;
    UITowerSelect* panel = nullptr;
    UIMessage* messages = nullptr;
};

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

// The bar sits anywhere on the screen; the pie still fans out round the build point.
TEST_F(BuildFlowTest, ThePieMenuCirclesTheBuildPointWhereverTheBarIsAnchored) {
    LoadLevel();
    BuildInterface(UIControl::_BuildMode::PointNBuild);
    control->usePieMenuForBuild = true;
    bar->GetComponent<RectTransform>()->SetAnchoredPosition({300, 200});
    ClickAt(NodeScreen(4));
    ASSERT_TRUE(bar->IsShown());
    const std::size_t n = bar->sInfo->buildableList.size();
    ASSERT_GE(n, 3u);
    Frames(2);

    const glm::vec2 centre(ScreenOf(bar->sInfo->GetPos() + glm::vec3(0, 1, 0)));
    const float radius = static_cast<float>(n) * 0.35f * 70.0f;
    for (std::size_t i = 0; i < n; i++) {
        SCOPED_TRACE(i);
        const glm::vec2 at(bar->buildButtons[i].rectT->position());
        EXPECT_NEAR(glm::distance(at, centre), radius, 0.5f);
    }
    const glm::vec2 first = glm::vec2(bar->buildButtons[0].rectT->position()) - centre;
    EXPECT_NEAR(glm::degrees(std::atan2(first.x, -first.y)), 60.0f, 0.5f)
        << "the first button is half the 120-degree gap from straight below";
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
