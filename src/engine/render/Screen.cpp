/*
 * Stores the view's size and density, replacing unusable values: width 0 becomes 1, dpi -5 becomes
 * 96.
 */
#include "engine/render/Screen.h"

#include <algorithm>

namespace td::engine {

void Screen::SetResolution(int width, int height) {
    width_ = std::max(1, width);
    height_ = std::max(1, height);
}

void Screen::SetDpi(float dpi) {
    dpi_ = dpi > 0.0f ? dpi : 96.0f;
}

void Screen::Reset() {
    width_ = 1280;
    height_ = 720;
    dpi_ = 96.0f;
}

}  // namespace td::engine
