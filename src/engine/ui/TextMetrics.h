#pragma once

#include <string_view>

#include <glm/vec2.hpp>

namespace td::engine {

// Measures interface text for layout and alignment. The window backend supplies one built on
// its font (FontTextMetrics); headless runs fall back to FixedTextMetrics.
class TextMetrics {
public:
    virtual ~TextMetrics() = default;

    // Size of the laid-out block at `size` (em size in the same units as the result): the widest
    // line and the line count times the line height. With `richText` the <color>, <B> and <I>
    // tags take no room. A positive `wrapWidth` breaks lines at the last space that fits;
    // '\n' always breaks.
    virtual glm::vec2 Measure(std::string_view text, float size, bool richText, float wrapWidth) const = 0;
    virtual float LineHeight(float size) const = 0;
};

}  // namespace td::engine
