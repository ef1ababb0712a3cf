#pragma once

#include <glm/vec2.hpp>

namespace td::engine {

class GameObject;

// What a widget learns about the pointer that touched it. Pointers are the mouse (-1) and
// touches (finger id); positions are screen pixels, origin bottom-left.
struct PointerEvent {
    int pointerId = -1;
    glm::vec2 position{0.0f};
    glm::vec2 delta{0.0f};          // movement since the previous frame
    glm::vec2 pressPosition{0.0f};  // where the current press began
    GameObject* target = nullptr;   // the top-most interface object under the pointer; may be null
};

}  // namespace td::engine
