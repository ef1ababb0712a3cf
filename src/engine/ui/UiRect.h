#pragma once

#include <algorithm>
#include <glm/vec2.hpp>

namespace td::engine {

// Axis-aligned rectangle in interface units, y up. A RectTransform's rect is relative to its
// own pivot; screen rectangles (ScreenRect) are in framebuffer pixels.
struct UiRect {
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};

    glm::vec2 size() const { return max - min; }
    float width() const { return max.x - min.x; }
    float height() const { return max.y - min.y; }
    glm::vec2 center() const { return (min + max) * 0.5f; }
    // Edges count as inside on the low side only, so two touching rectangles never both contain a point.
    bool Contains(glm::vec2 p) const { return p.x >= min.x && p.y >= min.y && p.x < max.x && p.y < max.y; }

    bool operator==(const UiRect&) const = default;
};

}  // namespace td::engine
