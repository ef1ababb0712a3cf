/*
 * Converts between key codes and their text names through one table whose index is the numeric
 * value of the enumerator. Inserting or moving a key in the enum therefore needs the same change
 * at the same place in the table.
 */
#include "engine/input/KeyCode.h"

#include <array>

namespace td::engine {
namespace {

// clang-format off
constexpr std::array<const char*, kKeyCodeCount> kNames = {
    "None",
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R", "S", "T", "U", "V",
    "W", "X", "Y", "Z",
    "Alpha0", "Alpha1", "Alpha2", "Alpha3", "Alpha4", "Alpha5", "Alpha6", "Alpha7", "Alpha8", "Alpha9",
    "Keypad0", "Keypad1", "Keypad2", "Keypad3", "Keypad4", "Keypad5", "Keypad6", "Keypad7", "Keypad8", "Keypad9",
    "KeypadPlus", "KeypadMinus", "KeypadEnter",
    "UpArrow", "DownArrow", "LeftArrow", "RightArrow",
    "Space", "Escape", "Return", "Delete", "Backspace", "Tab", "Insert", "Home", "End", "PageUp", "PageDown",
    "LeftShift", "RightShift", "LeftControl", "RightControl", "LeftAlt", "RightAlt",
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
    "Plus", "Minus", "Equals", "Comma", "Period", "Slash",
};
// clang-format on
static_assert(kNames.back() != nullptr, "every key has a name");

}  // namespace

// Values outside the table, such as Count or a cast -1, come back as "None" instead of reading
// past the array.
std::string_view KeyCodeName(KeyCode key) {
    const int index = static_cast<int>(key);
    return index >= 0 && index < kKeyCodeCount ? kNames[index] : "None";
}

// Linear, case-sensitive search: "a" gives nullopt, while "None" is a match and gives
// KeyCode::None.
std::optional<KeyCode> KeyCodeFromName(std::string_view name) {
    for (int i = 0; i < kKeyCodeCount; ++i)
        if (name == kNames[i]) return static_cast<KeyCode>(i);
    return std::nullopt;
}

}  // namespace td::engine
