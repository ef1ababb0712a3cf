#pragma once

#include <array>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <vector>

namespace td::engine {

enum class TextAlignment { Left, Center, Right };

struct TextLayoutOptions {
    float size = 16.0f;  // em size in pixels
    TextAlignment alignment = TextAlignment::Left;
    bool richText = false;     // interpret <color>, <B>, <I>
    float wrapWidth = 0.0f;    // pixels; 0 keeps each line whole (breaks only at '\n')
    glm::vec4 color{1.0f};     // colour outside <color> tags
    float italicShear = 0.2f;  // horizontal shift per pixel above the baseline for <I>
};

// One textured quad per visible glyph, in pixels with y up. Corners run bottom-left,
// bottom-right, top-right, top-left; italics make the quad a parallelogram, hence four corners.
// uvs index the font atlas (v = 0 at the atlas' first row).
struct GlyphQuad {
    std::array<glm::vec2, 4> corners{};
    std::array<glm::vec2, 4> uvs{};
    glm::vec4 color{1.0f};
};

// Text laid out around an anchor at (0, 0): the top of the first line is y = 0 and lines go
// down (negative y); each line starts at x = 0 (Left), is centred on x = 0 (Center) or ends at
// x = 0 (Right). Place it by adding the anchor's position to every corner.
struct TextLayout {
    std::vector<GlyphQuad> quads;
    glm::vec2 size{0.0f};  // widest line, lineCount * lineHeight
    int lineCount = 0;
    float lineHeight = 0.0f;
    float ascent = 0.0f;  // first baseline sits at y = -ascent
};

}  // namespace td::engine
