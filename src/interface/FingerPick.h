#pragma once

#include <glm/vec2.hpp>
#include <memory>

namespace td {

class SelectInfo;

// Fingers are not pixels: what a tap at a screen point picks. The point itself when it lands on a
// tower or a free build point; otherwise the nearest tower or free build point whose screen
// position lies within `radiusPixels` of it; otherwise what the point itself gives (an invalid
// point, or one that cannot be built on).
std::shared_ptr<const SelectInfo> PickNearFinger(glm::vec2 screenPoint, float radiusPixels);

// The reach of a finger on this screen: 24 CSS pixels, in screen pixels.
float FingerRadiusPixels();

}  // namespace td
