#pragma once

#include "engine/scene/Component.h"

namespace td::engine {

// Cuts everything below this object to its rectangle, for drawing and for the pointer (a
// scrolling list shows, and can be pressed, only inside its frame). Masks nest: the visible
// part is inside all of them. The clip is the mask's screen rectangle (rotation is not followed).
class RectMask final : public ComponentT<RectMask> {};

}  // namespace td::engine
