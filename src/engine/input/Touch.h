#pragma once

#include <glm/glm.hpp>

namespace td::engine {

// Began in the frame the finger lands, Moved or Stationary while it stays, Ended (lifted) or
// Canceled (taken away by the system) in its last frame.
enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = -1;
    glm::vec2 position{0.0f};       // pixels, origin at the bottom-left corner
    glm::vec2 deltaPosition{0.0f};  // movement since the previous frame
    TouchPhase phase = TouchPhase::Canceled;
};

}  // namespace td::engine
