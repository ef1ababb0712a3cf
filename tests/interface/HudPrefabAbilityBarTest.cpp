/*
 * Loads the demo levels and compares the HUD they share with the managers of each level. The first
 * test walks the ability bar, the tooltip and the energy display. The second moves the one tooltip
 * from button to button and measures its rectangle on the screen. Both fetch the interface objects
 * through their static instance pointers again after each LoadScene, since the objects belong to
 * the level just loaded, and run a few frames before reading them.
 */
#include "abilities/AbilityManager.h"
#include "economy/RscManager.h"
#include "economy/TowerManager.h"
#include "engine/scene/SceneManager.h"
#include "interface/InterfaceFixture.h"
#include "interface/UI.h"
#include "interface/UIAbilityButton.h"
#include "interface/UIBuildButton.h"
#include "interface/UIHUD.h"
#include "interface/UITooltip.h"
#include "interface/UITowerSelect.h"
#include "units/UnitTower.h"

namespace td::testing_interface {
namespace {

using namespace engine;

class HudPrefabAbilityBarTest : public InterfaceTest {
  protected:
    static ScreenRect RectOf(GameObject* obj) { return obj->GetComponent<RectTransform>()->GetScreenRect(); }
    // The comparisons are strict, so rectangles that only touch do not overlap: spans 0 to 10 and
    // 10 to 20 fail on 10 < 10.
    static bool Overlap(const ScreenRect& a, const ScreenRect& b) {
        return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
    }
};

// Every level copies the shared HUD: its ability bar, tooltip and energy read the level's managers.
TEST_F(HudPrefabAbilityBarTest, EachLevelShowsItsAbilitiesEnergyAndAHiddenTooltip) {
    for (const char* level : {"Demo_Linear", "Demo_LinearLoop", "Demo_BranchingPath", "Demo_Platform"}) {
        SCOPED_TRACE(level);
        // Drops what the previous level logged, so a message found below belongs to the level
        // being loaded.
        Log::Clear();
        ASSERT_TRUE(SceneManager::LoadScene(level)) << SceneManager::LastError();
        Frames(3);
        for (const Log::Entry& e : Log::Entries()) {
            EXPECT_EQ(e.text.find("UI:"), std::string::npos) << e.text;
            EXPECT_EQ(e.text.find("INTERFACE:"), std::string::npos) << e.text;
        }

        UIAbilityButton* bar = UIAbilityButton::instance.get();
        ASSERT_NE(bar, nullptr);
        const std::size_t abilities = AbilityManager::GetAbilityList().size();
        ASSERT_GT(abilities, 0u);
        // The loop below uses one index for the ability, its button and its cooldown slider, so a
        // wrong count has to stop the test here.
        ASSERT_EQ(bar->abilityButtons.size(), abilities);
        for (std::size_t i = 0; i < abilities; i++) {
            SCOPED_TRACE(i);
            const UIButton& button = bar->abilityButtons[i];
            EXPECT_TRUE(button.IsActive());
            ASSERT_NE(button.imgMain.get(), nullptr);
            EXPECT_EQ(button.imgMain->sprite, AbilityManager::GetAbility(static_cast<int>(i))->icon);
            EXPECT_NE(button.imgHighlight.get(), nullptr);
            EXPECT_NE(button.imgAlt.get(), nullptr);
            ASSERT_NE(bar->cooldownSlider[i].get(), nullptr);
            EXPECT_FLOAT_EQ(bar->cooldownSlider[i]->value(), 1.0f) << "ready at the start";
            // Each button is compared with the one before it in the list, which is enough for a
            // bar laid out in a row.
            if (i > 0) {
                EXPECT_FALSE(
                    Overlap(RectOf(button.rootObj.get()), RectOf(bar->abilityButtons[i - 1].rootObj.get())));
            }
        }
        // No ability has been selected since the level loaded, so there is nothing to clear.
        EXPECT_FALSE(bar->buttonClearSelect.IsActive());

        UITooltip* tooltip = UITooltip::instance.get();
        ASSERT_NE(tooltip, nullptr);
        // The tooltip keeps one cost item for each resource the level defines.
        EXPECT_EQ(static_cast<int>(tooltip->rscItemList.size()), RscManager::GetResourceCount());
        EXPECT_FALSE(UITooltip::IsShowing());
        UITooltip::Show(&AbilityManager::GetAbilityList()[0], glm::vec3(1300, 200, 0), 3, glm::vec3(0.0f));
        Frames(1);
        // Measured only after a frame has passed since Show, so the layout can take in the new
        // content.
        EXPECT_GE(tooltip->rectT->rect().height(), 120.0f);
        UITooltip::Hide();

        UIHUD* hud = UIHUD::instance.get();
        ASSERT_NE(hud, nullptr);
        ASSERT_NE(hud->lbAbilityRsc.get(), nullptr);
        EXPECT_EQ(hud->lbAbilityRsc->text, std::to_string(AbilityManager::GetRsc()) + "/" +
                                               std::to_string(AbilityManager::GetRscCap()));
        EXPECT_TRUE(hud->sliderAbilityRsc->gameObject()->activeSelf());
        // Guards the index 1 used just below.
        ASSERT_GE(hud->rscItemList.size(), 2u);
        EXPECT_FALSE(
            Overlap(RectOf(hud->rscItemList[0].rootObj.get()), RectOf(hud->rscItemList[1].rootObj.get())))
            << "the copied resource item sits beside the first";
    }
}

// The tooltip opens beside the button that asks for it and must stay whole on the screen.
TEST_F(HudPrefabAbilityBarTest, TooltipsOfTheHudButtonsStayOnTheScreen) {
    for (const char* level : {"Demo_Linear", "Demo_BranchingPath"}) {
        SCOPED_TRACE(level);
        ASSERT_TRUE(SceneManager::LoadScene(level)) << SceneManager::LastError();
        Frames(3);
        const UITooltip* tooltip = UITooltip::instance.get();
        ASSERT_NE(tooltip, nullptr);
        const UnitTower* tower = TowerManager::GetBuildableList().at(0).get();
        ASSERT_NE(tower, nullptr);
        const glm::vec3 up(0, 0.25f, 0);
        // Runs a frame first, so the rectangle read is the one for the latest Show call. Half a
        // pixel of slack on each side absorbs rounding: on the 1366 wide screen a right edge of
        // 1366.5 still passes.
        auto expectOnScreen = [&](const std::string& what) {
            Frames(1);
            const ScreenRect r = tooltip->rectT->GetScreenRect();
            EXPECT_GE(r.min.x, -0.5f) << what;
            EXPECT_GE(r.min.y, -0.5f) << what;
            EXPECT_LE(r.max.x, Screen::width() + 0.5f) << what;
            EXPECT_LE(r.max.y, Screen::height() + 0.5f) << what;
        };

        UITowerSelect* panel = UITowerSelect::instance.get();
        ASSERT_NE(panel, nullptr);
        // The tower is the entry from the buildable list, so nothing has to be built or selected
        // to ask for the sell and upgrade tooltips.
        UITooltip::ShowSell(tower, UI::GetCorner(panel->buttonSell.rectT.get(), 2), 0, up);
        expectOnScreen("sell");
        UITooltip::ShowUpgrade(tower, 0, UI::GetCorner(panel->upgradeButtons[0].rectT.get(), 2), 0, up);
        expectOnScreen("upgrade");
        for (const UIButton& button : UIAbilityButton::instance->abilityButtons) {
            // The first ability is shown at every button, because what varies in this loop is the
            // place and not the content.
            UITooltip::Show(&AbilityManager::GetAbilityList()[0], UI::GetCorner(button.rectT.get(), 2), 3,
                            up);
            expectOnScreen(button.rootObj->name + " of the ability bar");
        }
        for (const UIButton& button : UIBuildButton::instance->buildButtons) {
            UITooltip::Show(tower, UI::GetCorner(button.rectT.get(), 1), 0, up);
            expectOnScreen(button.rootObj->name + " of the build bar");
        }
        // With no position given the tooltip goes to its default place, which has to fit on the
        // screen too.
        UITooltip::Show(tower);
        expectOnScreen("default place");
    }
}

}  // namespace
}  // namespace td::testing_interface
