/*
 * Loads the shipped levels and checks the HUD they bring along: that its parts exist and show the
 * game's state, that each level sets its own control modes, that the pictures on the buttons are
 * right and that the upgrade buttons stay apart. Each test loads its own scene, runs at least one
 * frame and then reads the HUD through the static instance pointers. No input is played; where
 * something has to be visible, the test switches it on itself.
 */
#include "core/GameControl.h"
#include "core/Vorn.h"
#include "engine/render/IconPainter.h"
#include "engine/render/TextureLibrary.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "interface/InterfaceFixture.h"
#include "interface/RangeIndicator.h"
#include "interface/SelectControl.h"
#include "interface/UIBuildButton.h"
#include "interface/UIControl.h"
#include "interface/UIHUD.h"
#include "interface/UIHUDButton.h"
#include "interface/UIMessage.h"
#include "interface/UIOverlayHP.h"
#include "interface/UITowerSelect.h"
#include "units/Unit.h"
#include "units/UnitTower.h"

namespace td::testing_interface {
namespace {

using namespace engine;

class HudPrefabTest : public InterfaceTest {};

// The shipped HUD prefab, as the Sandbox level includes it.
TEST_F(HudPrefabTest, SandboxLoadsTheHudAndItsPartsAreWired) {
    ASSERT_TRUE(SceneManager::LoadScene("Sandbox")) << SceneManager::LastError();
    Frames(2);
    // A HUD part that reports trouble under one of these two prefixes fails the test, even if the
    // checks further down pass.
    for (const Log::Entry& e : Log::Entries()) {
        EXPECT_EQ(e.text.find("UI:"), std::string::npos) << e.text;
        EXPECT_EQ(e.text.find("INTERFACE:"), std::string::npos) << e.text;
    }
    // These stop the test on a null instance, because the lines that follow dereference most of
    // these pointers.
    ASSERT_NE(UIControl::instance.get(), nullptr);
    ASSERT_NE(UIHUD::instance.get(), nullptr);
    ASSERT_NE(UIHUDButton::instance.get(), nullptr);
    ASSERT_NE(UIBuildButton::instance.get(), nullptr);
    ASSERT_NE(UITowerSelect::instance.get(), nullptr);
    ASSERT_NE(UIMessage::instance.get(), nullptr);
    ASSERT_NE(UIOverlayHP::instance.get(), nullptr);
    ASSERT_NE(SelectControl::instance.get(), nullptr);
    EXPECT_NE(SelectControl::instance->rIndicator.get(), nullptr);

    UIHUD* hud = UIHUD::instance.get();
    // The current life is read from the game, so only the cap of 20 is fixed here.
    EXPECT_EQ(TextOf(hud->lifeItem.rootObj.get()), std::to_string(GameControl::GetLife()) + "/20");
    EXPECT_EQ(TextOf(hud->waveItem.rootObj.get()), "1/2");
    EXPECT_EQ(UIOverlayHP::instance->overlayItemList.size(), 30u);
    EXPECT_EQ(UIMessage::instance->msgList.size(), 5u);
    EXPECT_FALSE(UITowerSelect::instance->IsShown());

    // The first message lands in entry 0, and its label is checked without running a frame, so the
    // text must be set within the call.
    Vorn::PopupMessage("hello");
    EXPECT_EQ(UIMessage::instance->msgList[0].label->text, "hello");
}

// Between them the shipped levels play both build modes, the pie menu and both ability
// targeting modes; each level tunes the shared HUD's controller.
TEST_F(HudPrefabTest, EachLevelTunesTheSharedControllerToItsModes) {
    using BM = UIControl::_BuildMode;
    using TM = UIControl::_TargetMode;
    struct Case {
        const char* level;
        BM build;
        bool pie;
        TM target;
    };
    const Case cases[] = {
        {"Demo_Linear", BM::PointNBuild, false, TM::DragNDrop},
        {"Demo_LinearLoop", BM::PointNBuild, true, TM::SelectNDeploy},
        {"Demo_BranchingPath", BM::DragNDrop, false, TM::DragNDrop},
        {"Demo_Platform", BM::DragNDrop, false, TM::SelectNDeploy},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        ASSERT_TRUE(SceneManager::LoadScene(c.level)) << SceneManager::LastError();
        Frames(1);
        // A controller left over from the previous level, or a second one in this level, would
        // make it unclear which settings the instance pointer shows.
        ASSERT_EQ(World::FindObjectsOfType<UIControl>().size(), 1u);
        const UIControl* control = UIControl::instance.get();
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->buildMode, c.build);
        EXPECT_EQ(control->usePieMenuForBuild, c.pie);
        EXPECT_EQ(control->targetMode, c.target);
    }
}

// Towers carry no sprite of their own: every build button must show the tower's painted picture;
// resource symbols must not collide.
TEST_F(HudPrefabTest, BuildButtonsShowTheirTowerAndResourcesTellApart) {
    ASSERT_TRUE(SceneManager::LoadScene("Demo_Platform")) << SceneManager::LastError();
    Frames(2);
    const UIBuildButton* bar = UIBuildButton::instance.get();
    ASSERT_NE(bar, nullptr);
    ASSERT_FALSE(bar->buildableList.empty());
    // Buttons and towers are paired by index below, so the two lists must have the same length.
    ASSERT_EQ(bar->buildButtons.size(), bar->buildableList.size());
    for (std::size_t i = 0; i < bar->buildButtons.size(); ++i) {
        const UnitTower* tower = bar->buildableList[i].get();
        SCOPED_TRACE(tower->unitName);
        const Image* img = bar->buildButtons[i].imgMain.get();
        ASSERT_NE(img, nullptr);
        ASSERT_FALSE(img->sprite.empty());
        const TextureLibrary::Entry* entry = TextureLibrary::Find(img->sprite);
        ASSERT_NE(entry, nullptr);
        // The expected picture is painted afresh from the tower's object at the width of the
        // stored one, then compared pixel by pixel. A button showing another tower's picture fails
        // even if its sprite name looks right.
        EXPECT_EQ(entry->image.pixels,
                  IconPainter::Template(*tower->gameObject(), entry->image.width).pixels);
    }

    const auto& rsc = UIHUD::instance->rscItemList;
    ASSERT_EQ(rsc.size(), 2u);
    const TextureLibrary::Entry* gold = TextureLibrary::Find(rsc[0].imgMain->sprite);
    const TextureLibrary::Entry* crystal = TextureLibrary::Find(rsc[1].imgMain->sprite);
    ASSERT_TRUE(gold && crystal);
    // The pixels are compared and not the sprite names, since two names could still carry the same
    // picture.
    EXPECT_NE(gold->image.pixels, crystal->image.pixels) << "the two resources look different";
}

// A tower may offer up to three upgrades at once; the shipped panel must show them side by side,
// or the top copy takes every press.
TEST_F(HudPrefabTest, TheTowerPanelsUpgradeButtonsDoNotCoverEachOther) {
    ASSERT_TRUE(SceneManager::LoadScene("Demo_Linear")) << SceneManager::LastError();
    Frames(2);
    UITowerSelect* panel = UITowerSelect::instance.get();
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->upgradeButtons.size(), 3u);
    // No tower is selected, so the panel and all three buttons are switched on by hand. The frame
    // that follows gives the layout a chance to place them before their rectangles are read.
    panel->gameObject()->SetActive(true);
    for (UIButton& b : panel->upgradeButtons) b.SetActive(true);
    Frames(1);
    std::vector<ScreenRect> rects;
    for (const UIButton& b : panel->upgradeButtons) rects.push_back(b.rectT->GetScreenRect());
    for (std::size_t i = 0; i < rects.size(); i++)
        for (std::size_t j = i + 1; j < rects.size(); j++) {
            // Two rectangles are apart when one ends before the other begins on at least one axis.
            // Touching edges are allowed: x spans 0 to 40 and 40 to 80 pass on 40 <= 40. With
            // three buttons the pairs are 0-1, 0-2 and 1-2.
            const bool apart = rects[i].max.x <= rects[j].min.x || rects[j].max.x <= rects[i].min.x ||
                               rects[i].max.y <= rects[j].min.y || rects[j].max.y <= rects[i].min.y;
            EXPECT_TRUE(apart) << "upgrade buttons " << i << " and " << j << " overlap";
        }
    const ScreenRect whole = panel->GetComponent<RectTransform>()->GetScreenRect();
    for (const ScreenRect& r : rects) {
        // Only the left and right edges are held against the panel; the vertical extent is not
        // checked.
        EXPECT_GE(r.min.x, whole.min.x);
        EXPECT_LE(r.max.x, whole.max.x) << "the row stays inside the panel";
    }
}

}  // namespace
}  // namespace td::testing_interface
