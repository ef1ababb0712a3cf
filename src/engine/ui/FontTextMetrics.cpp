/*
 * Measures text by running the font's own layout with the caller's size, markup flag and wrap
 * width and keeping only the resulting extent.
 */
#include "engine/ui/FontTextMetrics.h"

#include "engine/render/Font.h"

namespace td::engine {

glm::vec2 FontTextMetrics::Measure(std::string_view text, float size, bool richText, float wrapWidth) const {
    TextLayoutOptions options;
    options.size = size;
    options.richText = richText;
    options.wrapWidth = wrapWidth;
    return font_.Layout(text, options).size;
}

float FontTextMetrics::LineHeight(float size) const {
    return font_.LineHeight(size);
}

}  // namespace td::engine
