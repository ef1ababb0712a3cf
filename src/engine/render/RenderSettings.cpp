/*
 * Puts the scene-wide look, held in static members, back to its defaults.
 */
#include "engine/render/RenderSettings.h"

namespace td::engine {

void RenderSettings::Reset() {
    skybox_ = Material();
    ambientLight_ = groundAmbientLight_ = {0.4f, 0.4f, 0.45f, 1.0f};
    fog_ = {};
    shadowArea_ = glm::vec4(0.0f);
}

}  // namespace td::engine
