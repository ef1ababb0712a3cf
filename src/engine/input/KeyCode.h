#pragma once

#include <optional>
#include <string_view>

namespace td::engine {

// Keys by their meaning on a US layout; the window backend maps its key codes onto these.
// Values are contiguous from None = 0 up to Count.
// clang-format off
enum class KeyCode {
    None,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    Keypad0, Keypad1, Keypad2, Keypad3, Keypad4, Keypad5, Keypad6, Keypad7, Keypad8, Keypad9,
    KeypadPlus, KeypadMinus, KeypadEnter,
    UpArrow, DownArrow, LeftArrow, RightArrow,
    Space, Escape, Return, Delete, Backspace, Tab, Insert, Home, End, PageUp, PageDown,
    LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Plus, Minus, Equals, Comma, Period, Slash,
    Count
};
// clang-format on

constexpr int kKeyCodeCount = static_cast<int>(KeyCode::Count);

// "A", "Alpha1", "LeftArrow", "F5" ... the enumerator's own name.
std::string_view KeyCodeName(KeyCode key);
std::optional<KeyCode> KeyCodeFromName(std::string_view name);

}  // namespace td::engine
