/*
 * Checks how raw input events become per-frame state: key and button edges, axes, pointer movement
 * and touches. Events come either straight from Input::Feed followed by Input::NewFrame, or from a
 * ScriptedInput backend that Engine::Tick plays one frame at a time. Both ways end in the same
 * global Input state, which queries read until the next frame replaces it. Tests that run several
 * cases call Input::Reset between them, which drops held keys as well as the backend. The last
 * tests cover reading scripts from JSON and writing them back.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ProcessTest.h"
#include "engine/Engine.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"
#include "engine/log/Log.h"
#include "engine/scene/World.h"

namespace td::engine {
namespace {

class InputTest : public test::ProcessTest {
  protected:
    // Hands the script over to Input, which owns it from then on. The cast is valid because the
    // backend was set on the line before, and the returned reference lasts only until the backend
    // is replaced or reset.
    static ScriptedInput& Install(ScriptedInput script) {
        Input::SetBackend(std::make_unique<ScriptedInput>(std::move(script)));
        return *static_cast<ScriptedInput*>(Input::backend());
    }
};

// down / held / up as three letters, e.g. "D H -" for the frame a key went down.
std::string KeyEdges(KeyCode key) {
    // The first operand must be a std::string, since adding two plain literals would not compile.
    return std::string(Input::GetKeyDown(key) ? "D" : "-") + (Input::GetKey(key) ? "H" : "-") +
           (Input::GetKeyUp(key) ? "U" : "-");
}
std::string ButtonEdges(int button) {
    return std::string(Input::GetMouseButtonDown(button) ? "D" : "-") +
           (Input::GetMouseButton(button) ? "H" : "-") + (Input::GetMouseButtonUp(button) ? "U" : "-");
}

TEST_F(InputTest, KeysAndButtonsHaveOneDownFrameAndOneUpFrame) {
    ScriptedInput script;
    // Space goes down in frame 1 and, held for 2 frames, comes up in frame 3. Button 1 goes down
    // in frame 2 and, held for 1, also comes up in frame 3.
    script.KeyPress(1, KeyCode::Space, 2).Click(2, {100, 50}, 1, 1);
    Install(std::move(script));
    const std::vector<std::string> space = {"---", "DH-", "-H-", "--U", "---"};
    const std::vector<std::string> right = {"---", "---", "DH-", "--U", "---"};
    for (std::size_t frame = 0; frame < space.size(); ++frame) {
        Engine::Tick(0.02);
        EXPECT_EQ(KeyEdges(KeyCode::Space), space[frame]) << "frame " << frame;
        EXPECT_EQ(ButtonEdges(1), right[frame]) << "frame " << frame;
        EXPECT_EQ(ButtonEdges(0), "---");
        // Frame 2 has a mouse button going down, yet anyKeyDown stays false: only keys count here.
        EXPECT_EQ(Input::anyKeyDown(), frame == 1);
        EXPECT_EQ(Input::anyKey(), frame == 1 || frame == 2);
    }
    EXPECT_EQ(Input::mousePosition(), glm::vec3(100, 50, 0));
}

TEST_F(InputTest, APressAndReleaseBetweenTwoFramesStillShowsBothEdges) {
    // Everything arrives before the first frame: the release and what follows it wait a frame.
    Input::Feed(InputEvent::ButtonDown(0));
    // Applying this in the same frame as the press would hide the click from anything that polls
    // once per frame. The queue therefore stops here, and later events wait too, so that their
    // order is kept.
    Input::Feed(InputEvent::ButtonUp(0));
    Input::Feed(InputEvent::PointerMove({300, 200}));
    Input::Feed(InputEvent::TouchBegin(4, {10, 10}));
    Input::Feed(InputEvent::TouchEnd(4, {12, 10}));
    Input::Feed(InputEvent::KeyDown(KeyCode::Escape));

    Input::NewFrame();
    EXPECT_EQ(ButtonEdges(0), "DH-");
    EXPECT_EQ(Input::mousePosition(), glm::vec3(0, 0, 0)) << "the move came after the release";
    EXPECT_EQ(Input::touchCount(), 0);

    // This frame takes the release, the move and the start of the touch. It stops at the touch's
    // end, which would hide its start, so Escape waits behind it for the third frame.
    Input::NewFrame();
    EXPECT_EQ(ButtonEdges(0), "--U");
    EXPECT_EQ(Input::mousePosition(), glm::vec3(300, 200, 0));
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(KeyEdges(KeyCode::Escape), "---");

    Input::NewFrame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(Input::GetTouch(0).position, glm::vec2(12, 10));
    EXPECT_EQ(KeyEdges(KeyCode::Escape), "DH-");

    // An ended touch is reported for one frame and is gone in the next, while a key stays held
    // until its release arrives.
    Input::NewFrame();
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_EQ(KeyEdges(KeyCode::Escape), "-H-");
}

TEST_F(InputTest, RepeatsAndStrayReleasesChangeNothing) {
    // A release of a key that is not down leaves no up edge and does not hold back the press that
    // follows.
    Input::Feed(InputEvent::KeyUp(KeyCode::A));
    Input::Feed(InputEvent::KeyDown(KeyCode::A));
    Input::Feed(InputEvent::KeyDown(KeyCode::A));  // key repeat
    Input::Feed(InputEvent::ButtonDown(9));        // no such button
    Input::NewFrame();
    EXPECT_EQ(KeyEdges(KeyCode::A), "DH-");
    Input::NewFrame();
    EXPECT_EQ(KeyEdges(KeyCode::A), "-H-");
    EXPECT_TRUE(Log::Contains("INPUT: event for mouse button 9"));
    // An unknown button reads as not held; the event is logged and dropped.
    EXPECT_FALSE(Input::GetMouseButton(9));
    EXPECT_FALSE(Input::GetKey(KeyCode::None));
}

TEST_F(InputTest, KeyAxesAndTheirButtons) {
    struct Case {
        std::vector<KeyCode> held;
        float horizontal;
        float vertical;
    };
    const Case cases[] = {
        {{}, 0, 0},
        {{KeyCode::A}, -1, 0},
        {{KeyCode::RightArrow}, 1, 0},
        {{KeyCode::A, KeyCode::D}, 0, 0},
        {{KeyCode::LeftArrow, KeyCode::A}, -1, 0},
        {{KeyCode::W}, 0, 1},
        {{KeyCode::DownArrow, KeyCode::D}, 1, -1},
        {{KeyCode::Space, KeyCode::Q}, 0, 0},
    };
    for (const Case& c : cases) {
        // Without this, keys held in the previous case would still count in this one.
        Input::Reset();
        for (KeyCode key : c.held) Input::Feed(InputEvent::KeyDown(key));
        Input::NewFrame();
        // The full value is there in the first frame after the press, so GetAxis does not ease in
        // for keys.
        EXPECT_EQ(Input::GetAxis("Horizontal"), c.horizontal) << c.held.size();
        EXPECT_EQ(Input::GetAxisRaw("Vertical"), c.vertical) << c.held.size();
    }

    // As a button, an axis is held while any of its keys is: down once, up once.
    Input::Reset();
    // In frame 1 both keys are held and the axis itself is 0, but the button stays down. The
    // second press gives no new down edge, and letting go of A in frame 2 gives no up edge,
    // because the arrow still holds it.
    ScriptedInput script;
    script.At(0, InputEvent::KeyDown(KeyCode::A))
        .At(1, InputEvent::KeyDown(KeyCode::RightArrow))
        .At(2, InputEvent::KeyUp(KeyCode::A))
        .At(3, InputEvent::KeyUp(KeyCode::RightArrow));
    Install(std::move(script));
    const char* expected[] = {"DH-", "-H-", "-H-", "--U", "---"};
    for (const char* edges : expected) {
        Engine::Tick(0.02);
        const std::string got = std::string(Input::GetButtonDown("Horizontal") ? "D" : "-") +
                                (Input::GetButton("Horizontal") ? "H" : "-") +
                                (Input::GetButtonUp("Horizontal") ? "U" : "-");
        EXPECT_EQ(got, edges);
        EXPECT_FALSE(Input::GetButton("Vertical"));
    }
}

TEST_F(InputTest, PointerAndWheelAxesCountThisFrameOnly) {
    Input::Feed(InputEvent::PointerMove({100, 100}));
    // Settles the pointer at (100, 100), so that the movement below is measured from there.
    Input::NewFrame();
    Input::Feed(InputEvent::PointerMove({130, 80}));
    Input::Feed(InputEvent::PointerMove({150, 90}));
    Input::Feed(InputEvent::Wheel({0, 1}));
    Input::Feed(InputEvent::Wheel({0, 2}));
    Input::NewFrame();
    // The moves within a frame add up: from (100, 100) to (150, 90) is 50 across and -10 up, and
    // the axes report a tenth of that. The wheel steps of 1 and 2 likewise sum to 3 and read as
    // 0.3.
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 5.0f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse Y"), -1.0f);
    EXPECT_EQ(Input::mouseScrollDelta(), glm::vec2(0, 3));
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse ScrollWheel"), 0.3f);
    // A frame without events clears the movement and the wheel, but the pointer stays where it
    // was.
    Input::NewFrame();
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 0.0f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse ScrollWheel"), 0.0f);
    EXPECT_EQ(Input::mousePosition(), glm::vec3(150, 90, 0));

    // An unknown axis reads as 0, so a caller that polls it every frame keeps working, and the log
    // gets one entry instead of one per call.
    EXPECT_EQ(Input::GetAxis("Jump"), 0.0f);
    EXPECT_EQ(Input::GetAxis("Jump"), 0.0f);
    EXPECT_EQ(Log::CountContaining("INPUT: unknown axis 'Jump'"), 1) << "reported once";
}

TEST_F(InputTest, TouchesGoThroughTheirPhasesInLandingOrder) {
    ScriptedInput script;
    script.At(0, InputEvent::TouchBegin(7, {10, 10}))
        .At(1, InputEvent::TouchBegin(2, {500, 300}))
        .At(2, InputEvent::TouchMove(7, {14, 13}))
        .At(2, InputEvent::TouchMove(7, {20, 18}))
        .At(4, InputEvent::TouchEnd(7, {21, 18}))
        .At(4, InputEvent::TouchCancel(2, {500, 300}))
        .At(4, InputEvent::TouchMove(99, {0, 0}));  // a finger that is not down: ignored
    ScriptedInput& installed = Install(std::move(script));
    // Answered from the script's contents, before a single frame has been played.
    EXPECT_TRUE(Input::touchSupported()) << "a script with touches supports them";

    struct Frame {
        int count;
        TouchPhase first;
        glm::vec2 firstDelta;
        TouchPhase second;
    };
    // One row per tick. Both moves in frame 2 merge into one Moved with the whole distance, (10,
    // 10) to (20, 18). Frame 3 has no events, so both fingers are stationary. The release in frame
    // 4 still carries its last step of (1, 0).
    const Frame frames[] = {
        {1, TouchPhase::Began, {0, 0}, TouchPhase::Began},
        {2, TouchPhase::Stationary, {0, 0}, TouchPhase::Began},
        {2, TouchPhase::Moved, {10, 8}, TouchPhase::Stationary},
        {2, TouchPhase::Stationary, {0, 0}, TouchPhase::Stationary},
        {2, TouchPhase::Ended, {1, 0}, TouchPhase::Canceled},
        {0, TouchPhase::Began, {0, 0}, TouchPhase::Began},
    };
    for (std::size_t i = 0; i < std::size(frames); ++i) {
        Engine::Tick(0.02);
        const Frame& f = frames[i];
        ASSERT_EQ(Input::touchCount(), f.count) << "frame " << i;
        // With no touches left, the other fields of the row are only filler.
        if (f.count == 0) continue;
        const Touch first = Input::GetTouch(0);
        // Finger 7 stays at index 0 because it landed first, although finger 2 has the lower id.
        EXPECT_EQ(first.fingerId, 7);
        EXPECT_EQ(first.phase, f.first) << "frame " << i;
        EXPECT_EQ(first.deltaPosition, f.firstDelta) << "frame " << i;
        if (f.count > 1) {
            EXPECT_EQ(Input::GetTouch(1).fingerId, 2);
            EXPECT_EQ(Input::GetTouch(1).phase, f.second) << "frame " << i;
        }
    }
    EXPECT_TRUE(installed.finished());
    EXPECT_EQ(installed.frame(), 6);
    // An index out of range gives a touch with finger id -1 and a log entry, so callers can tell
    // it from a real one.
    EXPECT_EQ(Input::GetTouch(3).fingerId, -1);
    EXPECT_TRUE(Log::Contains("INPUT: GetTouch(3) with 0 touches"));
}

// A component reading input in Update sees each edge in exactly one frame: the script is applied
// at the start of every Engine::Tick.
TEST_F(InputTest, ComponentsSeeEachClickOnceDuringTheFrame) {
    struct ClickCounter : ComponentT<ClickCounter> {
        static void Fields(FieldList<ClickCounter>&) {}
        int presses = 0, releases = 0;
        std::vector<glm::vec3> pressedAt;
        void Update() override {
            if (Input::GetMouseButtonDown(0)) {
                ++presses;
                pressedAt.push_back(Input::mousePosition());
            }
            if (Input::GetMouseButtonUp(0)) ++releases;
        }
    };
    auto* counter = World::CreateGameObject("counter")->AddComponent<ClickCounter>();
    ScriptedInput script;
    // The second click goes down in frame 5 and, held for 3 frames, comes up in frame 8, so 12
    // frames cover both clicks completely.
    script.Click(1, {10, 20}).Click(5, {30, 40}, 0, 3);
    Install(std::move(script));
    Engine::Run(12);
    EXPECT_EQ(counter->presses, 2);
    EXPECT_EQ(counter->releases, 2);
    EXPECT_EQ(counter->pressedAt, (std::vector<glm::vec3>{{10, 20, 0}, {30, 40, 0}}));

    // Without a backend no frame hook runs: fed events wait for a NewFrame call.
    Input::Reset();
    EXPECT_EQ(Input::backend(), nullptr);
    Input::Feed(InputEvent::KeyDown(KeyCode::A));
    Engine::Run(2);
    // Two engine frames have passed and the event is still waiting in the queue.
    EXPECT_FALSE(Input::GetKey(KeyCode::A));
    Input::NewFrame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::A));
}

TEST_F(InputTest, ScriptsRoundTripThroughJson) {
    const auto json = nlohmann::json::parse(R"({"events":[
        {"frame":0,"type":"pointerMove","position":[640,360]},
        {"frame":0,"type":"buttonDown","button":0},
        {"frame":1,"type":"buttonUp","button":0},
        {"frame":2,"type":"keyDown","key":"F5"},
        {"frame":3,"type":"wheel","scroll":[0,-1]},
        {"frame":4,"type":"touchBegin","finger":1,"position":[5,6]}]})");
    std::string error;
    auto script = ScriptedInput::FromJson(json, &error);
    ASSERT_TRUE(script) << error;
    EXPECT_TRUE(script->touchSupported());
    // Compares the written form of the script with that of its reread copy, so defaults filled in
    // by the first reading do not count as differences.
    auto again = ScriptedInput::FromJson(script->ToJson(), &error);
    ASSERT_TRUE(again) << error;
    EXPECT_EQ(again->ToJson(), script->ToJson());
    Install(std::move(*again));
    // Plays frames 0 to 2, which ends on the frame where F5 goes down. The two frames run later
    // reach frame 4, where the touch begins.
    Engine::Run(3);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::F5));
    EXPECT_EQ(Input::mousePosition(), glm::vec3(640, 360, 0));
    Engine::Run(2);
    EXPECT_EQ(Input::touchCount(), 1);
}

// Each text is valid JSON, so parsing it succeeds and the refusal has to come from FromJson.
// Events are counted from 0, so a mistake in the second one is reported as event 1.
TEST_F(InputTest, MalformedScriptsAreRefusedWithTheReason) {
    struct Case {
        const char* json;
        const char* message;
    };
    const Case cases[] = {
        {R"([])", "expected an object"},
        {R"({"evnts":[]})", "unknown key 'evnts'"},
        {R"({"events":[{"type":"keyDown","key":"A"}]})", "event 0: needs \"frame\""},
        {R"({"events":[{"frame":0,"type":"keyDown","key":"Spce"}]})", "event 0: unknown key 'Spce'"},
        {R"({"events":[{"frame":0,"type":"keyDown","key":"A"},{"frame":1,"type":"jump"}]})",
         "event 1: unknown type 'jump'"},
        {R"({"events":[{"frame":-2,"type":"keyDown","key":"A"}]})", "frame must not be negative"},
        {R"({"events":[{"frame":0,"type":"buttonDown","button":12}]})", "button must be between 0 and 7"},
        {R"({"events":[{"frame":0,"type":"pointerMove","position":[1]}]})",
         "\"position\" must be a list of 2"},
        {R"({"events":[{"frame":0.5,"type":"wheel","scroll":[0,1]}]})", "\"frame\" must be a whole number"},
        {R"({"events":[{"frame":0,"type":"touchEnd","position":[1,1]}]})", "needs \"finger\""},
    };
    for (const Case& c : cases) {
        // Fresh for each case, so a message left from the previous one cannot satisfy the check.
        std::string error;
        EXPECT_FALSE(ScriptedInput::FromJson(nlohmann::json::parse(c.json), &error)) << c.json;
        EXPECT_NE(error.find(c.message), std::string::npos) << "got: " << error;
        // Searching backwards from position 0 can match only at the very start, which makes this a
        // test for the prefix.
        EXPECT_EQ(error.rfind("input script: ", 0), 0u) << error;
    }
}

}  // namespace
}  // namespace td::engine
