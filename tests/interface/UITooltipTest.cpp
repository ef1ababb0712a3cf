/*
 * Drives the tooltip's static show and hide calls against a tooltip assembled in code, then reads
 * the outcome from its labels, price items, canvas group and rectangle. BuildTooltip has to run
 * first in a test: it loads the level and sets `canvas` and `tooltip`, which the tests and the two
 * reading helpers use without a null check. Most tests call UITooltip directly and pump frames
 * where layout or the per-frame height matters. The last one reaches the same calls through a
 * scripted pointer that hovers over the build bar and the tower panel.
 */
#include <functional>

#include "economy/RscManager.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "interface/InterfaceFixture.h"
#include "interface/UI.h"
#include "interface/UIBuildButton.h"
#include "interface/UIControl.h"
#include "interface/UITooltip.h"
#include "interface/UITowerSelect.h"
#include "units/TowerScene.h"

namespace td::testing_interface {
namespace {

using namespace engine;

// The tower test level (tests/data/towers) with a tooltip built in code. Gun (0): build price
// [10, 0], sells for [40, 0] at level 0, level 1 costs [20, 1]; at level 2 it converts into Big
// Gun ([50, 3]) or Rocket ([40, 0]). Two resource types, given the icons "gold" and "gem" here.
class UITooltipTest : public InterfaceOver<test::TowerSceneTest> {
  protected:
    // Hands the tooltip a single price item although the level has two resource types; by the time
    // the closing frame has run, the tests find a second item that the tooltip added itself.
    void BuildTooltip() {
        LoadLevel();
        // The level is loaded before this, so that both resource entries exist to be indexed.
        // EachKindOfTooltipShowsItsNameAndPrice looks for these two names as the sprites of price
        // items 0 and 1.
        RscManager::rscItemList[0].icon = "gold";
        RscManager::rscItemList[1].icon = "gem";
        canvas = MakeCanvas();
        GameObject* layer = MakeRect(canvas, "TooltipLayer", {0, 0}, {1366, 768});
        GameObject* tipObj = MakeRect(layer, "Tooltip", {400, 400}, {240, 100});
        tooltip = tipObj->AddComponent<UITooltip>();
        // These references are assigned after AddComponent has returned, so they must all be in
        // place before the frame at the end, the first one the tooltip lives through.
        tooltip->labelName = MakeRect(tipObj, "Name", {10, 70}, {220, 20})->AddComponent<Text>();
        tooltip->labelDesp = MakeRect(tipObj, "Description", {10, 30}, {220, 30})->AddComponent<Text>();
        tooltip->rectName = tooltip->labelName->gameObject()->GetComponent<RectTransform>();
        tooltip->rectDesp = tooltip->labelDesp->gameObject()->GetComponent<RectTransform>();
        GameObject* prices = MakeRect(tipObj, "Prices", {10, 5}, {220, 20});
        prices->AddComponent<HorizontalLayoutGroup>()->childControlWidth = false;
        tooltip->rscItemList = {UIObject(MakeItem(prices, "PriceItem", {0, 0}, {60, 20}))};
        Frames(1);
    }

    // Texts in resource order. An inactive item is skipped, so a hidden price makes the list
    // shorter instead of adding an empty string, and a comparison with two prices also proves that
    // both items are active.
    std::vector<std::string> PriceTexts() const {
        std::vector<std::string> out;
        for (const UIObject& item : tooltip->rscItemList)
            if (item.IsActive()) out.push_back(TextOf(item.rootObj.get()));
        return out;
    }
    // Reads the resulting rectangle, so it reports the height really in effect whatever way the
    // tooltip set it.
    float Height() const { return tooltip->rectT->rect().height(); }

    // Null until BuildTooltip has run. The hover test also hangs its build bar and tower panel on
    // this canvas.
    GameObject* canvas = nullptr;
    UITooltip* tooltip = nullptr;
};

TEST_F(UITooltipTest, StartsHiddenWithOnePriceItemPerResourceTypeAndNeverCatchesThePointer) {
    BuildTooltip();
    ASSERT_EQ(tooltip->rscItemList.size(), 2u);
    EXPECT_EQ(tooltip->rscItemList[1].rootObj->name, "PriceItem1");
    // The added item sits directly after the first among its siblings, which keeps the row in
    // resource order, as the layout group places children by that order.
    EXPECT_EQ(tooltip->rscItemList[1].rootT->GetSiblingIndex(),
              tooltip->rscItemList[0].rootT->GetSiblingIndex() + 1);
    EXPECT_FALSE(UITooltip::IsShowing());
    EXPECT_FLOAT_EQ(tooltip->canvasGroup->alpha, 0.0f);
    EXPECT_FALSE(tooltip->canvasGroup->blocksRaycasts);
    EXPECT_FALSE(tooltip->canvasGroup->interactable);
    // This overload takes no point. It is used here just to turn the tooltip on; where it lands is
    // tested further down.
    UITooltip::Show(Template(0));
    EXPECT_TRUE(UITooltip::IsShowing());
    EXPECT_FALSE(tooltip->canvasGroup->blocksRaycasts) << "showing does not make it catch the pointer";
    UITooltip::Hide();
    EXPECT_FLOAT_EQ(tooltip->canvasGroup->alpha, 0.0f);
    EXPECT_TRUE(tooltip->gameObject()->activeSelf()) << "hidden by alpha only";
}

TEST_F(UITooltipTest, EachKindOfTooltipShowsItsNameAndPrice) {
    BuildTooltip();
    UnitTower* gun = BuildAndComplete(0, "Side", 4);
    ASSERT_NE(gun, nullptr);
    struct Case {
        const char* what;
        // Written straight into the tower before the call. Level 0 still has a next level, so
        // ShowUpgrade describes level 1; at level 2 the same call describes a conversion, and its
        // second argument picks which: 0 is Big Gun, 1 is Rocket.
        int gunLevel;
        std::function<void()> show;
        std::string name;
        std::vector<std::string> prices;
        // The minimum the call must leave in the tooltip: 120 for a tower, -1 for sell and upgrade
        // tooltips, which no real height can fall below.
        float minHeight;
    };
    const glm::vec3 at(300, 300, 0), none(0.0f);
    const Case cases[] = {
        {"tower", 0, [&] { UITooltip::Show(Template(0), at, 0, none); }, "Gun", {"10", "0"}, 120},
        {"sell", 0, [&] { UITooltip::ShowSell(gun, at, 0, none); }, "Sell Gun", {"40", "0"}, -1},
        {"level upgrade",
         0,
         [&] { UITooltip::ShowUpgrade(gun, 0, at, 0, none); },
         "Upgrade",
         {"20", "1"},
         -1},
        {"conversion",
         2,
         [&] { UITooltip::ShowUpgrade(gun, 0, at, 0, none); },
         "Upgrade to Big Gun",
         {"50", "3"},
         -1},
        {"other conversion",
         2,
         [&] { UITooltip::ShowUpgrade(gun, 1, at, 0, none); },
         "Upgrade to Rocket",
         {"40", "0"},
         -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gun->level = c.gunLevel;
        // Hidden before each case, so that IsShowing proves this case's call showed the tooltip
        // and not an earlier one.
        UITooltip::Hide();
        c.show();
        EXPECT_TRUE(UITooltip::IsShowing());
        EXPECT_EQ(tooltip->labelName->text, c.name);
        EXPECT_EQ(PriceTexts(), c.prices);
        EXPECT_EQ(tooltip->rscItemList[0].imgMain->sprite, "gold");
        EXPECT_EQ(tooltip->rscItemList[1].imgMain->sprite, "gem");
        EXPECT_FLOAT_EQ(tooltip->minHeight, c.minHeight);
    }
    // The last case left the gun at level 2; the field is put back before going on.
    gun->level = 0;
    UITooltip::Show(Template(0), at, 0, none);
    // Searching backwards from position 0 can match at the very start or nowhere, so a result of 0
    // means "starts with". The line break in the prefix proves that more text follows on a new
    // line.
    EXPECT_EQ(tooltip->labelDesp->text.rfind(Template(0)->desp + "\n", 0), 0u)
        << "its description first, then its figures: " << tooltip->labelDesp->text;
}

// Corners count clockwise from the bottom left: 0 bottom left, 1 top left, 2 top right, 3 bottom
// right. The pivot must move to the same corner, so that a later change of height grows the box
// away from the point and leaves that corner where it is.
TEST_F(UITooltipTest, TheGivenCornerIsPlacedAtThePointPlusTheOffset) {
    BuildTooltip();
    struct Case {
        int corner;
        glm::vec2 pivot;
    };
    // With these values each corner must land at (500, 300.25).
    const glm::vec3 at(500, 300, 0), offset(0, 0.25f, 0);
    for (const Case& c : {Case{0, {0, 0}}, Case{1, {0, 1}}, Case{2, {1, 1}}, Case{3, {1, 0}}}) {
        SCOPED_TRACE(c.corner);
        UITooltip::Show(Template(0), at, c.corner, offset);
        // The height is applied again in every frame, so the corner is measured after one has
        // passed.
        Frames(1);
        EXPECT_EQ(tooltip->rectT->pivot, c.pivot);
        const glm::vec3 corner = UI::GetCorner(tooltip->rectT.get(), c.corner);
        EXPECT_NEAR(corner.x, at.x + offset.x, 1e-3f);
        EXPECT_NEAR(corner.y, at.y + offset.y, 1e-3f);
    }
}

TEST_F(UITooltipTest, WithoutAPointATowerTooltipSitsAtLocalTenTenByItsBottomLeftCorner) {
    BuildTooltip();
    // Leaves the pivot at (1, 1) and the position far away, so the call without a point has to
    // reset both; without this step, leftover defaults could pass the test.
    UITooltip::Show(Template(0), glm::vec3(700, 500, 0), 2, glm::vec3(0.0f));
    UITooltip::Show(Template(0));
    EXPECT_EQ(tooltip->rectT->pivot, glm::vec2(0, 0));
    const glm::vec3 local = tooltip->rectT->localPosition();
    EXPECT_NEAR(local.x, 10.0f, 1e-3f);
    EXPECT_NEAR(local.y, 10.0f, 1e-3f);
}

TEST_F(UITooltipTest, HeightIsNamePlusDescriptionPlus43RaisedToTheMinimumOfTowersAndAbilities) {
    struct Case {
        float nameHeight, despHeight;
        bool sell;
        float height;
    };
    // The third case gives 20 + 100 + 43 = 163, above the minimum of 120, which shows that the
    // minimum raises a height but does not cap it. The last one varies the name as well: 40 + 100
    // + 43 = 183.
    const Case cases[] = {
        {20, 30, false, 120},  // 93 raised to the tower minimum
        {20, 30, true, 93},    // the sell tooltip has none
        {20, 100, false, 163},
        {40, 100, true, 183},
    };
    BuildTooltip();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.nameHeight << "+" << c.despHeight << (c.sell ? " sell" : ""));
        // Both sizes are set before the show call, because the height is checked right after it
        // with no frame in between. Nothing resizes these labels here, as they have no
        // ContentSizeFitter.
        tooltip->rectName->sizeDelta.y = c.nameHeight;
        tooltip->rectDesp->sizeDelta.y = c.despHeight;
        if (c.sell)
            UITooltip::ShowSell(Template(0), glm::vec3(300, 300, 0), 0, glm::vec3(0.0f));
        else
            UITooltip::Show(Template(0), glm::vec3(300, 300, 0), 0, glm::vec3(0.0f));
        EXPECT_FLOAT_EQ(Height(), c.height) << "at once";
        Frames(1);
        EXPECT_FLOAT_EQ(Height(), c.height) << "and every frame";
        EXPECT_FLOAT_EQ(tooltip->rectT->rect().width(), 240.0f) << "the width stays";
    }
}

TEST_F(UITooltipTest, TheHeightFollowsADescriptionThatGrowsWithItsText) {
    BuildTooltip();
    auto* fitter = tooltip->labelDesp->gameObject()->AddComponent<ContentSizeFitter>();
    fitter->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    // A sell tooltip has no minimum height. With a tower's 120, a one-line description would be
    // hidden by the minimum and the formula at the end would not hold.
    UITooltip::ShowSell(Template(0), glm::vec3(300, 300, 0), 0, glm::vec3(0.0f));
    tooltip->labelDesp->text = "one";
    // Leaves time for the fitter to size the label and for the tooltip to take up the new size.
    Frames(2);
    const float oneLine = Height();
    tooltip->labelDesp->text = "a description long enough to wrap over several lines of the tooltip's width";
    Frames(2);
    EXPECT_GT(Height(), oneLine);
    // 20 is the height BuildTooltip gave the name label; the description's part is read back,
    // since it depends on how the text wraps.
    EXPECT_FLOAT_EQ(Height(), 20 + 43 + tooltip->rectDesp->rect().height());
}

// The build bar and the tower panel show their tooltips while hovered.
TEST_F(UITooltipTest, BuildButtonsAndTheTowerPanelShowTheirTooltipsWhileHovered) {
    BuildTooltip();
    UnitTower* gun = BuildAndComplete(0, "Side", 4);
    ASSERT_NE(gun, nullptr);
    World::CreateGameObject("UIControl")->AddComponent<UIControl>()->buildMode =
        UIControl::_BuildMode::DragNDrop;
    GameObject* barObj = MakeRect(canvas, "BuildBar", {0, 0}, {600, 60});
    auto* layout = barObj->AddComponent<HorizontalLayoutGroup>();
    layout->childControlWidth = layout->childControlHeight = false;
    layout->childForceExpandWidth = layout->childForceExpandHeight = false;
    GameObject* first = MakeButton(barObj, "Button0", {0, 0}, {80, 50});
    auto* bar = barObj->AddComponent<UIBuildButton>();
    bar->buildButtons = {UIButton(first)};
    GameObject* panelObj = MakeRect(canvas, "TowerPanel", {900, 300}, {300, 300});
    auto* panel = panelObj->AddComponent<UITowerSelect>();
    GameObject* upgrade = MakeButton(panelObj, "BuildButton", {10, 60}, {70, 40});
    GameObject* sell = MakeButton(panelObj, "ButtonSell", {200, 10}, {80, 40});
    panel->upgradeButtons = {UIButton(upgrade)};
    panel->buttonSell = UIButton(sell);
    Frames(2);
    // The gun is still at level 0, so the upgrade button offers level 1 for [20, 1].
    UITowerSelect::Show(gun, true);
    Frames(1);

    auto centre = [](GameObject* obj) {
        const ScreenRect r = obj->GetComponent<RectTransform>()->GetScreenRect();
        return (r.min + r.max) * 0.5f;
    };
    struct Case {
        const char* what;
        GameObject* button;
        std::string name;
        int corner;  // of the button, where the tooltip's bottom-left corner goes
    };
    const Case cases[] = {
        {"build button", first, "Gun", 1},
        {"upgrade", upgrade, "Upgrade", 2},
        {"sell", sell, "Sell Gun", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The pointer enters the button at step 0 and leaves at step 2 for (600, 500), a point
        // above the bar and left of the panel. One frame is therefore enough to see the tooltip,
        // and three more to see it gone.
        ScriptedInput hover;
        hover.At(0, InputEvent::PointerMove(centre(c.button))).At(2, InputEvent::PointerMove({600, 500}));
        Script(std::move(hover));
        Frames(1);
        ASSERT_TRUE(UITooltip::IsShowing());
        EXPECT_EQ(tooltip->labelName->text, c.name);
        EXPECT_EQ(tooltip->rectT->pivot, glm::vec2(0, 0));
        const glm::vec3 corner = UI::GetCorner(c.button->GetComponent<RectTransform>(), c.corner);
        // The pivot is (0, 0), so position() is the tooltip's bottom-left corner itself. It sits
        // 0.25 above the chosen corner of the button: top left for the build button, top right for
        // the panel's buttons.
        EXPECT_NEAR(tooltip->rectT->position().y, corner.y + 0.25f, 1e-3f);
        EXPECT_NEAR(tooltip->rectT->position().x, corner.x, 1e-3f);
        Frames(3);
        EXPECT_FALSE(UITooltip::IsShowing()) << "leaving the button hides it";
    }
    EXPECT_EQ(TextOf(upgrade), "20") << "the upgrade button names the level's price, as its tooltip does";
    // The prices can still be read after hiding, because hiding changes the alpha and leaves texts
    // and active items alone.
    EXPECT_EQ(PriceTexts(), (std::vector<std::string>{"40", "0"})) << "the sell tooltip was the last";
}

}  // namespace
}  // namespace td::testing_interface
