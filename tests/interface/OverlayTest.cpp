/*
 * Checks the hit point bars that follow units and the texts that float up from a spot in the
 * world. The fixture provides a camera looking straight down, a controller and a canvas; each test
 * adds an overlay whose items are copies of one template. Units and texts reach the overlay mostly
 * through Vorn, and frames are then run so it can update. Expected places are worked out
 * separately, by projecting the world point through the camera and scaling it to the canvas.
 */
#include <algorithm>
#include <functional>
#include <set>

#include "core/Vorn.h"
#include "engine/math/Math.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Screen.h"
#include "interface/InterfaceFixture.h"
#include "interface/UI.h"
#include "interface/UIControl.h"
#include "interface/UIOverlayHP.h"
#include "interface/UIOverlayText.h"
#include "units/Unit.h"
#include "units/UnitLook.h"

namespace td::testing_interface {
namespace {

using namespace engine;

class OverlayTest : public InterfaceTest {
  protected:
    // The camera stands at height 40 and is pitched by 90 degrees, so units placed on the ground
    // at different x and z get different places on the screen.
    void SetUp() override {
        InterfaceTest::SetUp();
        GameObject* camObj = World::CreateGameObject("Main Camera");
        camObj->transform()->SetPosition({0, 40, 0});
        camObj->transform()->localRotation = Euler(90, 0, 0);
        cam = camObj->AddComponent<Camera>();
        control = World::CreateGameObject("UIControl")->AddComponent<UIControl>();
        canvas = MakeCanvas();
    }

    UIOverlayHP* MakeHPOverlay() {
        GameObject* root = MakeRect(canvas, "OverlayHP", {0, 0}, {1366, 768});
        GameObject* item = MakeRect(root, "HPItem", {0, 0}, {60, 8});
        item->AddComponent<Slider>();
        MakeRect(item, "Fill");
        MakeRect(item, "Background");
        MakeRect(item, "Shield")->AddComponent<Slider>();
        auto* overlay = root->AddComponent<UIOverlayHP>();
        // The template is set before the frame below runs, and the tests rely on the overlay
        // having its items ready once this method returns.
        overlay->rootOverlayItem = item;
        Frames(1);
        return overlay;
    }

    // The full values go into the first stats entry and the current ones onto the unit itself. The
    // defaults give an unharmed unit without a shield, whose bar stays hidden; a test that needs a
    // visible bar passes fewer hit points, such as 4 of 10.
    static Unit* MakeUnit(glm::vec3 at, float hp = 10, float fullHP = 10, float sh = 0, float fullSH = 0) {
        auto* unit = World::CreateGameObject("Unit")->AddComponent<Unit>();
        unit->transform()->SetPosition(at);
        unit->statsList[0].hp = fullHP;
        unit->statsList[0].sh = fullSH;
        unit->hp = hp;
        unit->sh = sh;
        return unit;
    }

    Camera* cam = nullptr;
    UIControl* control = nullptr;
    GameObject* canvas = nullptr;
};

TEST_F(OverlayTest, HitPointBarShowsOnlyWhenDamagedOrShieldPartlyDown) {
    const struct {
        const char* name;
        float hp, fullHP, sh, fullSH;
        bool alwaysShow;
        bool shown;
    } cases[] = {
        {"full, no shield", 10, 10, 0, 0, false, false},   {"damaged", 5, 10, 0, 0, false, true},
        {"shield partly down", 10, 10, 2, 4, false, true}, {"shield full", 10, 10, 4, 4, false, false},
        {"full, always shown", 10, 10, 0, 0, true, true},
    };
    // One overlay serves all cases. Each case destroys its unit and sees item 0 freed, which is
    // why the next case can expect its own unit in item 0 again.
    UIOverlayHP* overlay = MakeHPOverlay();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        control->alwaysShowHPOverlay = c.alwaysShow;
        Unit* unit = MakeUnit({1, 0, 2}, c.hp, c.fullHP, c.sh, c.fullSH);
        Vorn::OnNewUnit(unit);
        Frames(1);
        const UIHPOverlayItem& item = overlay->overlayItemList[0];
        ASSERT_EQ(item.unit.get(), unit);
        // A hidden bar is switched off, so the interface's layout and hit tests pass it by.
        EXPECT_EQ(item.thisObj->activeSelf(), c.shown);
        if (c.shown) {
            EXPECT_FLOAT_EQ(item.canvasG->alpha, 1.0f);
            // The slider shows the share of hit points left: 5 of 10 gives 0.5.
            EXPECT_FLOAT_EQ(item.slider->value(), c.hp / c.fullHP);
        }
        World::Destroy(unit->gameObject());
        Frames(2);
        EXPECT_EQ(item.unit.get(), nullptr) << "a gone unit frees its item";
        EXPECT_FALSE(item.thisObj->activeSelf());
    }
}

TEST_F(OverlayTest, HitPointBarFollowsItsUnitAndLeavesWithItsHitPoints) {
    UIOverlayHP* overlay = MakeHPOverlay();
    Unit* unit = MakeUnit({0, 0, 0});
    Vorn::OnNewUnit(unit);
    const UIHPOverlayItem& item = overlay->overlayItemList[0];
    Frames(1);
    EXPECT_FALSE(item.thisObj->activeSelf()) << "unharmed: hidden";
    unit->hp = 4;
    // Moved while hidden, then shown where the unit is.
    for (glm::vec3 at : {glm::vec3(2, 0, 3), glm::vec3(-5, 0, 1)}) {
        unit->transform()->SetPosition(at);
        Frames(1);
        ASSERT_TRUE(item.thisObj->activeSelf());
        // A unit without a model has its bar half a unit above its position. The projected point
        // is in screen pixels, so the scale factor converts it to the canvas's units, and the
        // depth is dropped.
        const glm::vec3 screen = cam->WorldToScreenPoint(at + glm::vec3(0, 0.5f, 0));
        const glm::vec3 expected = glm::vec3(screen.x, screen.y, 0) * UI::GetScaleFactor();
        EXPECT_NEAR(item.rectT->localPosition().x, expected.x, 1e-3f);
        EXPECT_NEAR(item.rectT->localPosition().y, expected.y, 1e-3f);
    }
    // At zero hit points the item lets go of the unit although its object still exists, unlike the
    // case where the object is destroyed.
    unit->hp = 0;
    Frames(1);
    EXPECT_FALSE(item.thisObj->activeSelf());
    EXPECT_EQ(item.unit.get(), nullptr);
}

// Bars take the camera's view and the interface's rect once a frame: a camera that moves or a
// screen that changes size between frames moves every bar with it.
TEST_F(OverlayTest, HitPointBarsFollowTheCameraAndTheScreenFrameByFrame) {
    UIOverlayHP* overlay = MakeHPOverlay();
    const glm::vec3 spots[] = {{2, 0, 3}, {-5, 0, 1}};
    // With 4 of 10 hit points both bars are visible, and the units take the items in the order
    // they are announced.
    for (const glm::vec3& at : spots) Vorn::OnNewUnit(MakeUnit(at, 4));
    // The steps add up: the resized screen is still seen by the camera in its moved position.
    const struct {
        const char* name;
        std::function<void()> change;
    } steps[] = {
        {"as set up", [] {}},
        {"camera moved",
         [this] {
             cam->transform()->SetPosition({3, 30, -2});
         }},
        {"screen resized", [] { Screen::SetResolution(1024, 600); }},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        Frames(1);
        for (int i = 0; i < 2; ++i) {
            const UIHPOverlayItem& item = overlay->overlayItemList[static_cast<std::size_t>(i)];
            ASSERT_TRUE(item.thisObj->activeSelf());
            // Projected again in each step with the current camera and screen, so a bar left at
            // its earlier place fails.
            const glm::vec3 screen = cam->WorldToScreenPoint(spots[i] + glm::vec3(0, 0.5f, 0));
            const glm::vec3 expected = glm::vec3(screen.x, screen.y, 0) * UI::GetScaleFactor();
            EXPECT_NEAR(item.rectT->localPosition().x, expected.x, 1e-3f) << i;
            EXPECT_NEAR(item.rectT->localPosition().y, expected.y, 1e-3f) << i;
        }
    }
}

// A unit drawn by a look: its bar floats just over the top of the model, and a wide model (a
// boss) gets a longer bar than a small one; a unit without a model keeps the plain bar.
TEST_F(OverlayTest, HitPointBarStandsOverTheDrawnModelAndLengthensWithIt) {
    UIOverlayHP* overlay = MakeHPOverlay();
    struct Case {
        const char* name;
        glm::vec3 model;  // size of a box standing on the ground; none without a look
        float barAbove;
        float widthScale;
    };
    // With a model the bar sits 0.15 above its top: the boss is 2.0 tall and gets 2.15. The width
    // scales fit model width divided by 0.7, held between 0.8 and 2.2: 1.4 gives 2.0, while 0.5
    // would give 0.71 and is raised to 0.8, and 3.0 would give 4.29 and is cut to 2.2.
    const Case cases[] = {
        {"no model", glm::vec3(0.0f), 0.5f, 1.0f},     {"small creep", {0.5f, 0.6f, 0.5f}, 0.75f, 0.8f},
        {"middling", {0.7f, 0.9f, 0.6f}, 1.05f, 1.0f}, {"boss", {1.4f, 2.0f, 1.0f}, 2.15f, 2.0f},
        {"huge", {3.0f, 1.0f, 3.0f}, 1.15f, 2.2f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Unit* unit = MakeUnit({2, 0, 1}, 5);
        if (c.model.x > 0) {
            GameObject* part = World::CreateGameObject("Body");
            part->transform()->SetParent(unit->transform(), false);
            // The box is centred on its position, so lifting it by half its height stands it on
            // the ground: 0.6 tall, it spans 0 to 0.6.
            part->transform()->localPosition = {0, c.model.y / 2, 0};
            part->transform()->localScale = c.model;
            part->AddComponent<MeshRenderer>();
            unit->gameObject()->AddComponent<UnitLook>();
        }
        Vorn::OnNewUnit(unit);
        Frames(1);
        // Searched by unit and not by index, so it does not matter which freed item the overlay
        // hands out next.
        const auto it = std::find_if(overlay->overlayItemList.begin(), overlay->overlayItemList.end(),
                                     [&](const UIHPOverlayItem& item) { return item.unit.get() == unit; });
        ASSERT_NE(it, overlay->overlayItemList.end());
        const glm::vec3 screen = cam->WorldToScreenPoint(glm::vec3(2, c.barAbove, 1));
        const glm::vec3 expected = glm::vec3(screen.x, screen.y, 0) * UI::GetScaleFactor();
        EXPECT_NEAR(it->rectT->localPosition().x, expected.x, 1e-3f);
        EXPECT_NEAR(it->rectT->localPosition().y, expected.y, 1e-3f);
        EXPECT_NEAR(it->rectT->transform()->localScale.x, c.widthScale, 1e-4f);
        EXPECT_FLOAT_EQ(it->rectT->transform()->localScale.y, 1.0f) << "as thick as ever";
        World::Destroy(unit->gameObject());
        Frames(2);
    }
}

// The overlay starts with 30 items. AddUnit is called directly and no frame is run, so the list
// has to grow within the call that finds no free item.
TEST_F(OverlayTest, TheThirtyFirstUnitGetsANewCopy) {
    UIOverlayHP* overlay = MakeHPOverlay();
    ASSERT_EQ(overlay->overlayItemList.size(), 30u);
    for (int i = 0; i < 31; i++) overlay->AddUnit(MakeUnit({0, 0, 0}, 5));
    ASSERT_EQ(overlay->overlayItemList.size(), 31u);
    // Counting distinct units catches a unit that ended up in two items.
    std::set<Unit*> distinct;
    for (const UIHPOverlayItem& item : overlay->overlayItemList) distinct.insert(item.unit.get());
    EXPECT_EQ(distinct.size(), 31u);
}

// Unlike MakeHPOverlay this runs no frame. The caller sets showTextOverlay on the controller and
// then runs the first frame itself, so the overlay starts with that choice in force.
UIOverlayText* MakeTextOverlay(GameObject* canvas) {
    GameObject* root = UiParts::MakeRect(canvas, "OverlayText", {0, 0}, {1366, 768});
    GameObject* item = UiParts::MakeRect(root, "TextItem", {0, 0}, {80, 20});
    item->AddComponent<Text>();
    auto* overlay = root->AddComponent<UIOverlayText>();
    overlay->rootOverlayItem = item;
    return overlay;
}

TEST_F(OverlayTest, FloatingTextStaysAQuarterSecondFadesTheNextAndRisesTwoTenths) {
    control->showTextOverlay = true;
    UIOverlayText* overlay = MakeTextOverlay(canvas);
    Frames(1);
    ASSERT_EQ(overlay->overlayItemList.size(), 30u);
    Vorn::TextOverlay("-12", {1, 0, 1});
    const UITextOverlayItem& item = overlay->overlayItemList[0];
    EXPECT_EQ(item.label->text, "-12");
    // Taken before any frame moves the text, as the base for the rise measured at the end.
    const float startY = item.targetPos.y;
    // Fading begins at 0.25 s and takes another 0.25 s. At 0.38 s, 0.13 s of it has passed, so
    // alpha is 1 - 0.13 / 0.25 = 0.48. By 0.52 s the text is gone and its item is switched off.
    const struct {
        double at;
        float alpha;
        bool shown;
    } timeline[] = {{0.1, 1, true}, {0.24, 1, true}, {0.38, 0.48f, true}, {0.52, 0, false}};
    double now = 0;
    for (const auto& point : timeline) {
        // Seconds takes a duration, so each pass runs just the gap since the previous point: 0.1
        // first, then 0.14 each time.
        Seconds(point.at - now);
        now = point.at;
        SCOPED_TRACE(point.at);
        // A tolerance of 0.09 in alpha equals about 0.02 s of fading, which leaves room for time
        // advancing in whole frames.
        EXPECT_NEAR(item.canvasG->alpha, point.alpha, 0.09f);
        EXPECT_EQ(item.thisObj->activeSelf(), point.shown);
    }
    // The rise is measured on the item's target position, which can still be read after the item
    // is hidden.
    EXPECT_NEAR(item.targetPos.y - startY, 0.2f, 0.015f);
}

TEST_F(OverlayTest, FloatingTextsAreIgnoredWhenSwitchedOff) {
    // Has to be set before the first frame, in which the overlay reads it and disables itself.
    control->showTextOverlay = false;
    UIOverlayText* overlay = MakeTextOverlay(canvas);
    Frames(1);
    Vorn::TextOverlay("-12", {1, 0, 1});
    // All items are checked and not just the first, so a text that landed in another item would be
    // noticed.
    for (const UITextOverlayItem& item : overlay->overlayItemList) EXPECT_FALSE(item.thisObj->activeSelf());
    EXPECT_FALSE(overlay->enabled());
}

}  // namespace
}  // namespace td::testing_interface
