#include "engine/ui/HorizontalLayoutGroup.h"
#include "interface/InterfaceFixture.h"
#include "interface/UIControl.h"
#include "interface/UITooltip.h"
#include "units/TowerScene.h"

namespace td::testing_interface {
namespace {

using namespace engine;

// A tooltip on a 1366 x 768 canvas with two card spots: above the bottom block, and under the
// top bar. Cards on a touch screen go to a spot; a mouse keeps them beside their button.
class TouchCardTest : public InterfaceOver<test::TowerSceneTest> {
  protected:
    void Build(bool touch) {
        LoadLevel();
        ScriptedInput script;
        script.SetTouchSupported(touch);
        Script(std::move(script));
        World::CreateGameObject("UIControl")->AddComponent<UIControl>();
        GameObject* canvas = MakeCanvas();
        GameObject* tipObj = MakeRect(canvas, "Tooltip", {400, 400}, {240, 100});
        tooltip = tipObj->AddComponent<UITooltip>();
        tooltip->labelName = MakeRect(tipObj, "Name", {10, 70}, {220, 20})->AddComponent<Text>();
        tooltip->labelDesp = MakeRect(tipObj, "Description", {10, 30}, {220, 30})->AddComponent<Text>();
        tooltip->rectName = tooltip->labelName->gameObject()->GetComponent<RectTransform>();
        tooltip->rectDesp = tooltip->labelDesp->gameObject()->GetComponent<RectTransform>();
        tooltip->cardSpots = {{{0, 0}, {8, 240}, 0}, {{0, 1}, {8, -90}, 1}};
        Frames(1);
    }
    ScreenRect Card() const {
        Canvas::ForceUpdateCanvases();
        return tooltip->rectT->GetScreenRect();
    }

    UITooltip* tooltip = nullptr;
};

TEST_F(TouchCardTest, OnATouchScreenTheCardGoesToTheFirstSpotThatLeavesTheBuildPointInView) {
    const glm::vec3 button(700, 40, 0);  // where a mouse's card would go: the button's corner
    const struct {
        const char* name;
        bool touch;
        bool keepClearOfBottomSpot;
        glm::vec2 corner;  // the card corner that lands on the spot
        glm::vec2 at;
    } cases[] = {
        {"mouse", false, false, {0, 0}, {700, 40}},
        {"touch", true, false, {0, 0}, {8, 240}},
        {"touch, the build point under the bottom spot", true, true, {0, 1}, {8, 768 - 90}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Build(c.touch);
        if (c.keepClearOfBottomSpot) UITooltip::KeepClearOf({60, 260});
        UITooltip::Show(Template(0), button, 0, glm::vec3(0.0f));
        Frames(1);
        const ScreenRect card = Card();
        const glm::vec2 corner = card.min + (card.max - card.min) * c.corner;
        EXPECT_NEAR(corner.x, c.at.x, 0.5f);
        EXPECT_NEAR(corner.y, c.at.y, 0.5f);
        if (c.keepClearOfBottomSpot) {
            EXPECT_FALSE(card.Contains({60, 260})) << "the build point stays in view";
        }
    }
}

}  // namespace
}  // namespace td::testing_interface
