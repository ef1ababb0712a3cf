/*
 * Turns browser touch, mouse, wheel and key events into InputEvents and hands them to Input::Feed
 * as they arrive. The constructor registers the callbacks with `this` as user pointer, and the
 * destructor removes them again. Touch and mouse positions go through CanvasPixels, which reads
 * the current sizes and leaves the arithmetic to ToCanvasPixels; keys go through KeyFromCode. A
 * callback's return value decides whether the browser's default action is stopped, so it is part
 * of the behaviour and not a success flag.
 */
#include "engine/platform/web/WebInput.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <array>
#include <utility>

#include "engine/input/Input.h"
#include "engine/input/InputEvent.h"
#include "engine/platform/web/WebPage.h"

namespace td::engine {
namespace {

// clang-format off
EM_JS(int, td_web_has_touch, (), {
    return ('ontouchstart' in window) || (navigator.maxTouchPoints > 0) ? 1 : 0;
});
// clang-format on

EM_BOOL OnTouch(int eventType, const EmscriptenTouchEvent* event, void* user) {
    // The constructor registered `this` as the user pointer, so the object must stay alive while
    // the callbacks are set.
    const auto& self = *static_cast<const WebInput*>(user);
    for (int i = 0; i < event->numTouches; ++i) {
        const EmscriptenTouchPoint& point = event->touches[i];
        // The list also holds fingers that did not cause this event. Without the skip, a second
        // finger going down would begin the first finger's touch again.
        if (!point.isChanged) continue;
        const glm::vec2 position = self.CanvasPixels(point.targetX, point.targetY);
        const int finger = static_cast<int>(point.identifier);
        switch (eventType) {
            case EMSCRIPTEN_EVENT_TOUCHSTART:
                Input::Feed(InputEvent::TouchBegin(finger, position));
                break;
            case EMSCRIPTEN_EVENT_TOUCHMOVE:
                Input::Feed(InputEvent::TouchMove(finger, position));
                break;
            case EMSCRIPTEN_EVENT_TOUCHEND:
                Input::Feed(InputEvent::TouchEnd(finger, position));
                break;
            // Only four touch events are registered, so what remains here is touchcancel.
            default:
                Input::Feed(InputEvent::TouchCancel(finger, position));
                break;
        }
    }
    // Moves are left out because they come in great numbers, and the same touch already asks at
    // its start and asks again at its end.
    if (eventType != EMSCRIPTEN_EVENT_TOUCHMOVE) ResumePageAudio();
    return EM_TRUE;
}

// Serves mousedown, mouseup and mousemove. The button number has a meaning only for the first two;
// for a move it is computed but not used.
EM_BOOL OnMouse(int eventType, const EmscriptenMouseEvent* event, void* user) {
    const auto& self = *static_cast<const WebInput*>(user);
    // Browser buttons: 0 primary, 1 middle, 2 secondary; ours: 0 primary, 1 secondary, 2 middle.
    const int button = event->button == 1 ? 2 : event->button == 2 ? 1 : event->button;
    // The position goes first, so that a press or release is handled at the place where it
    // happened and not at the last move's position.
    Input::Feed(InputEvent::PointerMove(self.CanvasPixels(event->targetX, event->targetY)));
    if (eventType == EMSCRIPTEN_EVENT_MOUSEDOWN) {
        Input::Feed(InputEvent::ButtonDown(button));
        ResumePageAudio();
    } else if (eventType == EMSCRIPTEN_EVENT_MOUSEUP) {
        Input::Feed(InputEvent::ButtonUp(button));
        ResumePageAudio();
    }
    // Presses and releases are consumed; moves keep the browser's default handling.
    return eventType != EMSCRIPTEN_EVENT_MOUSEMOVE;
}

// Converts the delta to notches, positive away from the user. A pixel delta of 100 becomes -1 and
// a page delta of 1 becomes -3; line deltas only change sign.
EM_BOOL OnWheel(int, const EmscriptenWheelEvent* event, void*) {
    // deltaY is positive towards the user; DOM_DELTA_PIXEL wheels report about 100 a notch.
    double notches = -event->deltaY;
    if (event->deltaMode == DOM_DELTA_PIXEL) notches /= 100.0;
    if (event->deltaMode == DOM_DELTA_PAGE) notches *= 3.0;
    Input::Feed(InputEvent::Wheel({0.0f, static_cast<float>(notches)}));
    return EM_TRUE;
}

// Keys that KeyFromCode does not know are neither fed nor consumed. A known key is fed in any
// case, and the switch at the end only decides whether the browser acts on it too.
EM_BOOL OnKey(int eventType, const EmscriptenKeyboardEvent* event, void*) {
    const KeyCode key = WebInput::KeyFromCode(event->code);
    if (key == KeyCode::None) return EM_FALSE;  // leave the browser's own keys alone
    if (eventType == EMSCRIPTEN_EVENT_KEYDOWN) {
        // A held key sends further keydown events marked as repeats; Input gets just the first, so
        // one press gives one KeyDown.
        if (!event->repeat) Input::Feed(InputEvent::KeyDown(key));
        ResumePageAudio();
    } else {
        Input::Feed(InputEvent::KeyUp(key));
    }
    // Keys that would scroll the page or move the focus stop here; the rest (F5, Ctrl+R, F12 ...)
    // still reach the browser.
    switch (key) {
        case KeyCode::Space:
        case KeyCode::UpArrow:
        case KeyCode::DownArrow:
        case KeyCode::LeftArrow:
        case KeyCode::RightArrow:
        case KeyCode::PageUp:
        case KeyCode::PageDown:
        case KeyCode::Home:
        case KeyCode::End:
        case KeyCode::Tab:
        case KeyCode::Backspace:
            return EM_TRUE;
        default:
            return EM_FALSE;
    }
}

// Codes that follow no letter or digit pattern. The array size must match the number of entries:
// more entries do not compile, and a spare slot would hold an empty name that matches an empty
// code. F10 to F12 are compared in KeyFromCode instead.
constexpr std::array<std::pair<std::string_view, KeyCode>, 38> kNamedCodes{{
    {"ArrowUp", KeyCode::UpArrow},
    {"ArrowDown", KeyCode::DownArrow},
    {"ArrowLeft", KeyCode::LeftArrow},
    {"ArrowRight", KeyCode::RightArrow},
    {"Space", KeyCode::Space},
    {"Escape", KeyCode::Escape},
    {"Enter", KeyCode::Return},
    {"Delete", KeyCode::Delete},
    {"Backspace", KeyCode::Backspace},
    {"Tab", KeyCode::Tab},
    {"Insert", KeyCode::Insert},
    {"Home", KeyCode::Home},
    {"End", KeyCode::End},
    {"PageUp", KeyCode::PageUp},
    {"PageDown", KeyCode::PageDown},
    {"ShiftLeft", KeyCode::LeftShift},
    {"ShiftRight", KeyCode::RightShift},
    {"ControlLeft", KeyCode::LeftControl},
    {"ControlRight", KeyCode::RightControl},
    {"AltLeft", KeyCode::LeftAlt},
    {"AltRight", KeyCode::RightAlt},
    {"NumpadAdd", KeyCode::KeypadPlus},
    {"NumpadSubtract", KeyCode::KeypadMinus},
    {"NumpadEnter", KeyCode::KeypadEnter},
    {"Minus", KeyCode::Minus},
    {"Equal", KeyCode::Equals},
    {"Comma", KeyCode::Comma},
    {"Period", KeyCode::Period},
    {"Slash", KeyCode::Slash},
    {"F1", KeyCode::F1},
    {"F2", KeyCode::F2},
    {"F3", KeyCode::F3},
    {"F4", KeyCode::F4},
    {"F5", KeyCode::F5},
    {"F6", KeyCode::F6},
    {"F7", KeyCode::F7},
    {"F8", KeyCode::F8},
    {"F9", KeyCode::F9},
}};

// Relies on KeyCode numbering A to Z, Alpha0 to Alpha9 and Keypad0 to Keypad9 without gaps and in
// ascending order.
KeyCode Offset(KeyCode first, int by) {
    return static_cast<KeyCode>(static_cast<int>(first) + by);
}

}  // namespace

// Only the selector's pointer is kept, so the string must outlive this object; a literal does.
// Keys are listened for on the window, because a canvas receives key events only while it has the
// focus.
WebInput::WebInput(const char* canvasSelector) : canvas_(canvasSelector) {
    emscripten_set_touchstart_callback(canvas_, this, EM_TRUE, OnTouch);
    emscripten_set_touchmove_callback(canvas_, this, EM_TRUE, OnTouch);
    emscripten_set_touchend_callback(canvas_, this, EM_TRUE, OnTouch);
    emscripten_set_touchcancel_callback(canvas_, this, EM_TRUE, OnTouch);
    emscripten_set_mousedown_callback(canvas_, this, EM_TRUE, OnMouse);
    emscripten_set_mouseup_callback(canvas_, this, EM_TRUE, OnMouse);
    emscripten_set_mousemove_callback(canvas_, this, EM_TRUE, OnMouse);
    emscripten_set_wheel_callback(canvas_, this, EM_TRUE, OnWheel);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, OnKey);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, OnKey);
}

// A null callback unregisters the listener. Each call here mirrors one in the constructor, so an
// event added there needs its counterpart here, or the browser would go on calling with a dangling
// `this`.
WebInput::~WebInput() {
    emscripten_set_touchstart_callback(canvas_, nullptr, EM_TRUE, nullptr);
    emscripten_set_touchmove_callback(canvas_, nullptr, EM_TRUE, nullptr);
    emscripten_set_touchend_callback(canvas_, nullptr, EM_TRUE, nullptr);
    emscripten_set_touchcancel_callback(canvas_, nullptr, EM_TRUE, nullptr);
    emscripten_set_mousedown_callback(canvas_, nullptr, EM_TRUE, nullptr);
    emscripten_set_mouseup_callback(canvas_, nullptr, EM_TRUE, nullptr);
    emscripten_set_mousemove_callback(canvas_, nullptr, EM_TRUE, nullptr);
    emscripten_set_wheel_callback(canvas_, nullptr, EM_TRUE, nullptr);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, nullptr);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, nullptr);
}

// Asks the page anew on each call; either touch events on the window or a touch point count above
// zero is enough.
bool WebInput::touchSupported() const {
    return td_web_has_touch() != 0;
}

// The length is tested before any character is indexed, so short or empty codes fall through.
// "KeyD" gives A + 3 and "Digit7" gives Alpha0 + 7.
KeyCode WebInput::KeyFromCode(std::string_view code) {
    if (code.size() == 4 && code.substr(0, 3) == "Key" && code[3] >= 'A' && code[3] <= 'Z')
        return Offset(KeyCode::A, code[3] - 'A');
    if (code.size() == 6 && code.substr(0, 5) == "Digit" && code[5] >= '0' && code[5] <= '9')
        return Offset(KeyCode::Alpha0, code[5] - '0');
    // The exact length keeps "NumpadAdd" and "NumpadEnter" out of this branch; they are found in
    // the table.
    if (code.size() == 7 && code.substr(0, 6) == "Numpad" && code[6] >= '0' && code[6] <= '9')
        return Offset(KeyCode::Keypad0, code[6] - '0');
    if (code == "F10") return KeyCode::F10;
    if (code == "F11") return KeyCode::F11;
    if (code == "F12") return KeyCode::F12;
    for (const auto& [name, key] : kNamedCodes)
        if (name == code) return key;
    return KeyCode::None;
}

// Scales each axis on its own and flips y. With a CSS size of 400x300 and a canvas of 800x600, the
// point (100, 50) becomes (200, 500).
glm::vec2 WebInput::ToCanvasPixels(glm::vec2 css, glm::vec2 cssSize, glm::ivec2 canvasSize) {
    // A canvas without a size on the page would mean a division by zero; it yields the origin
    // instead.
    if (cssSize.x <= 0 || cssSize.y <= 0) return {0.0f, 0.0f};
    const glm::vec2 scale = glm::vec2(canvasSize) / cssSize;
    return {css.x * scale.x, (cssSize.y - css.y) * scale.y};
}

// Both sizes are read for each event, so a resized canvas needs no notice here. They start at
// zero, so a CSS size that is not filled in ends at the origin.
glm::vec2 WebInput::CanvasPixels(double cssX, double cssY) const {
    double cssWidth = 0, cssHeight = 0;
    emscripten_get_element_css_size(canvas_, &cssWidth, &cssHeight);
    int width = 0, height = 0;
    emscripten_get_canvas_element_size(canvas_, &width, &height);
    return ToCanvasPixels({static_cast<float>(cssX), static_cast<float>(cssY)},
                          {static_cast<float>(cssWidth), static_cast<float>(cssHeight)}, {width, height});
}

}  // namespace td::engine
