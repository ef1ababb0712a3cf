/*
 * Covers building a tower from the build bar, from the first tap on a node to the finished tower,
 * in point-and-build, touch, pie menu and drag-and-drop form. The tests that use the bar load the
 * level first, then call BuildInterface with a build mode and, where needed, a callback that
 * adjusts UIControl. Input goes in as scripted pointer, touch or key events, and results are read
 * from the bar, the tower list and the resources held. Many checks depend on exact frame counts,
 * because presses made too early are ignored by design and drags are scripted frame by frame.
 */
#include <cmath>

#include "core/Vorn.h"
#include "interface/TowerInterfaceLevel.h"
#include "interface/UIDnDStatusOverlay.h"
#include "interface/UIOverlayConstruct.h"

namespace td::testing_interface {
namespace {

using namespace engine;

class BuildFlowTest : public TowerInterfaceTest {
  protected:
    // The tower manager's preview on show, if any.
    static UnitTower* ActiveSample() {
        // Hidden previews stay in the list, so being in it proves nothing; the active flag
        // decides. The level must be loaded, as the manager instance is used unchecked.
        for (const Ref<UnitTower>& sample : TowerManager::instance->sampleList)
            if (sample.get() && sample->gameObject()->activeSelf()) return sample.get();
        return nullptr;
    }
    // The index is not checked and must name an existing button. A button without a highlight
    // image counts as not highlighted.
    bool HighlightShown(int idx) const {
        const Ref<Image>& highlight = bar->buildButtons[static_cast<std::size_t>(idx)].imgHighlight;
        return highlight.get() && highlight->gameObject()->activeSelf();
    }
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
    // Nodes lie one unit apart in z with their centres on the half, so node 4 is at 4.5 and node 8
    // at 8.5.
    EXPECT_NEAR(marker->transform()->position().z, 4.5f, 1e-4f);
    Frames(15);  // the bar's fade-in

    // Read before the click, while the bar is still open and its build information still describes
    // this node.
    const int expectedPrefab = bar->sInfo->buildableList[0]->prefabID;
    ClickAt(ButtonScreen(0));
    std::vector<UnitTower*> towers = Towers();
    ASSERT_EQ(towers.size(), 1u);
    UnitTower* tower = towers[0];
    EXPECT_EQ(tower->prefabID, expectedPrefab);
    EXPECT_EQ(Held(), (std::vector<int>{90, 10}));
    EXPECT_FALSE(bar->IsShown());
    EXPECT_FALSE(marker->activeSelf());

    // Waits until the tower is finished, so the next click on the same node selects it instead of
    // opening the bar.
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
    // Moves the bar well away from its usual place; the distances below would be off if the
    // buttons were placed relative to it.
    bar->GetComponent<RectTransform>()->SetAnchoredPosition({300, 200});
    Image* backdrop = bar->gameObject()->AddComponent<Image>();
    ClickAt(NodeScreen(4));
    ASSERT_TRUE(bar->IsShown());
    EXPECT_FALSE(backdrop->enabled()) << "the row's backdrop has no row to frame";
    const std::size_t n = bar->sInfo->buildableList.size();
    ASSERT_GE(n, 3u);
    Frames(2);

    // The pie is centred one world unit above the node, not on the ground.
    const glm::vec2 centre(ScreenOf(bar->sInfo->GetPos() + glm::vec3(0, 1, 0)));
    // The radius grows with the number of buttons so that they do not crowd: 3 give 73.5 and 6
    // give 147.
    const float radius = static_cast<float>(n) * 0.35f * 70.0f;
    for (std::size_t i = 0; i < n; i++) {
        SCOPED_TRACE(i);
        const glm::vec2 at(bar->buildButtons[i].rectT->position());
        EXPECT_NEAR(glm::distance(at, centre), radius, 0.5f);
    }
    const glm::vec2 first = glm::vec2(bar->buildButtons[0].rectT->position()) - centre;
    // Swapping the arguments and negating y measures the angle from straight below, growing
    // counter-clockwise: a button straight below gives 0 and one directly to the right gives 90.
    EXPECT_NEAR(glm::degrees(std::atan2(first.x, -first.y)), 60.0f, 0.5f)
        << "the first button is half the 120-degree gap from straight below";
}

TEST_F(BuildFlowTest, AnUnaffordableTowerPopsUpInsufficientResourcesAndBuildsNothing) {
    LoadLevel();
    BuildInterface(UIControl::_BuildMode::PointNBuild);
    // Set after the level has loaded, so that loading cannot put the starting amounts back.
    RscManager::instance->rscList = {5, 0};
    ClickAt(NodeScreen(6));
    Frames(15);
    ClickAt(ButtonScreen(0));
    EXPECT_TRUE(Towers().empty());
    // A refused build must not take a part payment either.
    EXPECT_EQ(Held(), (std::vector<int>{5, 0}));
    ASSERT_FALSE(messages->msgList.empty());
    EXPECT_TRUE(messages->msgList[0].rootObj->activeSelf());
    EXPECT_EQ(messages->msgList[0].label->text, "Insufficient resources");
    EXPECT_TRUE(bar->IsShown()) << "the bar stays open for another choice";
}

TEST_F(BuildFlowTest, APressOnABuildButtonBeforeTheClockMovesIsIgnored) {
    const struct {
        const char* name;
        bool touch;
    } cases[] = {{"mouse", false}, {"touch", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        LoadLevel();
        BuildInterface(UIControl::_BuildMode::PointNBuild, [&](UIControl& ui) { ui.touchMode = c.touch; });
        auto press = [&](glm::vec2 at) { c.touch ? TapAt(at) : ClickAt(at); };
        // The clock stops before the bar opens, so the time of opening and the time of each press
        // are equal, however many frames pass in between.
        Time::SetTimeScale(0);
        press(NodeScreen(4));
        ASSERT_TRUE(bar->IsShown());
        Frames(15);
        // Two presses are needed for the touch case: a single tap would build nothing even if it
        // counted, while two on the same button would complete a build.
        press(ButtonScreen(0));
        press(ButtonScreen(0));
        EXPECT_TRUE(Towers().empty()) << "paused since the bar opened";
        EXPECT_EQ(bar->touchModeButtonIdx, -1) << "not even a first tap counts";
        EXPECT_EQ(ActiveSample(), nullptr);
        Time::SetTimeScale(1);
        // A single frame is enough, as the guard asks only that game time has moved since the bar
        // opened.
        Frames(1);
        press(ButtonScreen(0));
        if (c.touch) {
            EXPECT_TRUE(Towers().empty()) << "a first tap only previews";
            press(ButtonScreen(0));
        }
        EXPECT_EQ(Towers().size(), 1u) << "once the clock has moved the press counts";
    }
}

TEST_F(BuildFlowTest, APressInTheFrameTheBarOpensIsIgnoredWhileTheClockRuns) {
    LoadLevel();
    BuildInterface(UIControl::_BuildMode::PointNBuild);
    // The bar is opened by a direct call because a click would take frames to arrive, and this
    // test needs the press in the very same frame.
    UIBuildButton::Show(TowerManager::GetSelectInfo(glm::vec3(NodeScreen(4), 0.0f), -1, 1.0f));
    ASSERT_TRUE(bar->IsShown());
    GameObject* first = bar->buildButtons[0].rootObj.get();
    bar->OnBuildButton(first, -1);
    EXPECT_TRUE(Towers().empty());
    Frames(1);
    // Exactly the same call as before now builds, so it was the frame that made the difference and
    // not the arguments.
    bar->OnBuildButton(first, -1);
    EXPECT_EQ(Towers().size(), 1u);
}

TEST_F(BuildFlowTest, InTouchModeTheFirstTapPreviewsAndTheSecondOnTheSameButtonBuilds) {
    LoadLevel();
    BuildInterface(UIControl::_BuildMode::PointNBuild, [](UIControl& ui) { ui.touchMode = true; });
    TapAt(NodeScreen(4));
    ASSERT_TRUE(bar->IsShown());
    Frames(15);
    // Both prefab IDs are noted while the bar is open, for comparison with the previews and with
    // the finished tower later on.
    const int first = bar->sInfo->buildableList[0]->prefabID, second = bar->sInfo->buildableList[1]->prefabID;

    TapAt(ButtonScreen(0));
    EXPECT_TRUE(Towers().empty());
    EXPECT_TRUE(HighlightShown(0));
    ASSERT_NE(ActiveSample(), nullptr);
    EXPECT_EQ(ActiveSample()->prefabID, first);
    EXPECT_NEAR(ActiveSample()->transform()->position().z, 4.5f, 1e-4f) << "previewed on the chosen point";

    // Changing buttons starts the two-tap sequence again: this is the second tap overall but the
    // first on button 1, so it moves the highlight and the preview and builds nothing.
    TapAt(ButtonScreen(1));
    EXPECT_TRUE(Towers().empty()) << "another button moves the preview";
    EXPECT_FALSE(HighlightShown(0));
    EXPECT_TRUE(HighlightShown(1));
    ASSERT_NE(ActiveSample(), nullptr);
    EXPECT_EQ(ActiveSample()->prefabID, second);

    TapAt(ButtonScreen(1));
    const std::vector<UnitTower*> towers = Towers();
    ASSERT_EQ(towers.size(), 1u);
    EXPECT_EQ(towers[0]->prefabID, second);
    EXPECT_EQ(towers[0]->nodeID, 4);
    EXPECT_FALSE(HighlightShown(1));
    // The preview has to be gone once the real tower stands, or two towers would be drawn on the
    // same node.
    EXPECT_EQ(ActiveSample(), nullptr);
    EXPECT_FALSE(bar->IsShown());
    EXPECT_FALSE(marker->activeSelf());
}

TEST_F(BuildFlowTest, ATouchSelectionEndsWhenTheBarClosesOrOpensForAnotherPoint) {
    const struct {
        const char* name;
        glm::vec3 tap;  // world point
        bool barShown;
    } cases[] = {{"tap on bare ground", {8, 0, 10}, false},
                 {"tap on another build point", {2, 0, 9.5f}, true}};
    // The second case taps node 9, at z 9.5, which is free and therefore opens the bar again. Bare
    // ground closes it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        LoadLevel();
        BuildInterface(UIControl::_BuildMode::PointNBuild, [](UIControl& ui) { ui.touchMode = true; });
        TapAt(NodeScreen(4));
        Frames(15);
        TapAt(ButtonScreen(0));
        ASSERT_NE(ActiveSample(), nullptr);

        TapAt(glm::vec2(ScreenOf(c.tap)));
        EXPECT_EQ(bar->IsShown(), c.barShown);
        EXPECT_EQ(ActiveSample(), nullptr) << "no preview left on the old point";
        EXPECT_FALSE(HighlightShown(0));
        // With the bar closed there is no button left to tap, so the rest applies to the second
        // case alone.
        if (!c.barShown) continue;
        Frames(15);
        // Deliberately the same button as before. If the old selection had survived the move, this
        // would count as its second tap and build at once.
        TapAt(ButtonScreen(0));
        EXPECT_TRUE(Towers().empty()) << "the first tap at the new point only previews";
        ASSERT_NE(ActiveSample(), nullptr);
        EXPECT_NEAR(ActiveSample()->transform()->position().z, 9.5f, 1e-4f);
    }
}

TEST_F(BuildFlowTest, PieMenuPlacesTheButtonsAroundTheBuildPoint) {
    // Offsets from the point in pixels: one above, two to the sides slightly raised, four on a
    // circle of radius 4 x 0.35 x 70 = 98 at 60, 140, 220 and 300 degrees counter-clockwise from
    // straight below (80 degrees apart, 120 degrees free at the bottom).
    const float r = 98, s60 = r * std::sin(glm::radians(60.0f)), c60 = r * std::cos(glm::radians(60.0f));
    // An angle a from straight below gives the offset (r sin a, -r cos a). At 140 degrees that
    // equals (r sin 40, r cos 40), about (63, 75), and 220 degrees is its mirror image. At 60
    // degrees it is about (84.9, -49).
    const float s40 = r * std::sin(glm::radians(40.0f)), c40 = r * std::cos(glm::radians(40.0f));
    const std::vector<glm::vec2> one = {{0, 70}}, two = {{70, 10}, {-70, 10}},
                                 four = {{s60, -c60}, {s40, c40}, {-s40, c40}, {-s60, -c60}};
    // Each count of towers is tried on a screen of the reference width and on one twice as wide,
    // so an offset that ignores scaling fails in the second half.
    const struct {
        int towers;
        int screenWidth;
        std::vector<glm::vec2> offsets;
    } cases[] = {{1, 1366, one}, {2, 1366, two}, {4, 1366, four},
                 {1, 2732, one}, {2, 2732, two}, {4, 2732, four}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.towers) + " towers on a screen " + std::to_string(c.screenWidth) +
                     " pixels wide");
        TearDown();
        SetUp();
        // Keeps the proportions of 1366 x 768, so a width of 2732 gives a height of 1536. It comes
        // after SetUp and before the level and the interface are made, so both see the new size.
        Screen::SetResolution(c.screenWidth, c.screenWidth * 768 / 1366);
        LoadLevel();
        BuildInterface(UIControl::_BuildMode::PointNBuild,
                       [](UIControl& ui) { ui.usePieMenuForBuild = true; });
        // Bans the IDs from the wanted count up to 5 on this platform. For 2 towers that bans 2,
        // 3, 4 and 5 and leaves 0 and 1. It has to happen before the click, which is when the
        // buildable list is drawn up.
        for (int id = c.towers; id <= 5; id++) PlatformNamed("Side")->unavailablePrefabIDList.push_back(id);
        ClickAt(NodeScreen(4));
        ASSERT_TRUE(bar->IsShown());
        ASSERT_EQ(bar->sInfo->buildableList.size(), static_cast<std::size_t>(c.towers));
        EXPECT_FALSE(bar->buttonLayoutGroup->enabled()) << "the pie places the buttons itself";

        // Interface units per pixel: 1 at a width of 1366 and 0.5 at 2732. The 98-pixel radius is
        // therefore 49 units on the wide screen, which looks the same size in pixels.
        const float scale = 1366.0f / static_cast<float>(c.screenWidth);
        EXPECT_FLOAT_EQ(UI::GetScaleFactor(), scale);
        const glm::vec3 point = ScreenOf({2, 1, 4.5f});
        const glm::vec2 p = glm::vec2(point) * scale;
        // Runs over all the buttons, not just the used ones, so that a leftover button from the
        // full row is noticed.
        for (std::size_t i = 0; i < bar->buildButtons.size(); i++) {
            SCOPED_TRACE("button " + std::to_string(i));
            const UIButton& button = bar->buildButtons[i];
            const bool used = i < c.offsets.size();
            EXPECT_EQ(button.IsActive(), used);
            if (!used) continue;
            const glm::vec3 at = button.rectT->localPosition();
            EXPECT_NEAR(at.x, p.x + c.offsets[i].x * scale, 0.01f);
            EXPECT_NEAR(at.y, p.y + c.offsets[i].y * scale, 0.01f);
        }
    }
}

TEST_F(BuildFlowTest, DraggingATowerFromItsButtonOntoANodeBuildsIt) {
    LoadLevel();
    BuildInterface(UIControl::_BuildMode::DragNDrop);
    ASSERT_TRUE(bar->IsShown()) << "the drag-and-drop bar is always shown";
    const glm::vec2 from = ButtonScreen(0), to = NodeScreen(8);
    ScriptedInput script;
    script.At(0, InputEvent::PointerMove(from)).At(1, InputEvent::ButtonDown(0));
    // Ten equal steps: frame 2 is a tenth of the way and frame 11 is on the node. The release
    // waits until frame 13, so the drag has settled there.
    for (int f = 2; f <= 11; f++)
        script.At(f, InputEvent::PointerMove(from + (to - from) * ((f - 1) / 10.0f)));
    script.At(13, InputEvent::ButtonUp(0));
    Script(std::move(script));
    // Stops after script frame 3, when the drag has begun but is far from its end. The 14 frames
    // further down run past the release.
    Frames(4);
    EXPECT_TRUE(TowerManager::InDragNDropPhase());
    Frames(14);
    std::vector<UnitTower*> towers = Towers();
    ASSERT_EQ(towers.size(), 1u);
    EXPECT_NEAR(towers[0]->transform()->position().z, 8.5f, 1e-4f);
    EXPECT_NEAR(towers[0]->transform()->position().x, 2.0f, 1e-4f);
    // The same amounts remain as after building the first tower by point-and-build, so the drag
    // charges the price once.
    EXPECT_EQ(Held(), (std::vector<int>{90, 10}));
}

TEST_F(BuildFlowTest, TheDragStatusLabelWarnsOverAnInvalidPointAndLeavesAfterTheDrop) {
    // A wide screen, so "50 higher after scaling" differs from 50 pixels higher.
    Screen::SetResolution(2732, 1536);
    LoadLevel();
    BuildInterface(UIControl::_BuildMode::DragNDrop);
    GameObject* labelObj =
        MakeRect(Canvas::RootCanvasesInDrawOrder()[0]->gameObject(), "DnDLabel", {0, 0}, {200, 30});
    Text* label = labelObj->AddComponent<Text>();
    // The label follows the dragged tower near the pointer, so it must not catch the pointer
    // itself.
    label->raycastTarget = false;
    auto* status = World::CreateGameObject("DnDStatus")->AddComponent<UIDnDStatusOverlay>();
    status->dndLabel = label;
    Frames(2);
    EXPECT_FALSE(labelObj->activeSelf()) << "no drag, no label";

    const glm::vec2 from = ButtonScreen(0), ground = glm::vec2(ScreenOf({8, 0, 10})), node = NodeScreen(8);
    ScriptedInput script;
    // The path has two legs: frames 2 to 11 lead to bare ground, where the pointer rests until
    // frame 14, then frames 15 to 20 lead to the node. The release comes in frame 24.
    script.At(0, InputEvent::PointerMove(from)).At(1, InputEvent::ButtonDown(0));
    for (int f = 2; f <= 11; f++)
        script.At(f, InputEvent::PointerMove(from + (ground - from) * ((f - 1) / 10.0f)));
    for (int f = 15; f <= 20; f++)
        script.At(f, InputEvent::PointerMove(ground + (node - ground) * ((f - 14) / 6.0f)));
    script.At(24, InputEvent::ButtonUp(0));
    Script(std::move(script));

    // Ends on script frame 13, while the pointer rests on bare ground.
    Frames(14);
    UnitTower* dragged = TowerManager::GetDragNDropTower();
    ASSERT_NE(dragged, nullptr);
    EXPECT_TRUE(labelObj->activeSelf());
    EXPECT_EQ(label->text, "Invalid Pos");
    const glm::vec3 screen = ScreenOf(dragged->transform()->position());
    const glm::vec3 at = labelObj->GetComponent<RectTransform>()->localPosition();
    // The factor is 1366 / 2732 = 0.5. The 50 is added after scaling; added before it, the label
    // would sit only 25 units higher.
    EXPECT_NEAR(at.x, screen.x * 0.5f, 0.01f);
    EXPECT_NEAR(at.y, screen.y * 0.5f + 50, 0.01f) << "50 interface units above the tower";

    // Brings the script to frame 21, one frame after the node is reached and before the release,
    // so the tower is still being dragged.
    Frames(8);
    ASSERT_NE(TowerManager::GetDragNDropTower(), nullptr);
    EXPECT_TRUE(TowerManager::DnDHasValidPos());
    EXPECT_EQ(label->text, "") << "a valid point needs no warning";

    // Frames 22 to 24, the last of which holds the release.
    Frames(3);
    ASSERT_EQ(Towers().size(), 1u) << "dropped on the node";
    Seconds(0.3);  // past the drag phase's short tail
    EXPECT_FALSE(TowerManager::InDragNDropPhase());
    EXPECT_FALSE(labelObj->activeSelf());
}

TEST_F(BuildFlowTest, TheDragStatusLabelSwitchesItselfOffInPointAndBuild) {
    LoadLevel();
    BuildInterface(UIControl::_BuildMode::PointNBuild);
    auto* status = World::CreateGameObject("DnDStatus")->AddComponent<UIDnDStatusOverlay>();
    status->dndLabel = World::CreateGameObject("DnDLabel")->AddComponent<Text>();
    // The status object notices the build mode by itself once frames run; nothing here tells it to
    // stop.
    Frames(2);
    EXPECT_FALSE(status->enabled());
}

TEST_F(BuildFlowTest, NumberKeysPressTheBuildButtons) {
    LoadLevel();
    BuildInterface(UIControl::_BuildMode::PointNBuild);
    ClickAt(NodeScreen(2));
    Frames(15);
    ScriptedInput keys;
    // Key 1 stands for the first button, and it goes through the same waiting time as a click,
    // hence the frames run above.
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
    // The template is handed over before the first frame, since the overlay makes its items from
    // it when it starts.
    overlay->rootOverlayItem = templ;
    Frames(1);
    ASSERT_EQ(overlay->overlayItemList.size(), 2u);

    UnitTower* gun = Build(0, "Side", 3);  // one second to build
    ASSERT_NE(gun, nullptr);
    Frames(3);  // the tower starts building in its first frames
    // A reference into the list, read again after more frames. It holds only as long as the list
    // does not grow, and one tower fits within the two items already there.
    const UIConstructOverlayItem& item = overlay->overlayItemList[0];
    ASSERT_EQ(item.tower.get(), gun);
    EXPECT_TRUE(item.thisObj->activeSelf());
    Seconds(0.5);
    EXPECT_NEAR(item.slider->value(), gun->GetConstructionStatus(), 1e-5f);
    // Half a second into a one-second build puts the bar near the middle. The wide limits allow
    // for the frames already spent before the wait.
    EXPECT_GT(item.slider->value(), 0.3f);
    EXPECT_LT(item.slider->value(), 0.7f);
    const glm::vec3 screen = ScreenOf(gun->transform()->position());
    // Here the offset is subtracted before scaling, so it is in screen pixels, unlike the drag
    // label's 50 interface units.
    EXPECT_NEAR(item.rectT->localPosition().y, (screen.y - 20) * UI::GetScaleFactor(), 1e-3f)
        << "20 pixels below";
    Seconds(1);
    EXPECT_FALSE(gun->InConstruction());
    // The finished item stays in the list but lets go of its tower and hides.
    EXPECT_EQ(item.tower.get(), nullptr);
    EXPECT_FALSE(item.thisObj->activeSelf());
}

}  // namespace
}  // namespace td::testing_interface
