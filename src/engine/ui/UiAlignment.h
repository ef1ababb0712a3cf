#pragma once

#include "engine/data/Reflection.h"

namespace td::engine {

// Where content sits inside a rectangle: text in its box, children in a layout group.
// Rows run from the top (Upper) down; columns from the left.
enum class UiAlignment {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

// 0 left, 0.5 centre, 1 right.
inline float HorizontalFraction(UiAlignment a) {
    return static_cast<float>(static_cast<int>(a) % 3) * 0.5f;
}
// 0 top, 0.5 middle, 1 bottom: the distance down from the top, as a fraction of the free space.
inline float VerticalFractionFromTop(UiAlignment a) {
    return static_cast<float>(static_cast<int>(a) / 3) * 0.5f;
}

}  // namespace td::engine

TD_ENUM_NAMES(td::engine::UiAlignment, "UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter",
              "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight");
