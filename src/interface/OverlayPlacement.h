#pragma once

#include <glm/glm.hpp>

namespace td {

namespace engine {
class RectTransform;
}

// Puts an overlay item over a world point: the main camera's screen point times the interface
// scale factor, plus an offset in interface units. False when there is no camera.
bool PlaceOverWorldPoint(engine::RectTransform* rectT, const glm::vec3& world, const glm::vec3& offset);

}  // namespace td
