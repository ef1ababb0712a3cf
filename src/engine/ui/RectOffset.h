/*
 * Holds four edge distances, sums them per axis and lists them as data fields, so that a component
 * can embed them as one value, as HorizontalLayoutGroup does.
 */
#pragma once

#include "engine/data/Reflection.h"

namespace td::engine {

// Padding inside a rectangle, in canvas units.
struct RectOffset {
    float left = 0.0f;
    float right = 0.0f;
    float top = 0.0f;
    float bottom = 0.0f;

    float horizontal() const { return left + right; }
    float vertical() const { return top + bottom; }

    static void Fields(FieldList<RectOffset>& f) {
        f.Add("left", &RectOffset::left);
        f.Add("right", &RectOffset::right);
        f.Add("top", &RectOffset::top);
        f.Add("bottom", &RectOffset::bottom);
    }
};

}  // namespace td::engine
