#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "engine/render/Frustum.h"
#include "engine/render/ViewProjection.h"

namespace td::engine {

// How much of the world the sun's shadow map covers.
struct ShadowFit {
    float groundY = -0.5f;       // lowest surface that receives shadows
    float topY = 4.0f;           // highest one
    float reach = 90.0f;         // receivers further from the eye than this get no shadow
    float casterHeight = 12.0f;  // casters stand at most this far above the receivers
    int resolution = 1024;       // texels along each side of the map
    // Receivers outside this x/z rectangle (min x, min z, max x, max z) get no shadow; an empty
    // one leaves the whole view.
    glm::vec4 area{0.0f};
};

// An orthographic view along the light that covers what the camera sees between groundY and
// topY (up to `reach` away) and everything between that and the sun that can shade it. Its
// size is rounded up and its centre snapped to whole texels, so shadow edges stay put while the
// camera pans.
struct ShadowView {
    glm::mat4 viewProjection{1.0f};        // world to the map's clip space (x, y, z in -1..1)
    glm::mat4 view{1.0f};                  // world to light space: x right, y up, z along the light
    glm::vec3 boxMin{0.0f}, boxMax{0.0f};  // the covered box in light space
    float texelSize = 0.0f;                // world units per texel

    // Whether something inside the sphere can cast into the covered box (or receive there).
    bool Covers(const Sphere& sphere) const;
};

ShadowView FitShadowView(const ViewProjection& camera, glm::vec3 lightDirection, const ShadowFit& fit = {});
// The fit for a light: its shadow area, the rest as default.
ShadowFit FitFor(const struct DirectionalLight& light, int resolution);

}  // namespace td::engine
