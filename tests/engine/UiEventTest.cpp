/*
 * Drives the UI from fed pointer input to widget callbacks, and checks hit testing, clicks, tints,
 * group alpha, sliders and copies. A test builds widgets through the fixture's helpers, feeds
 * mouse or finger events through Pointers, and calls Frame(), which lets Input apply them and then
 * ticks the engine. Buttons made by the fixture append their callbacks to a shared log, which many
 * tests compare as a whole. World, Input and Screen are process-wide, so tests that loop over a
 * table start each row from Engine::ResetAll() and rebuild the scene.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ProcessTest.h"
#include "engine/Engine.h"
#include "engine/data/Resources.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"
#include "engine/log/Log.h"
#include "engine/render/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiDrawList.h"

namespace td::engine {
namespace {

// Feeds the engine's Input as a window backend would; Frame() applies what was fed.
struct Pointers {
    // Ending a touch needs a position, but Release() is given just an id, so the last one is kept
    // here. Mouse positions are not stored.
    std::map<int, glm::vec2> fingers;  // last position of each finger down

    // For a finger this also updates the stored position, so a later Release() ends the touch
    // where it was last moved.
    void Move(glm::vec2 at, int id = PointerState::kMouse) {
        if (id == PointerState::kMouse) {
            Input::Feed(InputEvent::PointerMove(at));
        } else {
            Input::Feed(InputEvent::TouchMove(id, at));
            fingers[id] = at;
        }
    }
    void Press(glm::vec2 at, int id = PointerState::kMouse) {
        if (id == PointerState::kMouse) {
            // The button event carries no position, so the move has to be fed first, or the press
            // would land where the mouse was before.
            Input::Feed(InputEvent::PointerMove(at));
            Input::Feed(InputEvent::ButtonDown(0));
        } else {
            Input::Feed(InputEvent::TouchBegin(id, at));
            fingers[id] = at;
        }
    }
    void Release(int id = PointerState::kMouse) {
        if (id == PointerState::kMouse) {
            Input::Feed(InputEvent::ButtonUp(0));
        } else {
            // Reads the stored position before the entry is erased. The finger must have been
            // pressed or moved earlier; for an unknown id the map lookup would supply a default
            // position.
            Input::Feed(InputEvent::TouchEnd(id, fingers[id]));
            fingers.erase(id);
        }
    }
    // Down and up between two frames: Input spreads them over two frames.
    void Tap(glm::vec2 at, int id = PointerState::kMouse) {
        // No frame runs between the two events, so a caller needs two Frame() calls: the first
        // brings the press, the second the release and the click.
        Press(at, id);
        Release(id);
    }
    void Reset() {
        // Both sides are reset together, so that no finger from an earlier run is remembered by
        // just one of them.
        Input::Reset();
        fingers.clear();
    }
};

// Holds the input feeder and the event log, and builds canvases, images and buttons in code so
// that a test knows their exact pixels.
class UiEventTest : public test::ProcessTest {
  protected:
    void SetUp() override {
        test::ProcessTest::SetUp();
        // The coordinates in the tests assume this size. Engine::ResetAll() undoes it, which is
        // why the table loops set it again.
        Screen::SetResolution(1366, 768);
        input.Reset();
    }
    void TearDown() override {
        input.Reset();
        test::ProcessTest::TearDown();
    }

    // Input has to apply the fed events before the tick, otherwise the widgets would see them one
    // frame late.
    static void Frame() {
        Input::NewFrame();
        Engine::Tick(0.02);
    }

    // May be called again for canvases stacked by sortingOrder; they share one EventSystem, as a
    // second would stay disabled. The canvases are all named "Canvas", so a test that looks one up
    // by name has to rename it first.
    Canvas* MakeScene(int sortingOrder = 0) {
        GameObject* canvasObject = World::CreateGameObject("Canvas");
        canvasObject->AddComponent<RectTransform>();
        auto* canvas = canvasObject->AddComponent<Canvas>();
        canvas->sortingOrder = sortingOrder;
        if (!EventSystem::current()) World::CreateGameObject("EventSystem")->AddComponent<EventSystem>();
        return canvas;
    }

    // An image at the screen's bottom-left corner plus `at`, `size` big.
    template <class Parent>  // a GameObject or a component of one
    static GameObject* MakeImage(Parent* parent, const std::string& name, glm::vec2 at, glm::vec2 size) {
        GameObject* object = World::CreateGameObject(name);
        object->transform()->SetParent(parent->transform(), false);
        auto* rt = object->AddComponent<RectTransform>();
        // With anchors and pivot at the parent's bottom-left corner, `at` is a plain offset from
        // it and sizeDelta is the size itself. Nested offsets add up: a button at (100, 100) in a
        // panel at (200, 100) starts at (300, 200).
        rt->anchorMin = rt->anchorMax = rt->pivot = glm::vec2(0.0f);
        rt->sizeDelta = size;
        object->AddComponent<Image>();
        // Children are placed relative to the parent's corner; the canvas corner is the screen's.
        rt->SetAnchoredPosition(at);
        return object;
    }

    // Wires the button's events to the log. The lambdas copy the name, because the parameter is
    // gone by the time they fire. Listeners that a test adds come after these.
    template <class Parent>
    Button* MakeButton(Parent* parent, const std::string& name, glm::vec2 at, glm::vec2 size = {100, 50}) {
        auto* button = MakeImage(parent, name, at, size)->template AddComponent<Button>();
        button->onPointerEnter.AddListener([this, name](const PointerEvent& e) { Note("enter " + name, e); });
        button->onPointerExit.AddListener([this, name](const PointerEvent& e) { Note("exit " + name, e); });
        button->onPointerDown.AddListener([this, name](const PointerEvent& e) { Note("down " + name, e); });
        button->onPointerUp.AddListener([this, name](const PointerEvent& e) { Note("up " + name, e); });
        // A click carries no pointer, so a tap by finger 1 logs "click B" without the " #1" that
        // Note() adds to the other events.
        button->onClick.AddListener([this, name] { log.push_back("click " + name); });
        return button;
    }

    // Mouse entries stay bare, while finger entries end in the id: finger 1 pressing B gives "down
    // B #1".
    void Note(const std::string& what, const PointerEvent& e) {
        log.push_back(e.pointerId == PointerState::kMouse ? what : what + " #" + std::to_string(e.pointerId));
    }

    Pointers input;
    // Callbacks append here in the order they fire. Comparing the whole list also catches events
    // that should not have come.
    std::vector<std::string> log;
};

using Log_ = std::vector<std::string>;

// A change to the standard scene, a point to probe and the object expected there. The change runs
// once the scene is complete, so it can find objects by name.
struct HitCase {
    const char* name;
    std::function<void()> change;
    glm::vec2 point;
    const char* expected;  // nullptr: nothing is hit
};

TEST_F(UiEventTest, HitTestFindsTheTopMostBlockingGraphic) {
    // Back fills the screen; Panel (200..600 x 100..400) holds Button (300..400 x 200..250) under a
    // Label; Cover overlaps the button's right half; the Overlay canvas covers the top-left corner.
    const HitCase cases[] = {
        {"button over its panel", [] {}, {320, 220}, "Button"},
        {"panel around the button", [] {}, {250, 150}, "Panel"},
        {"later sibling on top", [] {}, {390, 220}, "Cover"},
        {"label that catches the pointer",
         [] { World::Find("Label")->GetComponent<Text>()->raycastTarget = true; },
         {320, 220},
         "Label"},
        {"image that lets the pointer through",
         [] { World::Find("Button")->GetComponent<Image>()->raycastTarget = false; },
         {320, 220},
         "Panel"},
        {"disabled image",
         [] { World::Find("Button")->GetComponent<Image>()->SetEnabled(false); },
         {320, 220},
         "Panel"},
        {"hidden button", [] { World::Find("Button")->SetActive(false); }, {320, 220}, "Panel"},
        {"group that lets raycasts through",
         [] { World::Find("Panel")->GetComponent<CanvasGroup>()->blocksRaycasts = false; },
         {320, 220},
         "Back"},
        {"a child group cannot block again under a non-blocking parent",
         [] {
             // The button's new group blocks raycasts by default, yet the parent's refusal wins
             // and the hit falls through to Back.
             World::Find("Panel")->GetComponent<CanvasGroup>()->blocksRaycasts = false;
             World::Find("Button")->AddComponent<CanvasGroup>();
         },
         {320, 220},
         "Back"},
        {"ignoring parent groups blocks again",
         [] {
             World::Find("Panel")->GetComponent<CanvasGroup>()->blocksRaycasts = false;
             World::Find("Button")->AddComponent<CanvasGroup>()->ignoreParentGroups = true;
         },
         {320, 220},
         "Button"},
        {"group that is not interactable still blocks",
         [] { World::Find("Panel")->GetComponent<CanvasGroup>()->interactable = false; },
         {320, 220},
         "Button"},
        {"transparent group still blocks",
         [] { World::Find("Panel")->GetComponent<CanvasGroup>()->alpha = 0; },
         {320, 220},
         "Button"},
        {"button sent to the back of its siblings",
         [] { World::Find("Cover")->transform()->SetAsFirstSibling(); },
         {390, 220},
         "Button"},
        {"higher canvas on top", [] {}, {50, 700}, "Overlay"},
        {"higher canvas lowered",
         [] { World::Find("OverlayCanvas")->GetComponent<Canvas>()->sortingOrder = -1; },
         {50, 700},
         "Back"},
        {"masked-out part of a child",
         [] {
             // Cover now spans x 380 to 780 and y 190 to 240, so (650, 220) is on it, but the mask
             // cuts it off at the panel's right edge of 600.
             World::Find("Panel")->AddComponent<RectMask>();
             World::Find("Cover")->GetComponent<RectTransform>()->sizeDelta = {400, 50};
         },
         {650, 220},
         "Back"},
        {"nothing", [] { World::Find("Back")->SetActive(false); }, {1000, 50}, nullptr},
    };
    for (const HitCase& c : cases) {
        Engine::ResetAll();  // also resets the screen
        Screen::SetResolution(1366, 768);
        Canvas* canvas = MakeScene();
        // Creation order is sibling order and later siblings lie on top, so Back goes first, and
        // Cover, made after Button, overlaps it from x 380 to 400.
        MakeImage(canvas, "Back", {0, 0}, {1366, 768});
        GameObject* panel = MakeImage(canvas, "Panel", {200, 100}, {400, 300});
        panel->AddComponent<CanvasGroup>();
        GameObject* button = MakeImage(panel, "Button", {100, 100}, {100, 50});
        GameObject* label = World::CreateGameObject("Label");
        label->transform()->SetParent(button->transform(), false);
        auto* labelRect = label->AddComponent<RectTransform>();
        // Stretches the label over the whole button, so it lies on top at (320, 220). The button
        // is still the expected hit there, because a Text does not catch the pointer unless
        // raycastTarget is switched on.
        labelRect->anchorMin = {0, 0};
        labelRect->anchorMax = {1, 1};
        labelRect->sizeDelta = {0, 0};
        label->AddComponent<Text>()->text = "Build";
        MakeImage(panel, "Cover", {180, 90}, {40, 80});
        Canvas* overlay = MakeScene(3);
        // The case that lowers this canvas finds it by its new name; under "Canvas" there would be
        // two.
        overlay->gameObject()->name = "OverlayCanvas";
        MakeImage(overlay, "Overlay", {0, 568}, {200, 200});
        c.change();
        // No frame has run since the scene was built, so the raycast depends on the fresh canvases
        // being laid out on demand.
        GameObject* hit = EventSystem::Raycast(c.point);
        if (!c.expected) {
            EXPECT_EQ(hit, nullptr) << c.name;
        } else {
            ASSERT_NE(hit, nullptr) << c.name;
            EXPECT_EQ(hit->name, c.expected) << c.name;
        }
    }
}

// A child lies above its parent, and a later sibling above the earlier one's whole branch. At
// (120, 120) that puts Front over Middle, although Middle is nested deeper.
TEST_F(UiEventTest, RaycastAllListsHitsTopMostFirst) {
    Canvas* canvas = MakeScene();
    GameObject* back = MakeImage(canvas, "Back", {0, 0}, {500, 500});
    MakeImage(back->GetComponent<RectTransform>(), "Middle", {0, 0}, {300, 300});
    MakeImage(canvas, "Front", {100, 100}, {50, 50});
    std::vector<std::string> names;
    for (GameObject* o : EventSystem::RaycastAll({120, 120})) names.push_back(o->name);
    EXPECT_EQ(names, (Log_{"Front", "Middle", "Back"}));
}

struct ClickCase {
    const char* name;
    std::function<void(Pointers&)> script;  // run one step per frame
    int frames;
    Log_ expected;
};

TEST_F(UiEventTest, ClickIsAPressAndReleaseOnTheSameButton) {
    // A covers x 0 to 100 and B 200 to 300, both up to y = 50; the third point is clear of both.
    const glm::vec2 onA{50, 25}, onB{250, 25}, empty{600, 600};
    const ClickCase cases[] = {
        {"press and release on A", nullptr, 0, {"enter A", "down A", "up A", "click A", "exit A"}},
        {"tap between two frames", nullptr, 0, {"enter A", "down A", "up A", "click A"}},
        {"press on A, release on B", nullptr, 0, {"enter A", "down A", "exit A", "enter B", "up A"}},
        {"press outside, release on A", nullptr, 0, {"enter A"}},
        {"press on A, wander off and back, release",
         nullptr,
         0,
         {"enter A", "down A", "exit A", "enter A", "up A", "click A"}},
    };
    using Step = std::function<void(Pointers&)>;
    // Row i is played against cases[i], so the two lists must keep the same order and length. In
    // the tap row the last step does nothing: its frame is there for the release that Input holds
    // back. When A is pressed and the release comes over B, the up event still goes to A and there
    // is no click.
    const std::vector<std::vector<Step>> scripts = {
        {[&](auto& p) { p.Move(onA); }, [&](auto& p) { p.Press(onA); }, [&](auto& p) { p.Release(); },
         [&](auto& p) { p.Move(empty); }},
        {[&](auto& p) { p.Move(onA); }, [&](auto& p) { p.Tap(onA); }, [](auto&) {}},
        {[&](auto& p) { p.Move(onA); }, [&](auto& p) { p.Press(onA); }, [&](auto& p) { p.Move(onB); },
         [&](auto& p) { p.Release(); }},
        {[&](auto& p) { p.Press(empty); }, [&](auto& p) { p.Move(onA); }, [&](auto& p) { p.Release(); }},
        {[&](auto& p) { p.Press(onA); }, [&](auto& p) { p.Move(empty); }, [&](auto& p) { p.Move(onA); },
         [&](auto& p) { p.Release(); }},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        Engine::ResetAll();
        Screen::SetResolution(1366, 768);
        // Cleared after the reset, so that nothing the old buttons may have logged on their way
        // out counts for this row.
        log.clear();
        input.Reset();
        Canvas* canvas = MakeScene();
        MakeButton(canvas, "A", {0, 0});
        MakeButton(canvas, "B", {200, 0});
        for (const Step& step : scripts[i]) {
            step(input);
            Frame();
        }
        EXPECT_EQ(log, cases[i].expected) << cases[i].name;
    }
}

// Hit tests see each canvas as the last frame laid it out; a canvas that frame did not lay out
// (frames that were not drawn, or a canvas made since) is laid out first. Here a row's layout
// group moves B to 200..300 once X joins the row at its front.
TEST_F(UiEventTest, CanvasesTheLastFrameLeftOutAreLaidOutBeforeTheHitTest) {
    struct Case {
        const char* name;
        bool framesNotDrawn;  // X joins during frames nobody sees
        bool copy;            // the row's canvas is a copy made after the last frame
    };
    const Case cases[] = {
        {"frames that were not drawn", true, false},
        {"a copy of a laid-out canvas", false, true},
    };
    // B lies at 100 to 200 until X, 100 wide, joins at the front and pushes it to 200 to 300. The
    // point is empty in the old layout, so a hit test on stale positions would miss.
    const glm::vec2 onMovedB{250, 25};
    for (const Case& c : cases) {
        Engine::ResetAll();
        Screen::SetResolution(1366, 768);
        log.clear();
        input.Reset();
        Canvas* canvas = MakeScene();
        GameObject* row = World::CreateGameObject("Row");
        row->transform()->SetParent(canvas->transform(), false);
        auto* rowRect = row->AddComponent<RectTransform>();
        rowRect->anchorMin = rowRect->anchorMax = rowRect->pivot = glm::vec2(0.0f);
        rowRect->sizeDelta = {600, 50};
        auto* group = row->AddComponent<HorizontalLayoutGroup>();
        // The children keep their own size and are packed from the left, which the positions in
        // this test depend on.
        group->childControlWidth = group->childControlHeight = false;
        group->childForceExpandWidth = group->childForceExpandHeight = false;
        MakeButton(row, "A", {0, 0});
        MakeButton(row, "B", {0, 0});
        Frame();  // drawn: A at 0..100, B at 100..200
        Canvas* shown = canvas;
        if (c.framesNotDrawn) {
            // The next frame runs without being drawn, so X joins the row without the canvas being
            // laid out for it. Rendering is on again before the press.
            Engine::SetRendering(false);
            MakeImage(row, "X", {0, 0}, {100, 50})->transform()->SetAsFirstSibling();
            Frame();
            Engine::SetRendering(true);
        }
        if (c.copy) {
            MakeImage(row, "X", {0, 0}, {100, 50})->transform()->SetAsFirstSibling();
            // Copied after X joined and with no frame in between, so no frame has laid out the
            // copy. It lies in the same place as the original, and the higher sortingOrder lets it
            // take the press.
            shown = World::Instantiate(canvas->gameObject())->GetComponent<Canvas>();
            shown->sortingOrder = 1;
            // Callbacks are not copied with the buttons, so these get their own, with a prefix
            // that tells them from the original's in the log.
            for (Button* b : shown->gameObject()->GetComponentsInChildren<Button>()) {
                const std::string name = "copy " + b->gameObject()->name;
                b->onPointerDown.AddListener(
                    [this, name](const PointerEvent&) { log.push_back("down " + name); });
            }
        }
        input.Press(onMovedB);
        Frame();
        const std::string expected = c.copy ? "down copy B" : "down B";
        // Looks for a single entry, since the enter events logged around it do not matter here.
        EXPECT_NE(std::find(log.begin(), log.end(), expected), log.end()) << c.name;
    }
}

TEST_F(UiEventTest, PointerEnterAndExitReachEveryObjectFromTheHitUp) {
    Canvas* canvas = MakeScene();
    Button* outer = MakeButton(canvas, "Outer", {0, 0}, {300, 300});
    MakeButton(outer, "Inner", {100, 100}, {50, 50});
    input.Move({20, 20});
    Frame();
    // Inner covers 100 to 150 inside Outer. Moving onto it keeps Outer on the path from the hit
    // up, so Outer gets no exit, and moving back gives it no second enter.
    input.Move({120, 120});
    Frame();
    input.Move({20, 20});
    Frame();
    input.Move({900, 20});
    Frame();
    EXPECT_EQ(log, (Log_{"enter Outer", "enter Inner", "exit Inner", "exit Outer"}));

    // A press goes to the nearest handler only.
    log.clear();
    // The pointer was last at (900, 20), off both buttons, so the tap enters them anew, outermost
    // first, before the press.
    input.Tap({120, 120});
    Frame();
    Frame();
    EXPECT_EQ(log, (Log_{"enter Outer", "enter Inner", "down Inner", "up Inner", "click Inner"}));
}

// A locked group still takes part in hit testing: the button gets its enter event and covers what
// lies below, while press, release and click are withheld.
TEST_F(UiEventTest, NonInteractableGroupBlocksClicksButNotThePointer) {
    Canvas* canvas = MakeScene();
    GameObject* panel = MakeImage(canvas, "Panel", {0, 0}, {400, 400});
    auto* group = panel->AddComponent<CanvasGroup>();
    group->interactable = false;
    Button* button = MakeButton(panel, "A", {0, 0});
    input.Move({50, 25});
    Frame();
    input.Press({50, 25});
    Frame();
    input.Release();
    Frame();
    EXPECT_EQ(log, (Log_{"enter A"})) << "no press, no release, no click while locked";
    EXPECT_TRUE(EventSystem::IsPointerOverUI(-1)) << "the locked button still covers the map";
    EXPECT_EQ(button->CurrentState(), Selectable::State::Disabled);
    const UiDrawList list = UiDrawList::Build();
    const UiDrawCommand* drawn = list.Find(button->gameObject());
    ASSERT_NE(drawn, nullptr);
    // The drawn colour is the image's colour times the tint, so this equality relies on the image
    // keeping its default colour.
    EXPECT_EQ(drawn->color, button->colors.disabledColor);

    group->interactable = true;
    // The pointer has not left the button, so unlocking it brings no new enter event.
    log.clear();
    input.Tap({50, 25});
    Frame();
    Frame();
    EXPECT_EQ(log, (Log_{"down A", "up A", "click A"}));

    // The button's own flag locks it too; a press accepted before the lock still gets its release.
    log.clear();
    input.Press({50, 25});
    Frame();
    button->interactable = false;
    input.Release();
    Frame();
    EXPECT_EQ(log, (Log_{"down A", "up A"}));
}

struct TintCase {
    const char* name;
    std::function<void(Pointers&)> script;
    Selectable::State state;
};

TEST_F(UiEventTest, ButtonTintShowsItsState) {
    const TintCase cases[] = {
        {"idle",
         [](auto& p) {
             p.Move({900, 600});
         },
         Selectable::State::Normal},
        {"hovered",
         [](auto& p) {
             p.Move({50, 25});
         },
         Selectable::State::Highlighted},
        {"pressed",
         [](auto& p) {
             p.Press({50, 25});
         },
         Selectable::State::Pressed},
    };
    for (const TintCase& c : cases) {
        Engine::ResetAll();
        Screen::SetResolution(1366, 768);
        input.Reset();
        Canvas* canvas = MakeScene();
        Button* button = MakeButton(canvas, "A", {0, 0});
        // The image, the highlight and the pressed tint each lower a different channel, so the
        // product shows which were used: hovered gives (0.5, 0.5, 1, 1) and pressed (0.5, 1, 0.5,
        // 1).
        button->GetComponent<Image>()->color = {0.5f, 1.0f, 1.0f, 1.0f};
        button->colors.highlightedColor = {1.0f, 0.5f, 1.0f, 1.0f};
        button->colors.pressedColor = {1.0f, 1.0f, 0.5f, 1.0f};
        c.script(input);
        Frame();
        EXPECT_EQ(button->CurrentState(), c.state) << c.name;
        const glm::vec4 expected = glm::vec4(0.5f, 1.0f, 1.0f, 1.0f) * button->CurrentTint();
        EXPECT_EQ(UiDrawList::Build().Find(button->gameObject())->color, expected) << c.name;
        // Hovered and pressed must have moved away from normalColor. An idle button is expected to
        // show that very colour, so its row compares with a plain 0.5 instead.
        EXPECT_NE(button->CurrentTint(),
                  c.state == Selectable::State::Normal ? glm::vec4(0.5f) : button->colors.normalColor)
            << c.name;
    }
}

// The outer values belong to the panel's group, the inner ones to the group on the icon inside it.
struct AlphaCase {
    const char* name;
    float outer, inner;
    bool innerIgnoresParents, outerEnabled;
    float expected;  // < 0: not drawn
};

// Alpha above one is clamped before multiplying, so 3.0 and 0.5 give 0.5. A disabled group counts
// as one, and an inner group that ignores its parents leaves the outer value out of the product.
TEST_F(UiEventTest, CanvasGroupAlphaMultipliesDownTheBranch) {
    const AlphaCase cases[] = {
        {"both halves", 0.5f, 0.5f, false, true, 0.25f},
        {"outer only", 0.4f, 1.0f, false, true, 0.4f},
        {"inner ignores the outer", 0.1f, 0.8f, true, true, 0.8f},
        {"outer disabled", 0.1f, 0.5f, false, false, 0.5f},
        {"faded out", 0.0f, 1.0f, false, true, -1.0f},
        {"above one is one", 3.0f, 0.5f, false, true, 0.5f},
    };
    for (const AlphaCase& c : cases) {
        Engine::ResetAll();  // also resets the screen
        Screen::SetResolution(1366, 768);
        Canvas* canvas = MakeScene();
        GameObject* panel = MakeImage(canvas, "Panel", {0, 0}, {400, 400});
        auto* outer = panel->AddComponent<CanvasGroup>();
        outer->alpha = c.outer;
        outer->SetEnabled(c.outerEnabled);
        GameObject* icon = MakeImage(panel, "Icon", {10, 10}, {50, 50});
        // The image's own alpha comes on top of the group's, so "both halves" ends at 0.5 * 0.25 =
        // 0.125.
        icon->GetComponent<Image>()->color = {1, 1, 1, 0.5f};
        auto* inner = icon->AddComponent<CanvasGroup>();
        inner->alpha = c.inner;
        inner->ignoreParentGroups = c.innerIgnoresParents;
        const UiDrawList list = UiDrawList::Build();
        const UiDrawCommand* drawn = list.Find(icon);
        // A graphic faded to zero gets no draw command at all, so there is nothing further to
        // compare.
        if (c.expected < 0) {
            EXPECT_EQ(drawn, nullptr) << c.name;
            continue;
        }
        ASSERT_NE(drawn, nullptr) << c.name;
        EXPECT_FLOAT_EQ(drawn->alpha, c.expected) << c.name;
        EXPECT_FLOAT_EQ(drawn->FinalColor().w, 0.5f * c.expected) << c.name;
        // Asked directly, without a draw list, the groups must give the same figure.
        EXPECT_FLOAT_EQ(CanvasGroup::GroupAlpha(icon), c.expected) << c.name;
    }
}

// Positions are measured from the left or bottom whatever the direction, so reversed sliders
// expect the complement: on a range of 0 to 10, a press at 0.25 gives 7.5 from right to left.
struct SliderCase {
    const char* name;
    Slider::Direction direction;
    bool wholeNumbers;
    float pressAt, dragTo;  // share of the track's length from its left or bottom
    float afterPress, afterDrag;
};

TEST_F(UiEventTest, SliderTakesItsValueFromThePointer) {
    using D = Slider::Direction;
    // Whole numbers round to the nearest: 0.27 of the track is 2.7 and becomes 3, 0.61 is 6.1 and
    // becomes 6. Shares outside 0 to 1 end at the limits of the range.
    const SliderCase cases[] = {
        {"left to right", D::LeftToRight, false, 0.25f, 0.75f, 2.5f, 7.5f},
        {"whole numbers", D::LeftToRight, true, 0.27f, 0.61f, 3.0f, 6.0f},
        {"dragged past the end", D::LeftToRight, false, 0.5f, 1.8f, 5.0f, 10.0f},
        {"dragged past the start", D::LeftToRight, false, 0.5f, -0.3f, 5.0f, 0.0f},
        {"right to left", D::RightToLeft, false, 0.25f, 0.75f, 7.5f, 2.5f},
        {"bottom to top", D::BottomToTop, false, 0.1f, 0.9f, 1.0f, 9.0f},
        {"top to bottom", D::TopToBottom, false, 0.1f, 0.9f, 9.0f, 1.0f},
    };
    for (const SliderCase& c : cases) {
        Engine::ResetAll();
        Screen::SetResolution(1366, 768);
        input.Reset();
        Canvas* canvas = MakeScene();
        // Track at (100, 100), 200 x 200 so both directions can be tried; fill and handle inside.
        GameObject* track = MakeImage(canvas, "Track", {100, 100}, {200, 200});
        auto* slider = track->AddComponent<Slider>();
        slider->minValue = 0;
        slider->maxValue = 10;
        slider->wholeNumbers = c.wholeNumbers;
        slider->direction = c.direction;
        GameObject* fill = MakeImage(track, "Fill", {0, 0}, {0, 0});
        auto* fillRect = fill->GetComponent<RectTransform>();
        // Anchored corner to corner with no extra size, the fill would cover the whole track; once
        // the slider holds it as fillRect, its length follows the value.
        fillRect->anchorMax = {1, 1};
        slider->fillRect = fillRect;
        std::vector<float> changes;
        slider->onValueChanged.AddListener([&changes](float v) { changes.push_back(v); });
        const bool vertical = c.direction == D::BottomToTop || c.direction == D::TopToBottom;
        // Turns a share of the track into a screen point: 0.25 becomes 100 + 200 * 0.25 = 150. The
        // other coordinate stays at 150, which is inside the track.
        auto at = [&](float share) {
            return vertical ? glm::vec2(150, 100 + 200 * share) : glm::vec2(100 + 200 * share, 150);
        };
        // Pressing beyond the track's ends only happens by dragging; start inside it.
        input.Press(at(c.pressAt));
        Frame();
        EXPECT_NEAR(slider->value(), c.afterPress, 1e-5f) << c.name;
        input.Move(at(c.dragTo));
        Frame();
        EXPECT_NEAR(slider->value(), c.afterDrag, 1e-5f) << c.name;
        input.Release();
        Frame();
        // The middle would give 5, a value no row ends on, so a drag that outlived the release
        // would show.
        input.Move(at(0.5f));
        Frame();
        EXPECT_NEAR(slider->value(), c.afterDrag, 1e-5f)
            << c.name << ": moving without a press changes nothing";
        ASSERT_EQ(changes.size(), 2u) << c.name << ": one notification per change";
        EXPECT_NEAR(changes[0], c.afterPress, 1e-5f) << c.name;
        EXPECT_NEAR(changes[1], c.afterDrag, 1e-5f) << c.name;
        // The fill covers the value's share of the track, from the start edge.
        const ScreenRect shown = fillRect->GetScreenRect();
        // A value of 7.5 fills 150 of the 200 pixels. Reversed directions fill from the far edge
        // at 300, the others from 100.
        const float share = c.afterDrag / 10.0f;
        const int axis = vertical ? 1 : 0;
        const bool reversed = c.direction == D::RightToLeft || c.direction == D::TopToBottom;
        EXPECT_NEAR(shown.Size()[axis], 200 * share, 1e-3f) << c.name;
        EXPECT_NEAR(reversed ? shown.max[axis] : shown.min[axis], reversed ? 300 : 100, 1e-3f) << c.name;
    }
}

TEST_F(UiEventTest, SliderIgnoresThePointerWhileLockedAndClampsCodeValues) {
    Canvas* canvas = MakeScene();
    GameObject* track = MakeImage(canvas, "Track", {0, 0}, {100, 20});
    auto* slider = track->AddComponent<Slider>();
    slider->SetValue(0.3f);
    slider->interactable = false;
    // At 90 of 100 pixels, this press would move an unlocked slider to about 0.9.
    input.Press({90, 10});
    Frame();
    EXPECT_FLOAT_EQ(slider->value(), 0.3f);
    // The lock concerns the pointer alone: code can still set the value, within the default range
    // that ends at 1.
    slider->SetValue(7.0f);
    EXPECT_FLOAT_EQ(slider->value(), 1.0f) << "values from code are clamped to the range";
    // The silent setter clamps as well, so -1 ends at the low end of the range.
    slider->SetValueWithoutNotify(-1.0f);
    EXPECT_FLOAT_EQ(slider->normalizedValue(), 0.0f);
}

TEST_F(UiEventTest, IsPointerOverUIFollowsEachPointer) {
    EXPECT_FALSE(EventSystem::IsPointerOverUI(-1)) << "no event system";
    Canvas* canvas = MakeScene();
    GameObject* panel = MakeImage(canvas, "Panel", {0, 0}, {200, 200});
    input.Move({50, 50});
    // Finger 0 comes down outside the 200 x 200 panel and finger 3 inside it, while the mouse
    // rests on it, so each id must get its own answer.
    input.Press({600, 600}, 0);
    input.Press({150, 150}, 3);
    Frame();
    EXPECT_TRUE(EventSystem::IsPointerOverUI(-1));
    EXPECT_FALSE(EventSystem::IsPointerOverUI(0)) << "finger 0 is over the map";
    EXPECT_TRUE(EventSystem::IsPointerOverUI(3));
    EXPECT_FALSE(EventSystem::IsPointerOverUI(7)) << "no such finger";

    input.Release(3);
    Frame();
    EXPECT_FALSE(EventSystem::IsPointerOverUI(3)) << "a lifted finger is over nothing";
    // The mouse is still at (50, 50). Only the group changes, and the next frame has to notice
    // that without any pointer movement.
    panel->AddComponent<CanvasGroup>()->blocksRaycasts = false;
    Frame();
    EXPECT_FALSE(EventSystem::IsPointerOverUI(-1)) << "a group that lets raycasts through does not block";
    EXPECT_EQ(EventSystem::current()->HoveredObject(-1), nullptr);
}

TEST_F(UiEventTest, TouchesPressButtonsIndependently) {
    Canvas* canvas = MakeScene();
    MakeButton(canvas, "A", {0, 0});
    MakeButton(canvas, "B", {200, 0});
    input.Move({900, 600});  // the mouse is a pointer too: keep it off the buttons
    input.Press({50, 25}, 0);
    input.Press({250, 25}, 1);
    Frame();
    EXPECT_EQ(EventSystem::current()->PressedObject(1)->name, "B");
    // A lifted finger hovers over nothing, so B gets its exit right after the click, whereas the
    // mouse stays over a button it has released.
    input.Release(1);
    Frame();
    input.Release(0);
    Frame();
    EXPECT_EQ(log, (Log_{"enter A #0", "down A #0", "enter B #1", "down B #1", "up B #1", "click B",
                         "exit B #1", "up A #0", "click A", "exit A #0"}));
}

TEST_F(UiEventTest, HidingAHoveredButtonStillSendsItsExit) {
    Canvas* canvas = MakeScene();
    Button* a = MakeButton(canvas, "A", {0, 0});
    // Covers one pixel in the corner, so it is not under the pointer when A is hidden.
    MakeImage(canvas, "Map", {0, 0}, {1, 1})->transform()->SetAsFirstSibling();
    input.Press({50, 25});
    Frame();
    // The pointer is still held down here. The hidden button is no longer hit and gets its exit,
    // but as the pressed object it is still owed the release.
    a->gameObject()->SetActive(false);
    Frame();
    input.Release();
    Frame();
    EXPECT_EQ(log, (Log_{"enter A", "down A", "exit A", "up A"})) << "no click on a hidden button";
    // The pointer has not moved, so the next frame's hit test alone has to find the button again.
    a->gameObject()->SetActive(true);
    Frame();
    EXPECT_EQ(log.back(), "enter A") << "showing it under the pointer enters again";
    EXPECT_EQ(a->CurrentState(), Selectable::State::Highlighted);
}

TEST_F(UiEventTest, HandlersMayDestroyOrHideWidgetsMidEvent) {
    Canvas* canvas = MakeScene();
    Button* a = MakeButton(canvas, "A", {0, 0});
    Button* b = MakeButton(canvas, "B", {200, 0});
    // Destroys the button while its own click is being delivered. The log's listener was added
    // before this one, and no exit follows for the destroyed button.
    a->onClick.AddListener([a] { Destroy(a->gameObject()); });
    // Switches the event system off during the very press it is delivering, so the release fed
    // with the same tap must not turn into a click.
    b->onPointerDown.AddListener([](const PointerEvent&) { World::Find("EventSystem")->SetActive(false); });
    input.Tap({50, 25});
    Frame();
    Frame();
    EXPECT_EQ(World::Find("A"), nullptr);
    input.Tap({250, 25});
    Frame();
    Frame();
    EXPECT_EQ(log, (Log_{"enter A", "down A", "up A", "click A", "enter B", "down B", "up B", "exit B"}))
        << "switching the event system off mid-press releases and leaves, without a click";
    EXPECT_FALSE(EventSystem::IsPointerOverUI(-1));
}

TEST_F(UiEventTest, ACopyOfAButtonStartsWithoutPointersOrCallbacks) {
    Canvas* canvas = MakeScene();
    Button* original = MakeButton(canvas, "A", {0, 0});
    input.Press({50, 25});
    Frame();
    // The copy has to be made in the middle of a press, or there would be no pressed state for it
    // to inherit by mistake.
    ASSERT_EQ(original->CurrentState(), Selectable::State::Pressed);
    GameObject* copy =
        World::Instantiate(original->gameObject(), {0, 0, 0}, glm::quat(1, 0, 0, 0), canvas->transform());
    copy->name = "Copy";
    auto* button = copy->GetComponent<Button>();
    EXPECT_EQ(button->CurrentState(), Selectable::State::Normal) << "no pointer has touched the copy";
    EXPECT_EQ(button->onClick.ListenerCount(), 0u) << "callbacks are wiring, not data";
    // This is the log listener from MakeButton; copying must leave it on the original.
    EXPECT_EQ(original->onClick.ListenerCount(), 1u);
    // Moved aside, the copy leaves the original the release and its click.
    copy->GetComponent<RectTransform>()->SetAnchoredPosition({400, 0});
    input.Release();
    Frame();
    EXPECT_EQ(log, (Log_{"enter A", "down A", "up A", "click A"}));
}

TEST_F(UiEventTest, OnlyOneEventSystemRuns) {
    MakeScene();
    EventSystem* first = EventSystem::current();
    // The newcomer ends up disabled, and the last check shows that it does not take over when the
    // first one is destroyed.
    auto* second = World::CreateGameObject("Extra")->AddComponent<EventSystem>();
    EXPECT_EQ(EventSystem::current(), first);
    EXPECT_FALSE(second->enabled());
    EXPECT_TRUE(Log::Contains("UI: a second EventSystem on 'Extra' stays disabled"));
    Destroy(first->gameObject());
    Frame();
    EXPECT_EQ(EventSystem::current(), nullptr);
}

TEST_F(UiEventTest, ScriptedInputBackendDrivesTheWidgets) {
    Canvas* canvas = MakeScene();
    MakeButton(canvas, "A", {0, 0});
    ScriptedInput script;
    // The mouse clicks first and stays on A while finger 2 taps it, so the finger gets an enter
    // and an exit of its own. The mouse's exit comes last, with the move scheduled at 6.
    script.Click(1, {50, 25}).Tap(4, 2, {60, 30}).At(6, InputEvent::PointerMove({500, 500}));
    // The backend gets its own copy of the script and is owned by the pointer handed over here.
    Input::SetBackend(std::make_unique<ScriptedInput>(script));
    Engine::Run(8);  // the backend's frame-start hook feeds Input each frame
    EXPECT_EQ(log, (Log_{"enter A", "down A", "up A", "click A", "enter A #2", "down A #2", "up A #2",
                         "click A", "exit A #2", "exit A"}));
}

TEST_F(UiEventTest, ScriptedClickOnTheHudPrefabPressesTheButton) {
    // The data root is global, so it points at the test data for this load alone. It is set back
    // before the null check, which could end the test early.
    Resources::SetDataRoot(TD_TEST_DATA_DIR);
    GameObject* prefab = Resources::Load("prefabs/UiHud");
    Resources::SetDataRoot(TD_DEFAULT_DATA_DIR);
    ASSERT_NE(prefab, nullptr);
    // Twice the usual size in both directions, so the buttons have to be clicked where
    // GetScreenRect() puts them and not at fixed positions.
    Screen::SetResolution(2732, 1536);
    World::Instantiate(prefab);
    World::CreateGameObject("EventSystem")->AddComponent<EventSystem>();
    Frame();
    // Counters take the place of the log, because the prefab's buttons do not come from
    // MakeButton.
    int clicks[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i) {
        auto* button = World::Find("Button" + std::to_string(i + 1))->GetComponent<Button>();
        button->onClick.AddListener([&clicks, i] { ++clicks[i]; });
        // Click the middle of each button as the player sees it.
        const ScreenRect r = button->GetComponent<RectTransform>()->GetScreenRect();
        input.Tap((r.min + r.max) * 0.5f);
        Frame();
        Frame();
    }
    EXPECT_EQ(clicks[0], 1);
    EXPECT_EQ(clicks[1], 1);
    EXPECT_EQ(clicks[2], 0) << "Button3 is not interactable in the prefab";
    // The label inside the button does not catch the pointer: the button does.
    const ScreenRect r = World::Find("Button2")->GetComponent<RectTransform>()->GetScreenRect();
    EXPECT_EQ(EventSystem::Raycast(r.min + glm::vec2(4, 4))->name, "Button2");
}

}  // namespace
}  // namespace td::engine
