/*
 * Feeds touch events to a scrolling row of buttons and checks where its strip comes to rest and
 * which buttons count as clicked. SetUp builds canvas, event system and row; a test then calls
 * Strip to fill the row and Swipe to play a gesture over several frames. Results are read from the
 * row's offset, the strip's rectangle on screen and the clicked list that the buttons append to.
 * Strip has to come before StripX, which reads the row's first child.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/render/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRow.h"

namespace td::engine {
namespace {

// A row 224 units wide (three cells of 72 and a margin of 8) at (100, 100), holding a strip of
// cells with a button in each; the canvas is the screen, one unit a pixel.
class ScrollRowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Engine::ResetAll();
        Input::Reset();
        Screen::SetResolution(1366, 768);
        Log::SetQuiet(true);
        GameObject* canvas = World::CreateGameObject("Canvas");
        canvas->AddComponent<RectTransform>();
        canvas->AddComponent<Canvas>();
        World::CreateGameObject("EventSystem")->AddComponent<EventSystem>();
        GameObject* rowObject = Rect(canvas, "Row", {100, 100}, {224, 80});
        rowObject->AddComponent<RectMask>();
        row = rowObject->AddComponent<ScrollRow>();
        // One step is a 64-unit cell plus the gap of 8, matching the spacing used in Strip.
        row->step = 72;
        clicked.clear();
    }
    void TearDown() override {
        Engine::ResetAll();
        Input::Reset();
        Screen::Reset();
        Log::SetQuiet(false);
    }
    static GameObject* Rect(GameObject* parent, const std::string& name, glm::vec2 at, glm::vec2 size) {
        GameObject* object = World::CreateGameObject(name);
        object->transform()->SetParent(parent->transform(), false);
        auto* rt = object->AddComponent<RectTransform>();
        // With anchors and pivot all at zero, the position is a plain offset from the parent's
        // corner, so expected coordinates can be added up by hand.
        rt->anchorMin = rt->anchorMax = rt->pivot = glm::vec2(0.0f);
        rt->sizeDelta = size;
        rt->SetAnchoredPosition(at);
        return object;
    }
    // The strip: `cells` buttons 64 wide, 72 apart after a margin of 8.
    void Strip(int cells) {
        // Six cells give 8 + 432 = 440 units, which is 440 - 224 = 216 more than the row shows:
        // three whole steps.
        GameObject* strip = Rect(row->gameObject(), "Strip", {0, 0}, {8 + 72.0f * cells, 80});
        for (int i = 0; i < cells; ++i) {
            GameObject* cell = Rect(strip, "Cell" + std::to_string(i), {8 + 72.0f * i, 8}, {64, 64});
            cell->AddComponent<Image>();
            // The index is captured by value, so each button reports its own number after the loop
            // has ended.
            cell->AddComponent<Button>()->onClick.AddListener([this, i] { clicked.push_back(i); });
        }
        Frame();
    }
    static void Frame() {
        Input::NewFrame();
        Engine::Tick(0.02);
    }
    // A finger down at `from`, moved by `by` in four frames, lifted there.
    static void Swipe(glm::vec2 from, glm::vec2 by) {
        Input::Feed(InputEvent::TouchBegin(0, from));
        Frame();
        for (int i = 1; i <= 4; ++i) {
            // The cast keeps the division from being done in integers, which would give 0 until
            // the last step. A move of -100 from x = 140 passes 115, 90, 65 and 40.
            Input::Feed(InputEvent::TouchMove(0, from + by * (static_cast<float>(i) / 4)));
            Frame();
        }
        Input::Feed(InputEvent::TouchEnd(0, from + by));
        Frame();
        Frame();
    }
    float StripX() const {
        return row->transform()
            ->GetChild(0)
            ->gameObject()
            ->GetComponent<RectTransform>()
            ->GetScreenRect()
            .min.x;
    }

    ScrollRow* row = nullptr;
    std::vector<int> clicked;
};

TEST_F(ScrollRowTest, ASwipeMovesTheStripWithinItsEndsAndSettlesOnAWholeCell) {
    // Offsets settle on multiples of 72: a swipe of 100 is nearest to one step, and 60 more from
    // there makes 132, nearest to 144. Larger moves stop at 0 or at the limit of 216.
    const struct {
        const char* name;
        std::vector<glm::vec2> swipes;
        float offset;  // where the strip settles, units left of the row's edge
        bool swiped;
        std::vector<int> clicked;
    } cases[] = {
        {"a tap", {{0, 0}}, 0, false, {0}},
        {"a little wobble is still a tap", {{-10, 0}}, 0, false, {0}},
        {"a swipe of 100 settles one cell on", {{-100, 0}}, 72, true, {}},
        {"a second swipe goes on from there", {{-100, 0}, {-60, 0}}, 144, true, {}},
        {"past the last cell it stops at the end", {{-1000, 0}}, 216, true, {}},
        {"past the first cell it stops at the start", {{-100, 0}, {400, 0}}, 0, true, {}},
        {"a press that goes up never scrolls", {{-40, 80}}, 0, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a newly built row, so no offset, swiped state or click carries
        // over from the one before.
        TearDown();
        SetUp();
        Strip(6);
        // The touch begins on Cell0, which covers 108 to 172 both ways, so a tap is expected to
        // click button 0 and a real swipe none.
        for (const glm::vec2& by : c.swipes) Swipe({140, 140}, by);
        EXPECT_NEAR(row->offset, c.offset, 0.01f);
        EXPECT_NEAR(StripX(), 100 - c.offset, 0.01f) << "the strip is drawn where the offset says";
        EXPECT_EQ(row->Swiped(), c.swiped);
        EXPECT_EQ(clicked, c.clicked);
    }
}

TEST_F(ScrollRowTest, AStripThatFitsIsCentredAndStaysPut) {
    Strip(2);  // 152 units in a row of 224
    // The spare 224 - 152 = 72 is split evenly, which puts the strip at 100 + 36 = 136.
    EXPECT_NEAR(StripX(), 100 + (224 - 152) / 2.0f, 0.01f);
    Swipe({140, 140}, {-100, 0});
    EXPECT_NEAR(StripX(), 100 + (224 - 152) / 2.0f, 0.01f);
    // A strip narrower than the row has nothing to scroll, so the range is zero and not the
    // negative difference.
    EXPECT_EQ(row->Range(), 0.0f);
}

}  // namespace
}  // namespace td::engine
