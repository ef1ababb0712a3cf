#pragma once

#include <glm/vec2.hpp>

#include "engine/scene/Component.h"

namespace td {

// Keeps an interface object undistorted inside a parent that is scaled unevenly (a carousel
// page that widens when it is the current one): the object takes the smaller of the parent's
// two factors, relative to `fullScale`, on both axes. At the parent scale `fullScale` the object
// shows at its own size.
class UniformScale : public engine::ComponentT<UniformScale> {
  public:
    static void Fields(engine::FieldList<UniformScale>& f);

    glm::vec2 fullScale{1.0f, 1.0f};

    void LateUpdate() override;
    // Before the canvas lays out the frame.
    int ExecutionOrder() const override { return 900; }
};

}  // namespace td
