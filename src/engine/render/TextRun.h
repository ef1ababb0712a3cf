#pragma once

#include <glm/vec4.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace td::engine {

// A stretch of text drawn in one style, produced by ParseRichText.
struct TextRun {
    std::string text;  // UTF-8, tags removed
    glm::vec4 color{1.0f};
    bool bold = false;
    bool italic = false;

    bool operator==(const TextRun&) const = default;
};

// Splits interface text into styled runs. Tags (names case-insensitive):
//   <color=#rrggbb> / <color=#rrggbbaa> ... </color>   replaces the colour (alpha ff if omitted)
//   <B> ... </B>   bold          <I> ... </I>   italic
// Tags nest; each closing tag ends the innermost open tag of its kind, and tags still open at the
// end apply to the rest of the text. Anything else that looks like a tag (unknown name, bad hex,
// a closing tag with nothing open) stays in the text as typed, so a typo is visible, not lost.
// Adjacent runs of equal style are merged; empty runs are dropped.
std::vector<TextRun> ParseRichText(std::string_view text, glm::vec4 baseColor);

}  // namespace td::engine
