#pragma once

#include <glm/vec2.hpp>

namespace td::engine {

// One pointer as the input backend sees it this frame. Positions are framebuffer pixels with
// the origin at the bottom-left (a window backend whose cursor origin is the top-left flips y).
struct PointerState {
    static constexpr int kMouse = -1;

    int id = kMouse;  // -1 the mouse (primary button), otherwise the finger id of a touch
    glm::vec2 position{0.0f};
    bool held = false;               // primary button or finger down now
    bool pressedThisFrame = false;   // went down during this frame
    bool releasedThisFrame = false;  // went up during this frame (a tap may both press and release)
};

}  // namespace td::engine
