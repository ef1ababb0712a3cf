/*
 * Builds small canvases in code, or loads them from JSON, and compares the screen rectangles, draw
 * commands, raycast hits and log messages with values worked out by hand. The fixture sets the
 * screen to 1366 x 768, which is also the default reference of MakeCanvas, so one canvas unit is
 * one pixel until a test changes either. A typical test calls MakeCanvas and MakeRect, adds
 * components, runs Canvas::ForceUpdateCanvases and then reads GetScreenRect or UiDrawList::Build.
 * Some tests read without a pass, so those values must be right on demand. World, Screen and Log
 * are reached through static calls, so several table-driven tests call Engine::ResetAll before
 * each case. Screen y grows upwards from the bottom-left corner.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "ProcessTest.h"
#include "engine/Engine.h"
#include "engine/data/Resources.h"
#include "engine/data/SceneLoader.h"
#include "engine/log/Log.h"
#include "engine/render/Font.h"
#include "engine/render/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/FontTextMetrics.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/Outline.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextMetrics.h"
#include "engine/ui/UiDrawList.h"

namespace td::engine {
namespace {

// Absolute tolerance, in pixels for the screen checks. Expected values are written to three
// decimals, so 128.333 for 128.3333... is off by about 0.0003 and still passes; a table value
// rounded to two decimals could fail.
constexpr float kEps = 1e-3f;

class UiLayoutTest : public test::ProcessTest {
  public:
    // The tables fill this by position, so the member order (anchors, pivot, position, size) must
    // not change. An empty {} means a 100 x 100 rectangle centred in its parent. On an axis where
    // the anchors differ, size is added to the stretched span, so it may be negative.
    struct Placement {
        glm::vec2 anchorMin{0.5f}, anchorMax{0.5f}, pivot{0.5f}, position{0.0f}, size{100.0f};
    };

  protected:
    UiLayoutTest() : ProcessTest(TD_TEST_DATA_DIR) {}
    // The base set-up runs first and the resolution is set after it, so the tests begin with the
    // screen their expected numbers were worked out for.
    void SetUp() override {
        ProcessTest::SetUp();
        Screen::SetResolution(1366, 768);
    }

    // With the default arguments the reference equals the fixture's screen and the scale is 1. A
    // match of 0 scales by width alone, 1 by height alone. The fields are assigned after the
    // Canvas is added, so the scale must be worked out from their later values.
    static Canvas* MakeCanvas(glm::vec2 reference = {1366, 768}, float match = 0.0f) {
        GameObject* object = World::CreateGameObject("Canvas");
        object->AddComponent<RectTransform>();
        auto* canvas = object->AddComponent<Canvas>();
        canvas->referenceResolution = reference;
        canvas->matchWidthOrHeight = match;
        return canvas;
    }

    // Takes any component as the parent, so a Canvas and a RectTransform both serve. The object is
    // parented before it gets its RectTransform, with false so that no world position is
    // preserved. Anchors, pivot and size are in place before the anchored position is set, because
    // that position only has a meaning relative to them.
    static RectTransform* MakeRect(Component* parent, const std::string& name, const Placement& p) {
        GameObject* object = World::CreateGameObject(name);
        object->transform()->SetParent(parent->transform(), false);
        auto* rt = object->AddComponent<RectTransform>();
        rt->anchorMin = p.anchorMin;
        rt->anchorMax = p.anchorMax;
        rt->pivot = p.pivot;
        rt->sizeDelta = p.size;
        rt->SetAnchoredPosition(p.position);
        return rt;
    }

    // Uses EXPECT rather than ASSERT, so one wrong edge still lets the other three be reported.
    // The text in what is the only clue to which case of a table failed.
    static void ExpectRect(const ScreenRect& actual, glm::vec2 min, glm::vec2 max, const std::string& what) {
        EXPECT_NEAR(actual.min.x, min.x, kEps) << what;
        EXPECT_NEAR(actual.min.y, min.y, kEps) << what;
        EXPECT_NEAR(actual.max.x, max.x, kEps) << what;
        EXPECT_NEAR(actual.max.y, max.y, kEps) << what;
    }
};

struct RectCase {
    const char* name;
    UiLayoutTest::Placement placement;
    glm::vec2 min, max;  // on a 1366 x 768 screen at scale 1
};

// On each axis the size is the anchor span times the parent's size plus the size field. The pivot
// point lies at the pivot's fraction of the anchor span, plus the position. For the left column
// the height is 768 - 100 = 668 and the pivot sits at y = 384, so the rectangle runs from 384 -
// 334 = 50 to 718; in x it starts at 0 + 8 and is 120 wide.
TEST_F(UiLayoutTest, AnchorsPivotAndSizePlaceTheScreenRectangle) {
    const RectCase cases[] = {
        {"centred", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}}, {633, 359}, {733, 409}},
        {"centred, moved",
         {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {20, -30}, {100, 50}},
         {653, 329},
         {753, 379}},
        {"stretched with a 10 px inset",
         {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20}},
         {10, 10},
         {1356, 758}},
        {"stretched, inset moved right",
         {{0, 0}, {1, 1}, {0.5f, 0.5f}, {5, 0}, {-20, -20}},
         {15, 10},
         {1361, 758}},
        {"bottom-left corner", {{0, 0}, {0, 0}, {0, 0}, {5, 7}, {40, 30}}, {5, 7}, {45, 37}},
        {"top-right corner", {{1, 1}, {1, 1}, {1, 1}, {-5, -7}, {40, 30}}, {1321, 731}, {1361, 761}},
        {"top-right anchor, centred pivot",
         {{1, 1}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {40, 30}},
         {1346, 753},
         {1386, 783}},
        {"pivot at the top-left",
         {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 1}, {0, 0}, {100, 50}},
         {683, 334},
         {783, 384}},
        {"pivot at the bottom-right",
         {{0.5f, 0.5f}, {0.5f, 0.5f}, {1, 0}, {0, 0}, {100, 50}},
         {583, 384},
         {683, 434}},
        {"top bar stretched across", {{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 60}}, {0, 708}, {1366, 768}},
        {"left column, pivot left", {{0, 0}, {0, 1}, {0, 0.5f}, {8, 0}, {120, -100}}, {8, 50}, {128, 718}},
    };
    for (const RectCase& c : cases) {
        // Starts each case afresh, so that the canvas of the case before plays no part in this
        // one's layout pass.
        Engine::ResetAll();
        Screen::SetResolution(1366, 768);
        Canvas* canvas = MakeCanvas();
        RectTransform* rt = MakeRect(canvas, c.name, c.placement);
        // Read before any layout pass: the rectangle must be computed from the current fields. The
        // same check after the pass shows that laying out does not shift it.
        ExpectRect(rt->GetScreenRect(), c.min, c.max, c.name);
        Canvas::ForceUpdateCanvases();
        ExpectRect(rt->GetScreenRect(), c.min, c.max, std::string(c.name) + " after layout");
        // The Transform follows: its world position is the pivot in screen pixels.
        const glm::vec2 pivotOnScreen = c.min + (c.max - c.min) * c.placement.pivot;
        // For the pivot at the top-left, (683, 334) + (100, 50) * (0, 1) gives (683, 384), the
        // centre of the screen, which is where that case's anchor lies.
        EXPECT_NEAR(rt->transform()->position().x, pivotOnScreen.x, kEps) << c.name;
        EXPECT_NEAR(rt->transform()->position().y, pivotOnScreen.y, kEps) << c.name;
    }
}

// No layout pass runs in this test, so every rectangle has to follow changes of its ancestors at
// the moment it is read.
TEST_F(UiLayoutTest, NestedRectanglesFollowTheirParentAndItsScale) {
    Canvas* canvas = MakeCanvas();
    RectTransform* panel =
        MakeRect(canvas, "Panel", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 200}});
    RectTransform* inset = MakeRect(panel, "Inset", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -40}});
    RectTransform* badge = MakeRect(inset, "Badge", {{0, 1}, {0, 1}, {0, 1}, {10, -10}, {30, 20}});
    // The panel is centred on (683, 384). The inset takes 20 off each side of it, so its top-left
    // corner is (503, 464). The badge hangs from that corner by (10, -10), putting its own
    // top-left at (513, 454).
    ExpectRect(panel->GetScreenRect(), {483, 284}, {883, 484}, "panel");
    ExpectRect(inset->GetScreenRect(), {503, 304}, {863, 464}, "inset");
    ExpectRect(badge->GetScreenRect(), {513, 434}, {543, 454}, "badge in the inset's top-left corner");

    // Growing the panel moves what is anchored to it; scaling it scales the branch about its pivot.
    panel->sizeDelta = {600, 200};
    // The panel now spans x from 383 to 983 and the inset 403 to 963, so the badge starts at 403 +
    // 10 = 413. The height did not change, so y stays.
    ExpectRect(badge->GetScreenRect(), {413, 434}, {443, 454}, "badge after the panel widened");
    panel->transform()->localScale = glm::vec3(0.5f);
    // Distances from the panel's pivot at (683, 384) are halved. The badge's left edge was 270 to
    // the left of it and is now 135, giving 548; its lower edge was 50 above and is now 25, giving
    // 409.
    ExpectRect(panel->GetScreenRect(), {533, 334}, {833, 434}, "half-size panel");
    ExpectRect(badge->GetScreenRect(), {548, 409}, {563, 419}, "half-size badge");
    EXPECT_EQ(badge->rect().size(), glm::vec2(30, 20)) << "scale never changes the rect itself";

    const auto corners = badge->GetWorldCorners();
    EXPECT_NEAR(corners[0].x, 548, kEps);  // bottom-left
    EXPECT_NEAR(corners[0].y, 409, kEps);
    EXPECT_NEAR(corners[1].y, 419, kEps);  // top-left
    EXPECT_NEAR(corners[2].x, 563, kEps);  // top-right
    EXPECT_NEAR(corners[3].y, 409, kEps);  // bottom-right
}

// factor is the expected canvas scale for the given screen against a 1366 x 768 reference.
struct ScaleCase {
    glm::vec2 screen;
    float match;
    float factor;
};

// The 2732 x 768 screen is twice the reference in width and equal in height, so only there does
// match make a difference. Halfway between 2 and 1 the factor is the square root of 2, not 1.5:
// the two ratios are blended as powers (2^0.5 * 1^0.5), not averaged.
TEST_F(UiLayoutTest, CanvasScalesWithTheScreen) {
    const ScaleCase cases[] = {
        {{1366, 768}, 0.0f, 1.0f}, {{2732, 1536}, 0.0f, 2.0f}, {{683, 384}, 0.0f, 0.5f},
        {{2732, 768}, 0.0f, 2.0f}, {{2732, 768}, 1.0f, 1.0f},  {{2732, 768}, 0.5f, std::sqrt(2.0f)},
    };
    for (const ScaleCase& c : cases) {
        Engine::ResetAll();
        Screen::SetResolution(static_cast<int>(c.screen.x), static_cast<int>(c.screen.y));
        Canvas* canvas = MakeCanvas({1366, 768}, c.match);
        RectTransform* corner = MakeRect(canvas, "Corner", {{0, 0}, {0, 0}, {0, 0}, {10, 10}, {100, 50}});
        RectTransform* stretch =
            MakeRect(canvas, "Stretch", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20}});
        Canvas::ForceUpdateCanvases();
        const std::string what = "screen " + std::to_string(c.screen.x) + " match " + std::to_string(c.match);
        EXPECT_NEAR(canvas->ScaleFactor(), c.factor, 1e-4f) << what;
        // Position and size both scale, so at factor 2 the corner rectangle runs from (20, 20) to
        // (220, 120).
        ExpectRect(corner->GetScreenRect(), glm::vec2(10 * c.factor),
                   glm::vec2(10, 10) * c.factor + glm::vec2(100, 50) * c.factor, what);
        // A stretched rect always covers the screen less the inset, scaled.
        ExpectRect(stretch->GetScreenRect(), glm::vec2(10 * c.factor), c.screen - glm::vec2(10 * c.factor),
                   what);
        // The pivot is the lower-left corner here, so the Transform's world position must be that
        // scaled corner.
        EXPECT_NEAR(corner->transform()->position().x, 10 * c.factor, kEps) << what;
    }
}

// Position can be written through the RectTransform or through the plain Transform. Each write
// must reach the other side, and a later layout pass must not undo it.
TEST_F(UiLayoutTest, ScriptsMayMoveTheTransformOrSetScreenPositions) {
    Canvas* canvas = MakeCanvas();
    RectTransform* rt = MakeRect(canvas, "Tip", {{1, 1}, {1, 1}, {1, 1}, {-10, -10}, {40, 20}});
    Canvas::ForceUpdateCanvases();

    // The canvas scale is 1, so a local move of (-30, -5) changes the anchored position by the
    // same amount, from (-10, -10) to (-40, -15). It is read back at once, with no pass in
    // between.
    rt->transform()->localPosition += glm::vec3(-30, -5, 0);
    EXPECT_EQ(rt->anchoredPosition(), glm::vec2(-40, -15));
    ExpectRect(rt->GetScreenRect(), {1286, 733}, {1326, 753}, "moved through the Transform");

    // The move is kept relative to the anchor: a wider screen keeps it 40 px from the right edge.
    Screen::SetResolution(2000, 768);
    // The reference widens together with the screen to keep the scale at 1. Otherwise the width
    // ratio of 2000 / 1366 would scale the offset and the size too.
    canvas->referenceResolution = {2000, 768};
    Canvas::ForceUpdateCanvases();
    ExpectRect(rt->GetScreenRect(), {1920, 733}, {1960, 753}, "after the screen widened");

    // The position given is that of the pivot on screen, here the rectangle's top-right corner,
    // and not an offset from the anchor.
    rt->SetPosition({500, 300, 0});
    EXPECT_NEAR(rt->position().x, 500, kEps);
    EXPECT_NEAR(rt->position().y, 300, kEps);
    Canvas::ForceUpdateCanvases();
    EXPECT_NEAR(rt->transform()->position().x, 500, kEps) << "the layout pass keeps what SetPosition asked";
    EXPECT_NEAR(rt->transform()->position().y, 300, kEps);

    // With the pivot at the top-right, a 40 x 20 rectangle placed at (100, 100) reaches back to
    // (60, 80).
    rt->transform()->SetPosition({100, 100, 0});  // world position of an interface object = screen pixels
    Canvas::ForceUpdateCanvases();
    ExpectRect(rt->GetScreenRect(), {60, 80}, {100, 100}, "placed by Transform::SetPosition");
}

// The flag of SetParent decides what survives the move: true keeps the place on screen and
// recomputes the anchored position, false keeps the anchored position and lets the place on screen
// change.
TEST_F(UiLayoutTest, ReparentingKeepsTheAnchoredOrTheScreenPosition) {
    Canvas* canvas = MakeCanvas();
    RectTransform* left = MakeRect(canvas, "Left", {{0, 0}, {0, 0}, {0, 0}, {100, 100}, {200, 200}});
    RectTransform* right = MakeRect(canvas, "Right", {{1, 1}, {1, 1}, {1, 1}, {-50, -50}, {300, 300}});
    RectTransform* icon = MakeRect(left, "Icon", {{0, 0}, {0, 0}, {0, 0}, {10, 20}, {30, 30}});
    Canvas::ForceUpdateCanvases();
    ExpectRect(icon->GetScreenRect(), {110, 120}, {140, 150}, "under Left");

    // Right spans (1016, 418) to (1316, 718). To stay at x = 110, the icon needs an anchored x of
    // 110 - 1016 = -906, well outside its new parent.
    icon->transform()->SetParent(right->transform(), true);
    ExpectRect(icon->GetScreenRect(), {110, 120}, {140, 150},
               "moved under Right, keeping its place on screen");
    Canvas::ForceUpdateCanvases();
    ExpectRect(icon->GetScreenRect(), {110, 120}, {140, 150}, "and after the layout pass");
    EXPECT_NEAR(icon->anchoredPosition().x, 110 - 1016, kEps) << "now relative to Right's lower-left corner";

    // Moving back with false would carry the -906 along, so the anchored position is set to (10,
    // 20) again before the second half of the test.
    icon->transform()->SetParent(left->transform(), false);
    icon->SetAnchoredPosition({10, 20});
    Canvas::ForceUpdateCanvases();
    icon->transform()->SetParent(right->transform(), false);
    Canvas::ForceUpdateCanvases();
    // The same (10, 20) is now measured from Right's lower-left corner: 1016 + 10 = 1026 and 418 +
    // 20 = 438.
    ExpectRect(icon->GetScreenRect(), {1026, 438}, {1056, 468},
               "moved under Right, keeping its anchored position");
}

// offsetMin is the lower-left corner measured from the lower-left anchor, offsetMax the
// upper-right corner from the upper-right anchor. With anchors at the screen's corners the right
// edge is 1366 - 30 = 1336 and the top 768 - 40 = 728. Setting one corner must leave the other
// where it is.
TEST_F(UiLayoutTest, OffsetsAreTheEdgesRelativeToTheAnchors) {
    Canvas* canvas = MakeCanvas();
    RectTransform* rt = MakeRect(canvas, "Fill", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
    rt->SetOffsetMin({10, 20});
    rt->SetOffsetMax({-30, -40});
    ExpectRect(rt->GetScreenRect(), {10, 20}, {1336, 728}, "inset by offsets");
    EXPECT_NEAR(rt->offsetMin().x, 10, kEps);
    EXPECT_NEAR(rt->offsetMax().y, -40, kEps);
    // Axis 0 is the width. The anchors span the whole 1366, so a width of 200 can only come from a
    // negative size difference, 200 - 1366 = -1166; the anchors themselves stay.
    rt->SetSizeWithCurrentAnchors(0, 200);
    EXPECT_NEAR(rt->rect().width(), 200, kEps);
}

// The four flags are filled by position in the order control width, control height, expand width,
// expand height. Control lets the group set a child's size, expand shares the spare room out among
// the children.
struct RowCase {
    const char* name;
    bool controlWidth, controlHeight, expandWidth, expandHeight;
    UiAlignment alignment;
    float barWidth;
    std::array<std::array<float, 4>, 3> rects;  // x0, y0, x1, y1 of each child
};

// Without control the group works with the children's own sizes; with control it uses the minimum
// and preferred sizes of their LayoutElements. The two sets differ for each child, so a case that
// read the wrong set would show it.
TEST_F(UiLayoutTest, HorizontalLayoutGroupSpacesPadsAndAlignsItsChildren) {
    using A = UiAlignment;
    // Children: own sizes 50/70/40 x 30; they ask for preferred 80/60/100 x 20, minimum 20 x 10.
    // The bar is at the screen's bottom-left corner, 100 high, padding 5 all round, spacing 10.
    const RowCase cases[] = {
        {"own sizes, upper left",
         false,
         false,
         false,
         false,
         A::UpperLeft,
         400,
         {{{5, 65, 55, 95}, {65, 65, 135, 95}, {145, 65, 185, 95}}}},
        {"own sizes, middle centre",
         false,
         false,
         false,
         false,
         A::MiddleCenter,
         400,
         {{{110, 35, 160, 65}, {170, 35, 240, 65}, {250, 35, 290, 65}}}},
        {"own sizes, lower right",
         false,
         false,
         false,
         false,
         A::LowerRight,
         400,
         {{{215, 5, 265, 35}, {275, 5, 345, 35}, {355, 5, 395, 35}}}},
        {"controlled and expanded",
         true,
         true,
         true,
         true,
         A::UpperLeft,
         400,
         {{{5, 5, 128.333f, 95}, {138.333f, 5, 241.667f, 95}, {251.667f, 5, 395, 95}}}},
        {"controlled at preferred size",
         true,
         true,
         false,
         false,
         A::UpperLeft,
         400,
         {{{5, 75, 85, 95}, {95, 75, 155, 95}, {165, 75, 265, 95}}}},
        {"own sizes centred in expanded cells",
         false,
         false,
         true,
         false,
         A::MiddleCenter,
         400,
         {{{40, 35, 90, 65}, {170, 35, 240, 65}, {320, 35, 360, 65}}}},
        {"squeezed between minimum and preferred",
         true,
         true,
         false,
         false,
         A::UpperLeft,
         100,
         {{{5, 75, 28.333f, 95}, {38.333f, 75, 60.556f, 95}, {70.556f, 75, 95, 95}}}},
    };
    // Own widths add up to 160, and to 180 with the two gaps. Of the 390 inside the padding 210
    // are spare, so a centred row starts at 5 + 105 = 110 and a right-aligned one at 5 + 210 =
    // 215. With expansion each cell grows by 70: the first is 120 wide, from 5 to 125, and the 50
    // wide child centred in it lies at 40 to 90.
    const glm::vec2 ownSizes[3] = {{50, 30}, {70, 30}, {40, 30}};
    // Preferred widths take 240 + 20 = 260 of the 390. Expansion shares the spare 130 equally, so
    // the first child is 80 + 43.333 wide. In the 100 wide bar only 70 are left for children,
    // against a total minimum of 60 and preferred 240. Each child gets its minimum plus 10 / 180
    // of the way to its preferred width: 20 + 60 / 18 = 23.333 for the first.
    const float preferredWidths[3] = {80, 60, 100};
    for (const RowCase& c : cases) {
        Engine::ResetAll();
        Screen::SetResolution(1366, 768);
        Canvas* canvas = MakeCanvas();
        RectTransform* bar = MakeRect(canvas, "Bar", {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {c.barWidth, 100}});
        auto* group = bar->gameObject()->AddComponent<HorizontalLayoutGroup>();
        group->padding = {5, 5, 5, 5};
        group->spacing = 10;
        group->childAlignment = c.alignment;
        group->childControlWidth = c.controlWidth;
        group->childControlHeight = c.controlHeight;
        group->childForceExpandWidth = c.expandWidth;
        group->childForceExpandHeight = c.expandHeight;
        RectTransform* children[3];
        for (int i = 0; i < 3; ++i) {
            // The children start centred on one another in the bar, so the expected row can only
            // come from the group, which has to override these anchors.
            children[i] = MakeRect(bar, "Child" + std::to_string(i),
                                   {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, ownSizes[i]});
            auto* element = children[i]->gameObject()->AddComponent<LayoutElement>();
            element->preferredWidth = preferredWidths[i];
            element->preferredHeight = 20;
            element->minWidth = 20;
            element->minHeight = 10;
        }
        // Left out of the row: an inactive child and one that ignores layout.
        MakeRect(bar, "Hidden", {})->gameObject()->SetActive(false);
        // A further counted child would lengthen the row and shift the three measured ones in the
        // centred and right-aligned cases, and would take its share of the room where the group
        // expands.
        MakeRect(bar, "Loose", {})->gameObject()->AddComponent<LayoutElement>()->ignoreLayout = true;
        Canvas::ForceUpdateCanvases();
        for (int i = 0; i < 3; ++i) {
            const auto& r = c.rects[static_cast<std::size_t>(i)];
            ExpectRect(children[i]->GetScreenRect(), {r[0], r[1]}, {r[2], r[3]},
                       std::string(c.name) + ", child " + std::to_string(i));
        }
    }
}

// The group has to take up a new child, a child shown again, a change of sibling order and its own
// switching off, each at the next pass.
TEST_F(UiLayoutTest, LayoutGroupReactsToChildrenAppearing) {
    Canvas* canvas = MakeCanvas();
    RectTransform* bar = MakeRect(canvas, "Bar", {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {300, 50}});
    auto* group = bar->gameObject()->AddComponent<HorizontalLayoutGroup>();
    // With control and expansion off the children keep their width of 20, so places in the row are
    // multiples of 20 + 4 = 24.
    group->childControlWidth = group->childControlHeight = false;
    group->childForceExpandWidth = group->childForceExpandHeight = false;
    group->spacing = 4;
    RectTransform* a = MakeRect(bar, "A", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {20, 20}});
    RectTransform* b = MakeRect(bar, "B", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {20, 20}});
    b->gameObject()->SetActive(false);
    // This pass runs before C exists, so C must be picked up by a bar that has already been laid
    // out.
    Canvas::ForceUpdateCanvases();
    RectTransform* c = MakeRect(bar, "C", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {20, 20}});
    Canvas::ForceUpdateCanvases();
    EXPECT_NEAR(c->GetScreenRect().min.x, 24, kEps) << "C follows A while B is hidden";
    b->gameObject()->SetActive(true);
    Canvas::ForceUpdateCanvases();
    EXPECT_NEAR(b->GetScreenRect().min.x, 24, kEps);
    EXPECT_NEAR(c->GetScreenRect().min.x, 48, kEps);
    c->transform()->SetAsFirstSibling();
    Canvas::ForceUpdateCanvases();
    EXPECT_NEAR(c->GetScreenRect().min.x, 0, kEps) << "sibling order is row order";
    EXPECT_NEAR(a->GetScreenRect().min.x, 24, kEps);
    // Switched off (a pie menu places the buttons itself), the group leaves positions alone.
    group->SetEnabled(false);
    // The anchors the group gave C, at the bar's left edge, remain after it is switched off. C's
    // centre is therefore at 0 + 200 and its left edge at 190; with the original centre anchor it
    // would be 150 + 200 - 10 = 340.
    c->SetAnchoredPosition({200, -10});
    Canvas::ForceUpdateCanvases();
    EXPECT_NEAR(c->GetScreenRect().min.x, 190, kEps);
}

// Passes keep what they found on each object until its components change: a part added, or the
// last one taken away and another put in its place, counts at the next pass.
TEST_F(UiLayoutTest, PartsAddedOrReplacedAfterAPassCountAtTheNext) {
    Canvas* canvas = MakeCanvas();
    RectTransform* bar = MakeRect(canvas, "Bar", {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {300, 50}});
    const Placement centred{{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {20, 20}};
    RectTransform* a = MakeRect(bar, "A", centred);
    RectTransform* b = MakeRect(bar, "B", centred);
    // This first pass sees a bar without a group, which is what the next pass must not go on
    // assuming. A and B both stay centred, at 150 - 10 = 140.
    Canvas::ForceUpdateCanvases();
    EXPECT_NEAR(b->GetScreenRect().min.x, 140, kEps) << "no group yet: centred";
    const glm::vec2 onA = (a->GetScreenRect().min + a->GetScreenRect().max) * 0.5f;
    EXPECT_TRUE(EventSystem::RaycastAll(onA).empty()) << "nothing to hit yet";

    auto* group = bar->gameObject()->AddComponent<HorizontalLayoutGroup>();
    group->childControlWidth = group->childControlHeight = false;
    group->childForceExpandWidth = group->childForceExpandHeight = false;
    group->spacing = 4;
    Canvas::ForceUpdateCanvases();
    EXPECT_NEAR(b->GetScreenRect().min.x, 24, kEps) << "the new group lays the row out";

    World::Destroy(group);
    // A frame runs between the Destroy and the new component, so that the Image can take the
    // group's place. The bar then holds as many components as at the last pass, and a check that
    // only compared counts would miss the change.
    Engine::Tick(0.02);
    bar->gameObject()->AddComponent<Image>();  // in the group's place, last in the list
    // Measured from the left edge anchor that the group left behind, the centre is at 100 and the
    // left edge at 90.
    b->SetAnchoredPosition({100, 0});
    Canvas::ForceUpdateCanvases();
    // The group anchored B at the bar's left edge; gone, it no longer moves B back to 24.
    EXPECT_NEAR(b->GetScreenRect().min.x, 90, kEps) << "B stays where it was put";
    // No pass follows this addition, so the raycast itself must notice the new Image. B has none
    // and cannot be hit.
    a->gameObject()->AddComponent<Image>();
    const glm::vec2 onANow = (a->GetScreenRect().min + a->GetScreenRect().max) * 0.5f;
    const std::vector<GameObject*> hits = EventSystem::RaycastAll(onANow);
    // An ASSERT, because the lines below index into the vector. The order is front to back: a
    // child is drawn over its parent and so comes first.
    ASSERT_EQ(hits.size(), 2u) << "A's new image, then the bar's under it";
    EXPECT_EQ(hits[0], a->gameObject());
    EXPECT_EQ(hits[1], bar->gameObject());
}

// anchor is the point on screen from which the text is drawn; horizontal tells how the lines sit
// against its x.
struct AlignCase {
    UiAlignment alignment;
    glm::vec2 anchor;
    TextAlignment horizontal;
};

// The label covers (100, 100) to (300, 200). The anchor's x is the left edge, centre or right edge
// of that rectangle, and its y is the top of the text block. Middle gives 150 + 12 = 162 and lower
// 100 + 24 = 124. The empty tag pair inside the text must add nothing to its size.
TEST_F(UiLayoutTest, TextIsPlacedInItsRectangleByAlignment) {
    // Fixed metrics: 0.5 em per character, 1.2 em lines; "abcd" at 20 is 40 x 24.
    const AlignCase cases[] = {
        {UiAlignment::UpperLeft, {100, 200}, TextAlignment::Left},
        {UiAlignment::UpperRight, {300, 200}, TextAlignment::Right},
        {UiAlignment::MiddleCenter, {200, 162}, TextAlignment::Center},
        {UiAlignment::MiddleLeft, {100, 162}, TextAlignment::Left},
        {UiAlignment::LowerCenter, {200, 124}, TextAlignment::Center},
        {UiAlignment::LowerRight, {300, 124}, TextAlignment::Right},
    };
    for (const AlignCase& c : cases) {
        Engine::ResetAll();
        Screen::SetResolution(1366, 768);
        Canvas* canvas = MakeCanvas();
        RectTransform* rt = MakeRect(canvas, "Label", {{0, 0}, {0, 0}, {0, 0}, {100, 100}, {200, 100}});
        auto* text = rt->gameObject()->AddComponent<Text>();
        text->text = "ab<B></B>cd";
        text->fontSize = 20;
        text->alignment = c.alignment;
        Canvas::ForceUpdateCanvases();
        const UiDrawList list = UiDrawList::Build();
        const UiDrawCommand* command = list.Find(rt->gameObject());
        ASSERT_NE(command, nullptr);
        EXPECT_EQ(command->kind, UiDrawCommand::Kind::Text);
        EXPECT_NEAR(command->anchor.x, c.anchor.x, kEps) << static_cast<int>(c.alignment);
        EXPECT_NEAR(command->anchor.y, c.anchor.y, kEps) << static_cast<int>(c.alignment);
        EXPECT_EQ(command->horizontalAlignment, c.horizontal);
        EXPECT_FLOAT_EQ(command->fontSize, 20);
    }
}

// The screen is twice the reference both ways, so font size and wrap width in the draw command are
// double the values set on the component.
TEST_F(UiLayoutTest, TextShowsItsContentWithoutTagsAndScalesWithTheCanvas) {
    Screen::SetResolution(2732, 1536);
    Canvas* canvas = MakeCanvas();
    RectTransform* rt = MakeRect(canvas, "Life", {{0, 1}, {0, 1}, {0, 1}, {10, -10}, {50, 30}});
    auto* text = rt->gameObject()->AddComponent<Text>();
    text->text = "<B><I>Life</I></B>: <color=#ff3232ff>20</color> <colour=red>";
    text->fontSize = 16;
    EXPECT_EQ(text->GetParsedText(), "Life: 20 <colour=red>") << "a malformed tag stays visible";
    // With rich text off nothing is parsed, and the tags are shown as ordinary characters.
    text->richText = false;
    EXPECT_EQ(text->GetParsedText(), text->text);
    text->richText = true;

    Canvas::ForceUpdateCanvases();
    const UiDrawList list = UiDrawList::Build();
    const UiDrawCommand* command = list.Find(rt->gameObject());
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->text, text->text) << "the renderer gets the tags to style the runs";
    EXPECT_FLOAT_EQ(command->fontSize, 32) << "canvas scale 2";
    EXPECT_NEAR(command->wrapWidth, 100, kEps) << "wraps at the rect's width on screen";

    // The string is not empty but its parsed form is. Whether to draw has to be decided on the
    // visible text.
    text->text = "<B></B>";
    EXPECT_EQ(UiDrawList::Build().Find(rt->gameObject()), nullptr) << "nothing visible, nothing drawn";
}

// An outlined label is drawn four times in the outline colour, plain and shifted diagonally by
// the distance on screen, before the label itself.
TEST_F(UiLayoutTest, OutlineDrawsShiftedPlainCopiesBehindTheText) {
    Screen::SetResolution(2732, 1536);
    Canvas* canvas = MakeCanvas();
    RectTransform* rt = MakeRect(canvas, "Message", {{0, 0}, {0, 0}, {0, 0}, {100, 100}, {200, 40}});
    auto* text = rt->gameObject()->AddComponent<Text>();
    text->text = "<color=#ffff00ff>Invalid</color> Build Point";
    text->fontSize = 20;
    auto* outline = rt->gameObject()->AddComponent<Outline>();
    outline->effectColor = {0, 0, 0, 1};
    outline->effectDistance = {1.5f, 2};
    Canvas::ForceUpdateCanvases();
    const UiDrawList list = UiDrawList::Build();
    // Four copies and the label. The label must be the last command, since later commands are
    // drawn over earlier ones.
    ASSERT_EQ(list.size(), 5u);
    const UiDrawCommand& own = list.commands.back();
    EXPECT_FALSE(own.outline);
    EXPECT_EQ(list.Find(rt->gameObject()), &own) << "Find skips the copies";
    EXPECT_EQ(own.text, text->text);
    std::vector<glm::vec2> offsets;
    for (std::size_t i = 0; i < 4; ++i) {
        const UiDrawCommand& copy = list.commands[i];
        EXPECT_TRUE(copy.outline);
        EXPECT_EQ(copy.text, "Invalid Build Point") << "the tags would colour the outline";
        EXPECT_FALSE(copy.richText);
        EXPECT_EQ(copy.color, glm::vec4(0, 0, 0, 1));
        // Measured against the label's own anchor, so the check does not depend on where the text
        // lies in its rectangle.
        offsets.push_back(copy.anchor - own.anchor);
    }
    // The distance of (1.5, 2) becomes (3, 4) on screen, with each combination of signs. The
    // search accepts the four copies in whatever order they were added.
    for (const glm::vec2 expected : {glm::vec2(-3, -4), glm::vec2(3, -4), glm::vec2(-3, 4), glm::vec2(3, 4)})
        EXPECT_NE(std::find_if(offsets.begin(), offsets.end(),
                               [&](glm::vec2 o) { return glm::length(o - expected) < kEps; }),
                  offsets.end())
            << "canvas scale 2 doubles the distance: " << expected.x << ", " << expected.y;

    outline->SetEnabled(false);
    EXPECT_EQ(UiDrawList::Build().size(), 1u);
}

// Uses the fixed metrics first, at size 10: 5 units per character and 12 per line. Those checks
// come before the font is loaded, so they run even on a machine where the rest is skipped.
TEST_F(UiLayoutTest, TextPreferredSizeUsesTheBackendMetrics) {
    Canvas* canvas = MakeCanvas();
    RectTransform* rt = MakeRect(canvas, "Desc", {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {100, 10}});
    auto* text = rt->gameObject()->AddComponent<Text>();
    text->fontSize = 10;
    text->text = "aaaa bbbb cccc";  // 14 characters of 5 units
    // The preferred width is that of the unwrapped line, so the width of the rectangle does not
    // enter into it.
    EXPECT_NEAR(text->preferredWidth(), 70, kEps);
    rt->sizeDelta.x = 50;  // "aaaa bbbb" is 45 wide, so three words make two lines
    EXPECT_NEAR(text->preferredHeight(), 24, kEps);
    // With overflow the text is never broken, so the same three words need a single line of 12.
    text->horizontalOverflow = Text::HorizontalOverflow::Overflow;
    EXPECT_NEAR(text->preferredHeight(), 12, kEps);

    // A content size fitter grows the label's rectangle to its text.
    text->horizontalOverflow = Text::HorizontalOverflow::Wrap;
    auto* fitter = rt->gameObject()->AddComponent<ContentSizeFitter>();
    // Only the height is fitted. The width stays at 50, where the text wraps to two lines, and the
    // height grows from 10 to 24.
    fitter->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    Canvas::ForceUpdateCanvases();
    EXPECT_NEAR(rt->rect().height(), 24, kEps);

    std::string error;
    std::unique_ptr<Font> font = Font::LoadDefault(32.0f, error);
    if (!font) GTEST_SKIP() << "no DejaVu font on this machine: " << error;
    FontTextMetrics metrics(*font);
    text->text = "<color=#ffc864ff>Gold</color> 250";
    EXPECT_NEAR(text->preferredWidth(), 40, kEps) << "8 characters of 5 units";
    // From here to the reset below, text is measured through a pointer to a local object. Keep to
    // EXPECT in between: a failing ASSERT would return early and leave the pointer set after the
    // object is gone.
    TextMetrics::SetCurrent(&metrics);
    EXPECT_NEAR(text->preferredWidth(), font->MeasureText("Gold 250", 10).x, kEps) << "tags take no room";
    EXPECT_GT(text->preferredWidth(), 0);
    // Must come before metrics goes out of scope, or later tests would measure text through a
    // dangling pointer.
    TextMetrics::SetCurrent(nullptr);
}

// origin is read according to the method: for horizontal fills 0 is left and 1 right, for vertical
// ones 0 is bottom and 1 top, and for radial ones 0 is bottom, 2 top and 3 left. uv holds the
// lower corner, then the upper one. An empty polygon means that the outline is not checked.
struct FillCase {
    const char* name;
    Image::FillMethod method;
    int origin;
    bool clockwise;
    float amount;
    ScreenRect drawRect;
    glm::vec4 uv;
    std::vector<glm::vec2> polygon;
};

// Straight fills cut both the rectangle and the texture coordinates: a quarter from the left is 50
// of 200 pixels and u from 0 to 0.25. Radial fills keep both whole and express the share as a
// polygon that starts at the centre. Their angle is measured as if the image were square, so three
// eighths from the bottom end exactly in the corner (300, 200), although the image is twice as
// wide as high.
TEST_F(UiLayoutTest, FilledImagesShowTheirShareInTheDrawList) {
    using M = Image::FillMethod;
    // The image covers (100, 100) - (300, 200).
    const FillCase cases[] = {
        {"from the left",
         M::Horizontal,
         0,
         true,
         0.25f,
         {{100, 100}, {150, 200}},
         {0, 0, 0.25f, 1},
         {{100, 100}, {150, 100}, {150, 200}, {100, 200}}},
        {"from the right", M::Horizontal, 1, true, 0.25f, {{250, 100}, {300, 200}}, {0.75f, 0, 1, 1}, {}},
        {"from the bottom", M::Vertical, 0, true, 0.5f, {{100, 100}, {300, 150}}, {0, 0, 1, 0.5f}, {}},
        {"from the top", M::Vertical, 1, true, 0.5f, {{100, 150}, {300, 200}}, {0, 0.5f, 1, 1}, {}},
        {"a quarter clockwise from the top",
         M::Radial360,
         2,
         true,
         0.25f,
         {{100, 100}, {300, 200}},
         {0, 0, 1, 1},
         {{200, 150}, {200, 200}, {300, 200}, {300, 150}}},
        {"three eighths anticlockwise from the bottom",
         M::Radial360,
         0,
         false,
         0.375f,
         {{100, 100}, {300, 200}},
         {0, 0, 1, 1},
         {{200, 150}, {200, 100}, {300, 100}, {300, 200}}},
        {"an eighth clockwise from the left",
         M::Radial360,
         3,
         true,
         0.125f,
         {{100, 100}, {300, 200}},
         {0, 0, 1, 1},
         {{200, 150}, {100, 150}, {100, 200}}},
    };
    for (const FillCase& c : cases) {
        Engine::ResetAll();
        Screen::SetResolution(1366, 768);
        Canvas* canvas = MakeCanvas();
        RectTransform* rt = MakeRect(canvas, "Cooldown", {{0, 0}, {0, 0}, {0, 0}, {100, 100}, {200, 100}});
        auto* image = rt->gameObject()->AddComponent<Image>();
        image->imageType = Image::Type::Filled;
        image->fillMethod = c.method;
        image->fillOrigin = c.origin;
        image->fillClockwise = c.clockwise;
        image->fillAmount = c.amount;
        image->sprite = "ring";
        // Built without a layout pass, so the draw list has to find the rectangle from the current
        // fields.
        const UiDrawList list = UiDrawList::Build();
        const UiDrawCommand* command = list.Find(rt->gameObject());
        ASSERT_NE(command, nullptr) << c.name;
        EXPECT_EQ(command->sprite, "ring");
        ExpectRect(command->drawRect, c.drawRect.min, c.drawRect.max, c.name);
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(command->uvRect[i], c.uv[i], kEps) << c.name;
        if (c.polygon.empty()) continue;
        const auto polygon = command->FillPolygon();
        // Stops on a different number of points, because the loop below runs over the actual
        // polygon and would read past the end of a shorter expected one.
        ASSERT_EQ(polygon.size(), c.polygon.size()) << c.name;
        for (std::size_t i = 0; i < polygon.size(); ++i) {
            EXPECT_NEAR(polygon[i].x, c.polygon[i].x, kEps) << c.name << " point " << i;
            EXPECT_NEAR(polygon[i].y, c.polygon[i].y, kEps) << c.name << " point " << i;
        }
    }

    // Empty and out-of-range fills.
    Engine::ResetAll();
    Screen::SetResolution(1366, 768);
    Canvas* canvas = MakeCanvas();
    RectTransform* rt = MakeRect(canvas, "Bar", {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {100, 10}});
    auto* image = rt->gameObject()->AddComponent<Image>();
    image->imageType = Image::Type::Filled;
    // At zero there must be no command at all, not one with an empty rectangle.
    image->fillAmount = 0.0f;
    EXPECT_EQ(UiDrawList::Build().Find(rt->gameObject()), nullptr) << "an empty bar draws nothing";
    // Without the clamp a 100 wide bar would reach 170.
    image->fillAmount = 1.7f;
    ASSERT_NE(UiDrawList::Build().Find(rt->gameObject()), nullptr);
    EXPECT_FLOAT_EQ(UiDrawList::Build().Find(rt->gameObject())->drawRect.max.x, 100) << "clamped to full";
}

// The canvas to be drawn last is created first, so the order must come from sortingOrder and not
// from creation.
TEST_F(UiLayoutTest, DrawListOrdersCanvasesThenSiblingsAndClipsToMasks) {
    Canvas* top = MakeCanvas();
    top->sortingOrder = 5;
    top->gameObject()->name = "Top";
    Canvas* bottom = MakeCanvas();
    bottom->gameObject()->name = "Bottom";
    auto image = [](RectTransform* rt) {
        rt->gameObject()->AddComponent<Image>();
        return rt->gameObject();
    };
    image(MakeRect(top, "Popup", {}));
    GameObject* panel = image(MakeRect(bottom, "Panel", {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {100, 100}}));
    // Clips the panel's children to (0, 0) - (100, 100). First, from 50 to 150, is cut; Second
    // lies wholly inside; Outside starts at x = 150 and gets no command.
    panel->AddComponent<RectMask>();
    GameObject* first = image(MakeRect(panel->GetComponent<RectTransform>(), "First",
                                       {{0, 0}, {0, 0}, {0, 0}, {50, 50}, {100, 100}}));
    GameObject* second = image(MakeRect(panel->GetComponent<RectTransform>(), "Second",
                                        {{0, 0}, {0, 0}, {0, 0}, {10, 10}, {20, 20}}));
    GameObject* outside = image(MakeRect(panel->GetComponent<RectTransform>(), "Outside",
                                         {{0, 0}, {0, 0}, {0, 0}, {150, 0}, {20, 20}}));
    const UiDrawList list = UiDrawList::Build();
    std::vector<std::string> order;
    for (const UiDrawCommand& c : list.commands) order.push_back(c.object->name);
    EXPECT_EQ(order, (std::vector<std::string>{"Panel", "First", "Second", "Popup"}))
        << "the lower canvas first, parents before children, the masked-out child left out";
    EXPECT_EQ(list.Find(outside), nullptr);
    const UiDrawCommand* clipped = list.Find(first);
    ASSERT_NE(clipped, nullptr);
    EXPECT_TRUE(clipped->clipped);
    ExpectRect(clipped->clip, {0, 0}, {100, 100}, "clip of the mask");
    EXPECT_FALSE(list.Find(panel)->clipped) << "a mask clips what is below it, not itself";

    second->transform()->SetAsFirstSibling();
    order.clear();
    // The list is a temporary, but commands is a data member of it, so the loop keeps the whole
    // list alive. That would not hold if commands became a function returning a reference.
    for (const UiDrawCommand& c : UiDrawList::Build().commands) order.push_back(c.object->name);
    EXPECT_EQ(order, (std::vector<std::string>{"Panel", "Second", "First", "Popup"}));
}

// Runs the whole path from prefab file to draw list, at scale 1 and again at scale 2.
TEST_F(UiLayoutTest, HudPrefabLoadsFromJsonAndLaysOut) {
    GameObject* prefab = Resources::Load("prefabs/UiHud");
    // The log is tested for being empty first, as the load may fail without an entry and back() on
    // an empty container is undefined.
    ASSERT_NE(prefab, nullptr) << (Log::Entries().empty() ? "" : Log::Entries().back().text);
    for (float width : {1366.0f, 2732.0f}) {
        Screen::SetResolution(static_cast<int>(width), static_cast<int>(width * 768.0f / 1366.0f));
        const float s = width / 1366.0f;
        GameObject* hud = World::Instantiate(prefab);
        ASSERT_NE(hud, nullptr);
        // No explicit layout call follows: the frame itself must have placed everything before the
        // checks below.
        Engine::Tick(0.02);  // the canvas lays out at the end of the frame
        Transform* bar = hud->transform()->Find("BuildBar");
        ASSERT_NE(bar, nullptr);
        ASSERT_EQ(bar->childCount(), 3);
        // Bar: 330 x 90, bottom centre, 20 up; buttons 90 x 70, spacing 10, padding 10, centred.
        const float barLeft = width / 2 - 165 * s;
        // The three buttons and two gaps take 290 of the bar's 330, leaving 20 on either side. At
        // scale 1 the bar starts at 683 - 165 = 518 and the buttons at 538, 638 and 738. Their
        // lower edge is 20 for the bar plus 10 of padding.
        for (int i = 0; i < 3; ++i) {
            auto* rt = bar->GetChild(i)->gameObject()->GetComponent<RectTransform>();
            ASSERT_NE(rt, nullptr);
            const float left = barLeft + (20 + 100 * i) * s;
            ExpectRect(rt->GetScreenRect(), {left, 30 * s}, {left + 90 * s, 100 * s},
                       "button " + std::to_string(i) + " at width " + std::to_string(width));
            EXPECT_NE(rt->gameObject()->GetComponent<Button>(), nullptr);
        }
        const UiDrawList list = UiDrawList::Build();
        const UiDrawCommand* life = list.Find(World::Find("LifeLabel"));
        ASSERT_NE(life, nullptr);
        EXPECT_EQ(life->kind, UiDrawCommand::Kind::Text);
        EXPECT_EQ(World::Find("LifeLabel")->GetComponent<Text>()->GetParsedText(), "Life: 20");
        EXPECT_FLOAT_EQ(life->fontSize, 24 * s);
        const UiDrawCommand* label = list.Find(bar->GetChild(1)->Find("Text")->gameObject());
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text, "Tower 2");
        const UiDrawCommand* cooldown = list.Find(World::Find("Cooldown"));
        ASSERT_NE(cooldown, nullptr);
        EXPECT_EQ(cooldown->fillMethod, Image::FillMethod::Radial360);
        EXPECT_FLOAT_EQ(cooldown->fillAmount, 0.25f);
        // A square of 64 units, 10 away from the top and right edges of the screen: 74 - 10 = 64.
        ExpectRect(cooldown->rect, {width - 74 * s, width * 768 / 1366 - 74 * s},
                   {width - 10 * s, width * 768 / 1366 - 10 * s}, "cooldown in the top-right corner");
        // Removed at once, so that the lookups by name in the second round cannot find objects of
        // the first.
        World::DestroyImmediate(hud);
    }
    // The message is only evaluated when the check fails, and then the log holds at least the
    // entry that was found.
    EXPECT_FALSE(Log::Contains("UI:")) << Log::Entries().back().text;
}

// expected is a part of the error message, not the whole of it.
struct BadUiCase {
    const char* json;
    const char* expected;
};

// All four strings are well-formed JSON, so the errors must come from the scene loader and not
// from the parser. They cover a value of the wrong type, unknown names for an enumerated value and
// an unknown key inside a nested object. The file name passed in must appear in each message.
TEST_F(UiLayoutTest, BrokenInterfaceDataNamesTheObjectAndField) {
    const BadUiCase cases[] = {
        {R"({"objects":[{"name":"Bar","components":[{"type":"RectTransform","anchorMin":"left"}]}]})",
         "object 'Bar', RectTransform field 'anchorMin'"},
        {R"({"objects":[{"name":"Ring","components":[{"type":"RectTransform"},{"type":"Image","fillMethod":"Radial90"}]}]})",
         "Image field 'fillMethod': unknown value \"Radial90\""},
        {R"({"objects":[{"name":"Row","components":[{"type":"HorizontalLayoutGroup","padding":{"left":1,"middle":2}}]}]})",
         "unknown field 'middle'"},
        {R"({"objects":[{"name":"Label","components":[{"type":"Text","alignment":"Centre"}]}]})",
         "Text field 'alignment': unknown value \"Centre\""},
    };
    for (const BadUiCase& c : cases) {
        const auto result = SceneLoader::LoadObjects(nlohmann::json::parse(c.json), "hud.json", true);
        EXPECT_FALSE(result.ok) << c.json;
        EXPECT_NE(result.error.find(c.expected), std::string::npos) << result.error;
        EXPECT_NE(result.error.find("hud.json"), std::string::npos) << result.error;
    }
}

TEST_F(UiLayoutTest, QuestionableValuesAreReportedAndSoftened) {
    GameObject* object = World::CreateGameObject("Odd");
    object->AddComponent<Canvas>();
    EXPECT_NE(object->GetComponent<RectTransform>(), nullptr) << "a canvas brings its rectangle";
    GameObject* orphan = World::CreateGameObject("Orphan");
    orphan->AddComponent<Image>();
    // Reported as soon as the component is added, with no frame or layout pass in between.
    EXPECT_TRUE(Log::Contains("UI: Image on 'Orphan' has no RectTransform"));

    GameObject* loaded = World::CreateTemplate("Loaded");
    auto* wide = loaded->AddComponent<Canvas>();
    // Set on the template, so the bad value is already there when the copy is made and the message
    // can be expected right after Instantiate. A width of 0 would otherwise be a divisor in the
    // scale.
    wide->referenceResolution = {0, 768};
    World::Instantiate(loaded);
    EXPECT_TRUE(Log::Contains("UI: Canvas 'Loaded' has a referenceResolution that is not positive"));
    const auto copies = World::FindObjectsOfType<Canvas>();
    // The canvas on Odd and the instantiated copy. The template itself must not be found as part
    // of the scene.
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_FLOAT_EQ(copies.back()->ScaleFactor(), 1.0f) << "falls back to the default reference";
}

// The canvases in drawing order are kept as they switch on and off: among equal sortingOrders a
// canvas shown again goes back to its place in the scene, not to the end.
TEST_F(UiLayoutTest, CanvasesShownAgainKeepTheirSceneOrder) {
    Canvas* a = MakeCanvas();
    a->gameObject()->name = "A";
    Canvas* b = MakeCanvas();
    b->gameObject()->name = "B";
    Canvas* back = MakeCanvas();
    back->gameObject()->name = "Back";
    // Created after A and B but sorted below them, so it has to come first; A and B share one
    // order and fall back on their place in the scene.
    back->sortingOrder = -1;
    Canvas* nested = MakeCanvas();
    nested->transform()->SetParent(a->transform(), false);
    // Asks for the roots afresh on each call, with no frame in between, so every switch below has
    // to take effect at once.
    auto names = [] {
        std::vector<std::string> out;
        for (const Canvas* c : Canvas::RootCanvasesInDrawOrder()) out.push_back(c->gameObject()->name);
        return out;
    };
    using Names = std::vector<std::string>;
    EXPECT_EQ(names(), (Names{"Back", "A", "B"})) << "a canvas below another is not a root";

    a->gameObject()->SetActive(false);
    EXPECT_EQ(names(), (Names{"Back", "B"}));
    a->gameObject()->SetActive(true);
    EXPECT_EQ(names(), (Names{"Back", "A", "B"}));
    b->SetEnabled(false);
    EXPECT_EQ(names(), (Names{"Back", "A"}));
    b->SetEnabled(true);
    EXPECT_EQ(names(), (Names{"Back", "A", "B"}));
    // No frame runs after this, so the canvas must already be left out while its destruction is
    // still pending. Its nested canvas must not turn up as a root in its place.
    World::Destroy(a->gameObject());
    EXPECT_EQ(names(), (Names{"Back", "B"})) << "gone from the frame it is destroyed in";
}

// The scale factor is kept between frames; it must follow the screen and the settings.
TEST_F(UiLayoutTest, ScaleFactorFollowsScreenAndSettingsChanges) {
    // The scale is read straight after each change, with no layout pass. Twice the width gives 2;
    // matching the height gives 768 / 768 = 1; halving the reference height gives 768 / 384 = 2.
    // With a constant pixel size the screen no longer counts and the given factor is used.
    Canvas* canvas = MakeCanvas({1366, 768}, 0.0f);
    EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 1.0f);
    Screen::SetResolution(2732, 768);
    EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 2.0f);
    canvas->matchWidthOrHeight = 1.0f;
    EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 1.0f);
    canvas->referenceResolution = {1366, 384};
    EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 2.0f);
    canvas->scaleMode = Canvas::ScaleMode::ConstantPixelSize;
    canvas->scaleFactor = 3.0f;
    EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 3.0f);
}

// A layout pass places a slider's fill whether or not the pass itself walks down to it: a fill
// in a hidden branch still follows its slider's size.
TEST_F(UiLayoutTest, SliderFillFollowsTheLayoutShownOrHidden) {
    // The first pass runs at a width of 200 with the area shown, leaving the fill 100 wide at x =
    // -50. Only then is the area hidden and the bar widened, so a fill that the second pass missed
    // would still have those old values.
    for (const bool areaShown : {true, false}) {
        SCOPED_TRACE(areaShown ? "fill area shown" : "fill area hidden");
        Engine::ResetAll();
        Canvas* canvas = MakeCanvas();
        RectTransform* bar = MakeRect(canvas, "Bar", {{0, 0}, {0, 0}, {0, 0}, {10, 10}, {200, 20}});
        RectTransform* area = MakeRect(bar, "FillArea", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
        RectTransform* fill = MakeRect(area, "Fill", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
        auto* slider = bar->gameObject()->AddComponent<Slider>();
        slider->fillRect = fill;
        slider->SetValue(0.5f);
        Canvas::ForceUpdateCanvases();
        area->gameObject()->SetActive(areaShown);
        bar->sizeDelta = {400, 20};
        Canvas::ForceUpdateCanvases();
        // The position is relative to the centre of the area, which reaches from -200 to 200. Half
        // a fill covers -200 to 0, and its centre is at -100.
        EXPECT_NEAR(fill->transform()->localPosition.x, -100.0f, kEps)
            << "the centre of the left half of a 400 wide area";
        EXPECT_NEAR(fill->rect().size().x, 200.0f, kEps);
    }
}

}  // namespace
}  // namespace td::engine
