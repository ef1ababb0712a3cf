#pragma once

#include <glm/glm.hpp>

#include "engine/input/KeyCode.h"

namespace td::engine {

// One raw event from a window, browser or script, as Input::Feed takes it. Positions are pixels
// with the origin at the bottom-left corner of the game view (backends with a top-left origin
// flip y). Mouse buttons: 0 primary, 1 secondary, 2 middle.
struct InputEvent {
    enum class Type {
        KeyDown,
        KeyUp,
        ButtonDown,
        ButtonUp,
        PointerMove,
        Wheel,
        TouchBegin,
        TouchMove,
        TouchEnd,
        TouchCancel
    };

    Type type = Type::PointerMove;
    KeyCode key = KeyCode::None;  // KeyDown, KeyUp
    int button = 0;               // ButtonDown, ButtonUp
    int fingerId = 0;             // Touch*
    glm::vec2 position{0.0f};     // PointerMove, Touch*
    glm::vec2 scroll{0.0f};       // Wheel: notches, +y away from the user

    static InputEvent KeyDown(KeyCode key) { return {Type::KeyDown, key}; }
    static InputEvent KeyUp(KeyCode key) { return {Type::KeyUp, key}; }
    static InputEvent ButtonDown(int button) { return {Type::ButtonDown, KeyCode::None, button}; }
    static InputEvent ButtonUp(int button) { return {Type::ButtonUp, KeyCode::None, button}; }
    static InputEvent PointerMove(glm::vec2 position) {
        return {Type::PointerMove, KeyCode::None, 0, 0, position};
    }
    static InputEvent Wheel(glm::vec2 scroll) { return {Type::Wheel, KeyCode::None, 0, 0, {}, scroll}; }
    static InputEvent TouchBegin(int finger, glm::vec2 position) {
        return {Type::TouchBegin, KeyCode::None, 0, finger, position};
    }
    static InputEvent TouchMove(int finger, glm::vec2 position) {
        return {Type::TouchMove, KeyCode::None, 0, finger, position};
    }
    static InputEvent TouchEnd(int finger, glm::vec2 position) {
        return {Type::TouchEnd, KeyCode::None, 0, finger, position};
    }
    static InputEvent TouchCancel(int finger, glm::vec2 position) {
        return {Type::TouchCancel, KeyCode::None, 0, finger, position};
    }
};

}  // namespace td::engine
