/*
 * Calls the static helpers of UI and the static queries of UIControl directly and compares the
 * answers with literal values. The tests share no objects of their own: a test that needs objects
 * creates them in World. Where a UIControl changes the answer, the query is made before and after
 * the component is added, so the order of those lines is part of the check.
 */
#include <vector>

#include "interface/InterfaceFixture.h"
#include "interface/UI.h"
#include "interface/UIControl.h"
#include "interface/UIObject.h"

namespace td::testing_interface {
namespace {

using namespace engine;

class UIHelpersTest : public InterfaceTest {};

TEST_F(UIHelpersTest, IntToStringSeparatesOnlyTheLastGroupOfThousands) {
    // One comma goes in, before the last three digits, which is why 1234567 reads 1234,567. The
    // last group keeps its zeros: 1005 is 1,005 and not 1,5.
    const struct {
        int value;
        const char* text;
    } cases[] = {{0, "0"},        {999, "999"},      {1000, "1,000"},      {1005, "1,005"},
                 {1050, "1,050"}, {12345, "12,345"}, {1234567, "1234,567"}};
    for (const auto& c : cases) EXPECT_EQ(UI::IntToString(c.value), c.text) << c.value;
}

TEST_F(UIHelpersTest, ScaleFactorFollowsTheControllersReferenceWidth) {
    // The factor is reference width over screen width: 1366 / 2732 = 0.5 here, and 683 / 2732 =
    // 0.25 once the component sets its own width.
    Screen::SetResolution(2732, 1536);
    EXPECT_FLOAT_EQ(UI::GetScaleFactor(), 0.5f) << "1366 without a controller";
    auto* control = World::CreateGameObject("UIControl")->AddComponent<UIControl>();
    control->scaleReferenceWidth = 683;
    EXPECT_FLOAT_EQ(UI::GetScaleFactor(), 0.25f);
}

TEST_F(UIHelpersTest, QueriesWithoutAControllerAnswerTheirDefaults) {
    // These must run before the component is added below, which turns the first two answers to
    // true.
    EXPECT_FALSE(UIControl::IsGameScene());
    EXPECT_FALSE(UIControl::InTouchMode());
    EXPECT_FLOAT_EQ(UIControl::GetScaleReferenceWidth(), 1366.0f);
    auto* control = World::CreateGameObject("UIControl")->AddComponent<UIControl>();
    control->touchMode = true;
    control->buildMode = UIControl::_BuildMode::DragNDrop;
    EXPECT_TRUE(UIControl::IsGameScene());
    EXPECT_TRUE(UIControl::InTouchMode());
    EXPECT_TRUE(UIControl::UseDragNDropMode());
    EXPECT_FALSE(UIControl::UsePointNBuildMode());
}

TEST_F(UIHelpersTest, ColourTagsWrapText) {
    EXPECT_EQ(UI::TextWColor1("a"), "<color=#ff9600ff>a</color>");
    EXPECT_EQ(UI::TextWColor4("b"), "<color=#ff3232ff>b</color>");
    EXPECT_EQ(UI::HighlightTextColor2("c"), "<B><I><color=#ffC864ff>c</color></I></B>");
}

TEST_F(UIHelpersTest, ItemIndexOfAnUnlistedObjectIsZero) {
    GameObject* a = World::CreateGameObject("A");
    GameObject* b = World::CreateGameObject("B");
    GameObject* stranger = World::CreateGameObject("C");
    const std::vector<UIObject> list = {UIObject(a), UIObject(b)};
    EXPECT_EQ(UI::GetItemIndex(b, list), 1);
    // The first entry has index 0 too, so a result of 0 does not prove that the object is in the
    // list.
    EXPECT_EQ(UI::GetItemIndex(stranger, list), 0);
}

TEST_F(UIHelpersTest, CloneKeepsParentAndScaleAndOffsetsThePosition) {
    GameObject* canvas = MakeCanvas();
    GameObject* src = MakeItem(canvas, "Src", {10, 20});
    src->transform()->localScale = glm::vec3(2.0f);
    GameObject* copy = UI::Clone(src, "", glm::vec3(5, 0, 0));
    EXPECT_EQ(copy->name, "Src");
    EXPECT_EQ(copy->transform()->parent(), canvas->transform());
    EXPECT_EQ(copy->transform()->localScale, glm::vec3(2.0f));
    EXPECT_EQ(copy->GetComponent<RectTransform>()->localPosition(),
              src->GetComponent<RectTransform>()->localPosition() + glm::vec3(5, 0, 0));
    EXPECT_EQ(UI::Clone(src, "Named", glm::vec3(0.0f))->name, "Named");
}

// Fades count real seconds, so a paused game (time scale 0) still sees them through.
TEST_F(UIHelpersTest, FadesRunOnRealTimeWhilePaused) {
    Time::SetTimeScale(0);
    GameObject* panel = World::CreateGameObject("Panel");
    auto* group = panel->AddComponent<CanvasGroup>();
    // Starts inactive, so that finding it active later is the work of FadeIn.
    panel->SetActive(false);
    UI::FadeIn(group, 0.5f, panel);
    Frames(1);
    EXPECT_TRUE(panel->activeSelf()) << "a fade-in switches its object on";
    // About half of the 0.5 s fade has passed, so alpha is near 0.5; the wide bounds allow for
    // frame steps.
    Seconds(0.24);
    EXPECT_GT(group->alpha, 0.3f);
    EXPECT_LT(group->alpha, 0.7f);
    Seconds(0.3);
    EXPECT_FLOAT_EQ(group->alpha, 1.0f);

    UI::FadeOut(group, 0.2f, panel);
    Seconds(0.3);
    EXPECT_FLOAT_EQ(group->alpha, 0.0f);
    EXPECT_FALSE(panel->activeSelf()) << "a fade-out switches its object off at the end";
    EXPECT_EQ(Time::time(), 0.0f) << "no game time passed";
}

}  // namespace
}  // namespace td::testing_interface
