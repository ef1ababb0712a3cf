/*
 * Replays pushes and pops on a ClipStack and compares the state it ends in, then asks SameCut
 * which pairs of draws may share a batch, and last records a frame on the headless device. The
 * frame test shows the stack at work: a draw takes the cut open at the moment it is made, so the
 * order of pushes, pops and draws decides what is recorded and how many draw calls are counted.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/ClipStack.h"
#include "engine/render/RecordingRenderDevice.h"

namespace td::engine {
namespace {

// One call to replay; a pop ignores rect, so the table leaves it empty.
struct Step {
    bool push;  // false: a pop
    ScreenRect rect;
};

TEST(ClipStackTest, ADrawIsCutToTheIntersectionOfEveryOpenRectangle) {
    struct Case {
        const char* what;
        std::vector<Step> steps;
        bool open;
        bool hidesAll;
        // Compared even with nothing open, so an empty stack must report the corners of a default
        // ScreenRect.
        ScreenRect current;
    };
    // An intersection takes the larger min and the smaller max. {100,100}-{300,200} with
    // {50,150}-{200,400} gives {100,150}-{200,200}. When they lie apart, max is raised to min:
    // {20,20} and {10,10} become {20,20}-{20,20}. One empty axis hides all, as in {50,50}-{50,60}.
    const Case cases[] = {
        {"nothing open", {}, false, false, {}},
        {"one rectangle", {{true, {{10, 20}, {30, 40}}}}, true, false, {{10, 20}, {30, 40}}},
        {"a wider push cannot widen",
         {{true, {{10, 20}, {30, 40}}}, {true, {{0, 0}, {100, 100}}}},
         true,
         false,
         {{10, 20}, {30, 40}}},
        {"overlapping rectangles meet",
         {{true, {{100, 100}, {300, 200}}}, {true, {{50, 150}, {200, 400}}}},
         true,
         false,
         {{100, 150}, {200, 200}}},
        {"a pop gives back the one below",
         {{true, {{100, 100}, {300, 200}}}, {true, {{50, 150}, {200, 400}}}, {false, {}}},
         true,
         false,
         {{100, 100}, {300, 200}}},
        {"apart rectangles leave nothing, never an inside-out one",
         {{true, {{0, 0}, {10, 10}}}, {true, {{20, 20}, {30, 30}}}},
         true,
         true,
         {{20, 20}, {20, 20}}},
        {"an inside-out push hides all", {{true, {{50, 50}, {40, 60}}}}, true, true, {{50, 50}, {50, 60}}},
        {"a pop too many is ignored", {{false, {}}, {true, {{1, 2}, {3, 4}}}}, true, false, {{1, 2}, {3, 4}}},
        {"every push popped", {{true, {{1, 2}, {3, 4}}}, {false, {}}, {false, {}}}, false, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClipStack clips;
        for (const Step& step : c.steps) step.push ? clips.Push(step.rect) : clips.Pop();
        EXPECT_EQ(clips.Open(), c.open);
        EXPECT_EQ(clips.HidesAll(), c.hidesAll);
        EXPECT_EQ(clips.Current().min, c.current.min);
        EXPECT_EQ(clips.Current().max, c.current.max);
    }
}

TEST(ClipStackTest, DrawsShareABatchOnlyWhenCutAlike) {
    // The two differ by one unit in one edge, which is enough to split a batch.
    const ScreenRect a{{0, 0}, {10, 10}}, b{{0, 0}, {10, 11}};
    EXPECT_TRUE(ClipStack::SameCut(false, a, false, b)) << "uncut draws ignore the rectangle";
    EXPECT_TRUE(ClipStack::SameCut(true, a, true, a));
    EXPECT_FALSE(ClipStack::SameCut(true, a, true, b));
    EXPECT_FALSE(ClipStack::SameCut(true, a, false, a));
    EXPECT_FALSE(ClipStack::SameCut(false, a, true, a));
}

// The headless device keeps the clips as the window's does: what it records is what the GL
// device would draw, and its draw count is the window's.
TEST(ClipStackTest, TheHeadlessDeviceRecordsCutsDropsHiddenDrawsAndSplitsBatches) {
    RecordingRenderDevice device;
    device.BeginFrame({400, 300}, glm::vec4(0.0f));
    device.DrawRect({{0, 0}, {400, 300}}, glm::vec4(1.0f));
    device.PushClipRect({{100, 100}, {300, 200}});
    device.PushClipRect({{50, 150}, {200, 400}});
    device.DrawRect({{0, 0}, {400, 300}}, glm::vec4(1.0f));
    device.PushClipRect({{0, 0}, {10, 10}});  // apart from the rest: nothing shows
    device.DrawRect({{0, 0}, {400, 300}}, glm::vec4(1.0f));
    device.PopClipRect();
    device.PopClipRect();
    // Two of three pushes are undone, so this draw is cut to the outer rectangle, not the inner
    // one.
    device.DrawRect({{0, 0}, {400, 300}}, glm::vec4(1.0f));
    device.PopClipRect();
    device.PopClipRect();  // one too many
    device.DrawRect({{0, 0}, {400, 300}}, glm::vec4(1.0f));
    device.EndFrame();

    const auto& overlay = device.frame().overlay;
    // Stops the test here on a wrong count, since the lines below index up to 3.
    ASSERT_EQ(overlay.size(), 4u) << "the hidden draw is dropped";
    EXPECT_FALSE(overlay[0].clipped);
    ASSERT_TRUE(overlay[1].clipped);
    EXPECT_EQ(overlay[1].clip.min, glm::vec2(100, 150));
    EXPECT_EQ(overlay[1].clip.max, glm::vec2(200, 200));
    ASSERT_TRUE(overlay[2].clipped);
    EXPECT_EQ(overlay[2].clip.max, glm::vec2(300, 200));
    EXPECT_FALSE(overlay[3].clipped);
    // Uncut, cut inner, cut outer, uncut: four runs of one texture.
    EXPECT_EQ(device.LastFrameStats().drawCalls, 4);
}

}  // namespace
}  // namespace td::engine
