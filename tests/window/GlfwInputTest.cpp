#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "engine/input/Input.h"
#include "engine/platform/glfw/GlfwInput.h"
#include "engine/platform/glfw/Window.h"
#include "window/XvfbDisplay.h"
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

namespace td::engine {
namespace {

TEST(GlfwInputTranslation, KeysMapToTheirMeaning) {
    struct Case {
        int glfw;
        KeyCode key;
    };
    // Look-alike keys must stay distinct: Enter and keypad Enter, 0 and keypad 0. The last three
    // rows must come out as None and not as some neighbouring key.
    for (const Case& c : {Case{GLFW_KEY_A, KeyCode::A},
                          Case{GLFW_KEY_Z, KeyCode::Z},
                          Case{GLFW_KEY_0, KeyCode::Alpha0},
                          Case{GLFW_KEY_9, KeyCode::Alpha9},
                          Case{GLFW_KEY_KP_0, KeyCode::Keypad0},
                          Case{GLFW_KEY_KP_9, KeyCode::Keypad9},
                          Case{GLFW_KEY_F1, KeyCode::F1},
                          Case{GLFW_KEY_F12, KeyCode::F12},
                          Case{GLFW_KEY_UP, KeyCode::UpArrow},
                          Case{GLFW_KEY_LEFT, KeyCode::LeftArrow},
                          Case{GLFW_KEY_ESCAPE, KeyCode::Escape},
                          Case{GLFW_KEY_ENTER, KeyCode::Return},
                          Case{GLFW_KEY_KP_ENTER, KeyCode::KeypadEnter},
                          Case{GLFW_KEY_SPACE, KeyCode::Space},
                          Case{GLFW_KEY_RIGHT_SHIFT, KeyCode::RightShift},
                          Case{GLFW_KEY_EQUAL, KeyCode::Equals},
                          Case{GLFW_KEY_KP_ADD, KeyCode::KeypadPlus},
                          Case{GLFW_KEY_F13, KeyCode::None},
                          Case{GLFW_KEY_UNKNOWN, KeyCode::None},
                          Case{GLFW_KEY_CAPS_LOCK, KeyCode::None}}) {
        EXPECT_EQ(GlfwInput::KeyFromGlfw(c.glfw), c.key) << "GLFW key " << c.glfw;
    }
}

TEST(GlfwInputTranslation, CursorPositionsBecomeFramebufferPixelsFromTheBottomLeft) {
    struct Case {
        glm::dvec2 cursor;
        glm::ivec2 window, framebuffer;
        glm::vec2 pixels;
    };
    // Each cursor is scaled by framebuffer over window size and then flipped in y. (100, 150) in
    // an 800 x 600 window gives (100, 600 - 150) = (100, 450); with a 1600 x 1200 framebuffer it
    // gives (200, 1200 - 300) = (200, 900).
    for (const Case& c :
         {Case{{0, 0}, {800, 600}, {800, 600}, {0, 600}}, Case{{800, 600}, {800, 600}, {800, 600}, {800, 0}},
          Case{{100, 150}, {800, 600}, {800, 600}, {100, 450}},
          // A high-density screen: twice the pixels of the window's coordinates.
          Case{{100, 150}, {800, 600}, {1600, 1200}, {200, 900}}}) {
        EXPECT_EQ(GlfwInput::ToFramebufferPixels(c.cursor, c.window, c.framebuffer), c.pixels);
    }
}

class GlfwInputTest : public ::testing::Test {
  protected:
    // The window is opened once for all cases. A failed open leaves window_ null and the reason in
    // error_, which SetUp then reports for every case. release() hands ownership to the raw static
    // pointer, so TearDownTestSuite has to delete it.
    static void SetUpTestSuite() {
        if (!td::testing::XvfbDisplay::UnavailableReason().empty()) return;
        WindowOptions options;
        options.width = 320;
        options.height = 200;
        options.visible = false;
        window_ = Window::Open(options, error_).release();
    }
    static void TearDownTestSuite() {
        delete window_;
        window_ = nullptr;
    }
    // The display check comes before the null check: without a display window_ is null by design,
    // and that must count as a skip rather than a failure.
    void SetUp() override {
        if (!td::testing::XvfbDisplay::UnavailableReason().empty()) {
            std::printf("Skipping window test: %s\n", td::testing::XvfbDisplay::UnavailableReason().c_str());
            GTEST_SKIP() << td::testing::XvfbDisplay::UnavailableReason();
        }
        ASSERT_NE(window_, nullptr) << error_;
        Input::Reset();
        auto backend = std::make_unique<GlfwInput>(*window_);
        // The pointer is taken before the move empties backend. Input owns the object from then
        // on, so input_ may be used only while Input keeps this backend.
        input_ = backend.get();
        Input::SetBackend(std::move(backend));
        Input::NewFrame();
    }
    // The backend was built on the suite's window, so Input is reset after each case, well before
    // the window is deleted.
    void TearDown() override { Input::Reset(); }

    static inline Window* window_ = nullptr;
    static inline std::string error_;
    GlfwInput* input_ = nullptr;
};

TEST_F(GlfwInputTest, KeysDriveTheAxesAndButtonsThePointer) {
    struct Case {
        int key;
        const char* axis;
        float value;
    };
    // Letters and arrows must drive the same axis with the same sign. Each row presses, repeats
    // and releases its key, so the next row starts with the axis back at 0.
    for (const Case& c : {Case{GLFW_KEY_A, "Horizontal", -1}, Case{GLFW_KEY_D, "Horizontal", 1},
                          Case{GLFW_KEY_LEFT, "Horizontal", -1}, Case{GLFW_KEY_RIGHT, "Horizontal", 1},
                          Case{GLFW_KEY_W, "Vertical", 1}, Case{GLFW_KEY_S, "Vertical", -1},
                          Case{GLFW_KEY_UP, "Vertical", 1}, Case{GLFW_KEY_DOWN, "Vertical", -1}}) {
        input_->OnKey(c.key, GLFW_PRESS);
        Input::NewFrame();
        // The comparison is exact: a key takes its axis to the full value within a single frame,
        // with no ramp.
        EXPECT_EQ(Input::GetAxis(c.axis), c.value) << c.axis << " key " << c.key;
        EXPECT_TRUE(Input::GetKeyDown(GlfwInput::KeyFromGlfw(c.key)));
        input_->OnKey(c.key, GLFW_REPEAT);  // held keys repeat; that is not a new press
        Input::NewFrame();
        EXPECT_FALSE(Input::GetKeyDown(GlfwInput::KeyFromGlfw(c.key)));
        EXPECT_TRUE(Input::GetKey(GlfwInput::KeyFromGlfw(c.key)));
        input_->OnKey(c.key, GLFW_RELEASE);
        Input::NewFrame();
        EXPECT_TRUE(Input::GetKeyUp(GlfwInput::KeyFromGlfw(c.key)));
        EXPECT_EQ(Input::GetAxis(c.axis), 0.0f);
    }

    // The pointer in framebuffer pixels from the bottom-left, buttons and the wheel.
    input_->OnCursor({40, 50});
    // The right button is number 1 for Input, as the GetMouseButtonDown(1) below expects.
    input_->OnMouseButton(GLFW_MOUSE_BUTTON_RIGHT, GLFW_PRESS);
    input_->OnScroll({0, 2});
    Input::NewFrame();
    const glm::ivec2 framebuffer = window_->FramebufferSize(), windowSize = window_->WindowSize();
    EXPECT_EQ(glm::vec2(Input::mousePosition()),
              GlfwInput::ToFramebufferPixels({40, 50}, windowSize, framebuffer));
    // A second check that does not go through ToFramebufferPixels: in the 200-high window, cursor
    // y 50 lies 150 from the bottom, scaled by the pixel density.
    EXPECT_FLOAT_EQ(Input::mousePosition().y, (200.0f - 50.0f) * framebuffer.y / windowSize.y);
    EXPECT_TRUE(Input::GetMouseButtonDown(1));
    EXPECT_EQ(Input::mouseScrollDelta(), glm::vec2(0, 2));
    EXPECT_FALSE(Input::touchSupported());
}

TEST_F(GlfwInputTest, LosingFocusReleasesWhatIsHeld) {
    input_->OnKey(GLFW_KEY_W, GLFW_PRESS);
    input_->OnMouseButton(GLFW_MOUSE_BUTTON_LEFT, GLFW_PRESS);
    Input::NewFrame();
    ASSERT_TRUE(Input::GetKey(KeyCode::W));
    ASSERT_TRUE(Input::GetMouseButton(0));
    // The backend gets no key or button release here, so the ups seen in the next frame must come
    // from the focus loss itself.
    input_->OnFocus(false);
    Input::NewFrame();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::W));
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_EQ(Input::GetAxis("Vertical"), 0.0f);
    // Only what was held is released: nothing more arrives next frame.
    input_->OnFocus(false);
    Input::NewFrame();
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::W));
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
}

TEST_F(GlfwInputTest, APointerThatLeavesTheWindowIsNoLongerOnTheView) {
    input_->OnCursor({310, 100});  // near the right edge, where the map would scroll
    Input::NewFrame();
    const glm::ivec2 framebuffer = window_->FramebufferSize();
    // The borders count as on the view, so the position kept for an absent pointer has to lie
    // strictly beyond them.
    const auto onView = [framebuffer] {
        const glm::vec3 p = Input::mousePosition();
        return p.x >= 0 && p.y >= 0 && p.x <= framebuffer.x && p.y <= framebuffer.y;
    };
    ASSERT_TRUE(onView());
    input_->OnCursorEnter(false);
    Input::NewFrame();
    EXPECT_FALSE(onView());
    EXPECT_EQ(glm::vec2(Input::mousePosition()), GlfwInput::kPointerOutside);
    // Back in, the pointer is where the window saw it come in.
    input_->OnCursorEnter(true);
    // The new position differs from the 310 at which the pointer left, so a stale position brought
    // back on entry would fail the check.
    input_->OnCursor({5, 100});
    Input::NewFrame();
    EXPECT_EQ(glm::vec2(Input::mousePosition()),
              GlfwInput::ToFramebufferPixels({5, 100}, window_->WindowSize(), framebuffer));
}

}  // namespace
}  // namespace td::engine
