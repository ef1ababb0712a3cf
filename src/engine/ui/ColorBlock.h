/*
 * Keeps a widget's state tints and a multiplier as plain data, and lists them by name for
 * reflection.
 */
#pragma once

#include <glm/vec4.hpp>

#include "engine/data/Reflection.h"

namespace td::engine {

// Tints a widget multiplies into its target graphic's colour, one per state.
struct ColorBlock {
    // White multiplies by 1, so this default leaves the graphic's colour as it is.
    glm::vec4 normalColor{1.0f};
    glm::vec4 highlightedColor{0.96f, 0.96f, 0.96f, 1.0f};
    glm::vec4 pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    // The same grey as pressed, but with half the alpha.
    glm::vec4 disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float colorMultiplier = 1.0f;

    static void Fields(FieldList<ColorBlock>& f) {
        f.Add("normalColor", &ColorBlock::normalColor);
        f.Add("highlightedColor", &ColorBlock::highlightedColor);
        f.Add("pressedColor", &ColorBlock::pressedColor);
        f.Add("disabledColor", &ColorBlock::disabledColor);
        f.Add("colorMultiplier", &ColorBlock::colorMultiplier);
    }
};

}  // namespace td::engine
