#pragma once

#include <glm/vec2.hpp>

namespace td::engine {

// One pointer in one frame as the event system reads it from Input: the mouse with its primary
// button, or a finger. Positions are pixels with the origin at the bottom-left.
struct PointerState {
    static constexpr int kMouse = -1;

    int id = kMouse;  // -1 the mouse, otherwise the finger id of a touch
    glm::vec2 position{0.0f};
    bool held = false;               // primary button or finger down now
    bool pressedThisFrame = false;   // went down during this frame
    bool releasedThisFrame = false;  // went up (or the touch ended) during this frame
};

}  // namespace td::engine
