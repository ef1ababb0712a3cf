#pragma once

#include <glm/glm.hpp>

#include "engine/render/Camera.h"
#include "engine/ui/UiRect.h"

namespace td {

namespace engine {
class RectTransform;
}

// Puts an overlay item over a world point: the main camera's screen point times the interface
// scale factor, plus an offset in interface units. False when there is no camera.
bool PlaceOverWorldPoint(engine::RectTransform* rectT, const glm::vec3& world, const glm::vec3& offset);

// The same for a run of items under one camera in one frame: the camera's projection, the
// scale factor and the rect of the items' parent taken once.
struct OverlayView {
    engine::Camera::ScreenProjection toScreen;
    float scale = 1.0f;
    // The main camera's view now; false when there is no camera.
    bool Take();

    const engine::RectTransform* parent = nullptr;
    engine::UiRect parentRect;
};
void PlaceOverWorldPoint(engine::RectTransform& rectT, const glm::vec3& world, OverlayView& view);

}  // namespace td
