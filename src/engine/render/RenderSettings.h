#pragma once

#include <glm/glm.hpp>

#include "engine/render/DrawTypes.h"
#include "engine/render/Material.h"

namespace td::engine {

// Scene-wide look: the sky material (a procedural sky; its float "_Rotation" turns it about the
// vertical axis, in degrees), the ambient light (from the sky above and, where it differs, the
// ground below) and the distance fog. A level picks its sky with a Skybox component and its air
// with an Atmosphere; code may change them directly.
class RenderSettings {
  public:
    static Material& skybox() { return skybox_; }
    static glm::vec4 ambientLight() { return ambientLight_; }
    static glm::vec4 groundAmbientLight() { return groundAmbientLight_; }
    // The same light from every side.
    static void SetAmbientLight(const glm::vec4& color) { ambientLight_ = groundAmbientLight_ = color; }
    static void SetAmbientLight(const glm::vec4& sky, const glm::vec4& ground) {
        ambientLight_ = sky;
        groundAmbientLight_ = ground;
    }
    static Fog& fog() { return fog_; }
    // Where shadows fall (see DirectionalLight::shadowArea); empty: everywhere in view.
    static glm::vec4 shadowArea() { return shadowArea_; }
    static void SetShadowArea(const glm::vec4& area) { shadowArea_ = area; }
    // The default sky (no rotation), ambient light, no fog.
    static void Reset();

  private:
    static inline Material skybox_;
    static inline glm::vec4 ambientLight_{0.4f, 0.4f, 0.45f, 1.0f};
    static inline glm::vec4 groundAmbientLight_{0.4f, 0.4f, 0.45f, 1.0f};
    static inline Fog fog_;
    static inline glm::vec4 shadowArea_{0.0f};
};

}  // namespace td::engine
