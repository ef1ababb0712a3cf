#pragma once

#include <glm/glm.hpp>

#include "engine/render/Material.h"

namespace td::engine {

// Scene-wide look: the sky material (a procedural sky; its float "_Rotation" turns it about the
// vertical axis, in degrees) and the ambient light. A level picks its sky with a Skybox
// component; code may change the material directly.
class RenderSettings {
  public:
    static Material& skybox() { return skybox_; }
    static glm::vec4 ambientLight() { return ambientLight_; }
    static void SetAmbientLight(const glm::vec4& color) { ambientLight_ = color; }
    // The default sky (no rotation) and ambient light.
    static void Reset();

  private:
    static inline Material skybox_;
    static inline glm::vec4 ambientLight_{0.4f, 0.4f, 0.45f, 1.0f};
};

}  // namespace td::engine
