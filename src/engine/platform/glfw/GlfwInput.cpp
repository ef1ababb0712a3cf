/*
 * Translates GLFW's window callbacks into InputEvents and feeds them to Input. The constructor
 * stores `this` in the window's user pointer; each callback gets the object back through From and
 * forwards to the matching On method. Events arrive while GLFW is being polled, whether by Poll or
 * by the window itself. heldKeys_ and heldButtons_ follow presses and releases so that OnFocus can
 * let go of whatever is still down when the window loses focus.
 */
#include "engine/platform/glfw/GlfwInput.h"

#include <algorithm>

#include "engine/input/Input.h"
#include "engine/platform/glfw/Window.h"
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

namespace td::engine {
namespace {

// Valid only while a GlfwInput is installed on the window: the callbacks use the result without a
// null check.
GlfwInput* From(GLFWwindow* window) {
    return static_cast<GlfwInput*>(glfwGetWindowUserPointer(window));
}

struct KeyPair {
    int glfw;
    KeyCode key;
};

// Keys that lie outside the runs of letters, digits and function keys handled by KeyFromGlfw. They
// are searched in order, so a new key only needs a row here.
constexpr KeyPair kNamedKeys[] = {
    {GLFW_KEY_KP_ADD, KeyCode::KeypadPlus},
    {GLFW_KEY_KP_SUBTRACT, KeyCode::KeypadMinus},
    {GLFW_KEY_KP_ENTER, KeyCode::KeypadEnter},
    {GLFW_KEY_UP, KeyCode::UpArrow},
    {GLFW_KEY_DOWN, KeyCode::DownArrow},
    {GLFW_KEY_LEFT, KeyCode::LeftArrow},
    {GLFW_KEY_RIGHT, KeyCode::RightArrow},
    {GLFW_KEY_SPACE, KeyCode::Space},
    {GLFW_KEY_ESCAPE, KeyCode::Escape},
    {GLFW_KEY_ENTER, KeyCode::Return},
    {GLFW_KEY_DELETE, KeyCode::Delete},
    {GLFW_KEY_BACKSPACE, KeyCode::Backspace},
    {GLFW_KEY_TAB, KeyCode::Tab},
    {GLFW_KEY_INSERT, KeyCode::Insert},
    {GLFW_KEY_HOME, KeyCode::Home},
    {GLFW_KEY_END, KeyCode::End},
    {GLFW_KEY_PAGE_UP, KeyCode::PageUp},
    {GLFW_KEY_PAGE_DOWN, KeyCode::PageDown},
    {GLFW_KEY_LEFT_SHIFT, KeyCode::LeftShift},
    {GLFW_KEY_RIGHT_SHIFT, KeyCode::RightShift},
    {GLFW_KEY_LEFT_CONTROL, KeyCode::LeftControl},
    {GLFW_KEY_RIGHT_CONTROL, KeyCode::RightControl},
    {GLFW_KEY_LEFT_ALT, KeyCode::LeftAlt},
    {GLFW_KEY_RIGHT_ALT, KeyCode::RightAlt},
    {GLFW_KEY_MINUS, KeyCode::Minus},
    {GLFW_KEY_EQUAL, KeyCode::Equals},
    {GLFW_KEY_COMMA, KeyCode::Comma},
    {GLFW_KEY_PERIOD, KeyCode::Period},
    {GLFW_KEY_SLASH, KeyCode::Slash},
};

// Relies on KeyCode numbering each run without gaps in GLFW's order. Inserting an enumerator
// inside A to Z, the digits, the keypad digits or F1 to F12 would shift the keys after it.
KeyCode Offset(KeyCode first, int by) {
    return static_cast<KeyCode>(static_cast<int>(first) + by);
}

}  // namespace

GlfwInput::GlfwInput(Window& window) : window_(window) {
    GLFWwindow* handle = window_.Handle();
    // Set before the callbacks, which need it to find this object. GLFW takes plain function
    // pointers, so the lambdas cannot capture `this`.
    glfwSetWindowUserPointer(handle, this);
    glfwSetKeyCallback(handle,
                       [](GLFWwindow* w, int key, int, int action, int) { From(w)->OnKey(key, action); });
    glfwSetMouseButtonCallback(
        handle, [](GLFWwindow* w, int button, int action, int) { From(w)->OnMouseButton(button, action); });
    glfwSetCursorPosCallback(handle, [](GLFWwindow* w, double x, double y) { From(w)->OnCursor({x, y}); });
    glfwSetScrollCallback(handle, [](GLFWwindow* w, double x, double y) { From(w)->OnScroll({x, y}); });
    glfwSetWindowFocusCallback(handle, [](GLFWwindow* w, int focused) { From(w)->OnFocus(focused != 0); });
    glfwSetCursorEnterCallback(handle,
                               [](GLFWwindow* w, int entered) { From(w)->OnCursorEnter(entered != 0); });
    // Start from where the pointer is, not from the origin.
    glm::dvec2 cursor{0.0};
    glfwGetCursorPos(handle, &cursor.x, &cursor.y);
#ifdef GLFW_HOVERED
    if (glfwGetWindowAttrib(handle, GLFW_HOVERED))
        OnCursor(cursor);
    else
        OnCursorEnter(false);
#else
    // The browser's GLFW cannot tell; the pointer counts as outside until it first moves.
    OnCursorEnter(false);
#endif
}

GlfwInput::~GlfwInput() {
    // The callbacks are removed before the user pointer, so GLFW has no way left to reach this
    // object once it is gone. The window must still exist here.
    GLFWwindow* handle = window_.Handle();
    glfwSetKeyCallback(handle, nullptr);
    glfwSetMouseButtonCallback(handle, nullptr);
    glfwSetCursorPosCallback(handle, nullptr);
    glfwSetScrollCallback(handle, nullptr);
    glfwSetWindowFocusCallback(handle, nullptr);
    glfwSetCursorEnterCallback(handle, nullptr);
    glfwSetWindowUserPointer(handle, nullptr);
}

void GlfwInput::Poll() {
    // GLFW polls for all its windows at once and runs the callbacks inside this call, so the
    // events are fed by the time it returns.
    glfwPollEvents();
}

// Runs are mapped by distance from their first key: GLFW_KEY_F5 is 4 past GLFW_KEY_F1 and becomes
// KeyCode::F1 + 4. Anything else goes through the table.
KeyCode GlfwInput::KeyFromGlfw(int glfwKey) {
    if (glfwKey >= GLFW_KEY_A && glfwKey <= GLFW_KEY_Z) return Offset(KeyCode::A, glfwKey - GLFW_KEY_A);
    if (glfwKey >= GLFW_KEY_0 && glfwKey <= GLFW_KEY_9) return Offset(KeyCode::Alpha0, glfwKey - GLFW_KEY_0);
    if (glfwKey >= GLFW_KEY_KP_0 && glfwKey <= GLFW_KEY_KP_9)
        return Offset(KeyCode::Keypad0, glfwKey - GLFW_KEY_KP_0);
    if (glfwKey >= GLFW_KEY_F1 && glfwKey <= GLFW_KEY_F12) return Offset(KeyCode::F1, glfwKey - GLFW_KEY_F1);
    for (const KeyPair& pair : kNamedKeys)
        if (pair.glfw == glfwKey) return pair.key;
    return KeyCode::None;
}

// Scales each axis by framebuffer over window size and flips y. With an 800x600 window on a
// 1600x1200 framebuffer, cursor (100, 50) becomes (100 * 2, (600 - 50) * 2) = (200, 1100). The
// window size is raised to at least 1 so that a window reporting zero size does not divide by
// zero.
glm::vec2 GlfwInput::ToFramebufferPixels(glm::dvec2 cursor, glm::ivec2 windowSize,
                                         glm::ivec2 framebufferSize) {
    const glm::dvec2 window = glm::max(glm::dvec2(windowSize), glm::dvec2(1.0));
    const glm::dvec2 scale = glm::dvec2(framebufferSize) / window;
    return glm::vec2(cursor.x * scale.x, (window.y - cursor.y) * scale.y);
}

void GlfwInput::OnKey(int glfwKey, int action) {
    const KeyCode key = KeyFromGlfw(glfwKey);
    // Auto-repeat is dropped, so holding a key feeds one KeyDown.
    if (key == KeyCode::None || action == GLFW_REPEAT) return;
    const auto held = std::find(heldKeys_.begin(), heldKeys_.end(), key);
    if (action == GLFW_PRESS) {
        // Kept free of duplicates, so OnFocus sends one KeyUp for each held key.
        if (held == heldKeys_.end()) heldKeys_.push_back(key);
        Input::Feed(InputEvent::KeyDown(key));
    } else if (action == GLFW_RELEASE) {
        if (held != heldKeys_.end()) heldKeys_.erase(held);
        // Fed even when the key is not in heldKeys_, for instance after OnFocus has already
        // cleared it.
        Input::Feed(InputEvent::KeyUp(key));
    }
}

void GlfwInput::OnMouseButton(int glfwButton, int action) {
    // Guards the index into heldButtons_, which has kButtons entries numbered from 0.
    if (glfwButton < 0 || glfwButton >= kButtons) return;
    if (action == GLFW_PRESS) {
        heldButtons_[glfwButton] = true;
        Input::Feed(InputEvent::ButtonDown(glfwButton));
    } else if (action == GLFW_RELEASE) {
        heldButtons_[glfwButton] = false;
        Input::Feed(InputEvent::ButtonUp(glfwButton));
    }
}

void GlfwInput::OnCursor(glm::dvec2 cursor) {
    // Both sizes are asked for on every move, so a resize or a change of pixel density counts from
    // the next event.
    Input::Feed(InputEvent::PointerMove(
        ToFramebufferPixels(cursor, window_.WindowSize(), window_.FramebufferSize())));
}

void GlfwInput::OnScroll(glm::dvec2 offset) {
    Input::Feed(InputEvent::Wheel(glm::vec2(offset)));
}

void GlfwInput::OnCursorEnter(bool entered) {
    // Coming back, the position callback reports where the pointer came in.
    if (!entered) Input::Feed(InputEvent::PointerMove(kPointerOutside));
}

void GlfwInput::OnFocus(bool focused) {
    // Gaining focus feeds nothing; keys count as down again only when GLFW reports a press.
    if (focused) return;
    for (KeyCode key : heldKeys_) Input::Feed(InputEvent::KeyUp(key));
    heldKeys_.clear();
    for (int button = 0; button < kButtons; ++button) {
        if (heldButtons_[button]) Input::Feed(InputEvent::ButtonUp(button));
        heldButtons_[button] = false;
    }
}

}  // namespace td::engine
