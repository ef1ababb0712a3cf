#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <optional>
#include <string>

namespace td::engine {

class Camera;

// Two points of open ground the camera sees, found from the drawn meshes themselves: one that a
// standing object keeps out of the sun, one beside it that the sun reaches. Comparing the picture
// there with shadows on and off shows whether shadows are drawn (the browser's check of the look).
struct ShadowProbe {
    std::string caster;  // the object throwing the shadow (its root's name)
    glm::vec3 shaded{0.0f}, lit{0.0f};
    glm::vec2 shadedScreen{0.0f}, litScreen{0.0f};  // pixels from the bottom-left
};

// For the opaque meshes on the camera's mask (casters: those that cast shadows) and a light travelling along
// `lightDirection`: the standing object (at least `minHeight` tall) nearest the middle of the
// picture for which both points exist; none when no object qualifies. Walks every triangle of
// the scene a few times: for a check, not for every frame.
std::optional<ShadowProbe> FindShadowProbe(const Camera& camera, glm::vec3 lightDirection,
                                           float minHeight = 1.0f);

}  // namespace td::engine
