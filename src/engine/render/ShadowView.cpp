/*
 * Fits an orthographic box along the light around the part of the world the camera sees.
 * FitShadowView builds a light-space basis, gathers the points that bound the view, takes their
 * box in that space, snaps it to texels and derives the projection. Covers later tests spheres
 * against the same box, using the view matrix and limits stored in the result.
 */
#include "engine/render/ShadowView.h"

#include <algorithm>
#include <cmath>
#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <vector>

#include "engine/render/DrawTypes.h"

namespace td::engine {

// The view only rotates, so the radius holds in light space. The sphere is tested as its bounding
// box, so one just off a corner may still count as covered.
bool ShadowView::Covers(const Sphere& sphere) const {
    const glm::vec3 p(view * glm::vec4(sphere.center, 1.0f));
    return glm::all(glm::greaterThanEqual(p + sphere.radius, boxMin)) &&
           glm::all(glm::lessThanEqual(p - sphere.radius, boxMax));
}

ShadowView FitShadowView(const ViewProjection& camera, glm::vec3 lightDirection, const ShadowFit& fit) {
    const glm::vec3 forward =
        glm::length(lightDirection) > 1e-6f ? glm::normalize(lightDirection) : glm::vec3(0.0f, -1.0f, 0.0f);
    // Near vertical light would be almost parallel to +y and leave the cross product close to
    // zero, so +z takes over.
    const glm::vec3 up = std::abs(forward.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    const glm::vec3 right = glm::normalize(glm::cross(up, forward));
    const glm::vec3 lightUp = glm::cross(forward, right);
    ShadowView shadow;
    // glm takes columns, so the three axes end up as rows. There is no translation, which keeps
    // the texel grid fixed in the world while the camera moves.
    shadow.view = glm::mat4(glm::vec4(right.x, lightUp.x, forward.x, 0.0f),
                            glm::vec4(right.y, lightUp.y, forward.y, 0.0f),
                            glm::vec4(right.z, lightUp.z, forward.z, 0.0f), glm::vec4(0, 0, 0, 1));

    // Where the corners of the picture meet the lowest and highest receivers, or `reach` along
    // the ray when they meet neither in time.
    std::vector<glm::vec3> points;
    const glm::vec2 size = camera.viewportSize;
    for (glm::vec2 corner : {glm::vec2(0, 0), glm::vec2(size.x, 0), glm::vec2(0, size.y), size}) {
        const ViewProjection::Ray ray = camera.ScreenPointToRay(corner);
        points.push_back(ray.origin);
        for (float y : {fit.groundY, fit.topY}) {
            float t = std::abs(ray.direction.y) > 1e-5f ? (y - ray.origin.y) / ray.direction.y : -1.0f;
            // From y = 10 down to -0.5, a ray falling 0.5 per unit gets t = 21; one falling 0.1
            // gets 105 and is cut to a reach of 90. The negated test also catches NaN.
            if (!(t >= 0.0f) || t > fit.reach) t = fit.reach;
            points.push_back(ray.origin + ray.direction * t);
        }
    }
    // Within a shadow area: the footprint pulled into it, and the area's corners the camera sees.
    const bool bounded = fit.area.z > fit.area.x && fit.area.w > fit.area.y;
    if (bounded) {
        const glm::vec2 low(fit.area.x, fit.area.y), high(fit.area.z, fit.area.w);
        for (glm::vec3& p : points) {
            p.x = std::clamp(p.x, low.x, high.x);
            p.z = std::clamp(p.z, low.y, high.y);
        }
        for (float y : {fit.groundY, fit.topY})
            for (glm::vec2 corner : {low, high, glm::vec2(low.x, high.y), glm::vec2(high.x, low.y)}) {
                const glm::vec3 p(corner.x, y, corner.y);
                const glm::vec3 screen = camera.WorldToScreenPoint(p);
                if (screen.z > 0.0f && screen.x >= 0.0f && screen.y >= 0.0f && screen.x <= size.x &&
                    screen.y <= size.y)
                    points.push_back(p);
            }
    }
    glm::vec3 lo(1e30f), hi(-1e30f);
    for (const glm::vec3& p : points) {
        const glm::vec3 l(shadow.view * glm::vec4(p, 1.0f));
        lo = glm::min(lo, l);
        hi = glm::max(hi, l);
    }
    // Casters up to casterHeight above the receivers lie this much further towards the sun.
    lo.z -= fit.casterHeight / std::max(std::abs(forward.y), 0.2f);

    // Whole units of size and whole texels of position: a pan moves the box by texels only.
    const int resolution = std::max(fit.resolution, 1);
    // Extents of 37.3 and 20 give ceil(38.3) = 39 for both sides. The added unit leaves slack for
    // the snapping below, which shifts the centre by up to a texel.
    const float side = std::ceil(std::max(hi.x - lo.x, hi.y - lo.y) + 1.0f);
    shadow.texelSize = side / static_cast<float>(resolution);
    glm::vec2 centre = (glm::vec2(lo) + glm::vec2(hi)) * 0.5f;
    centre = glm::floor(centre / shadow.texelSize) * shadow.texelSize;
    shadow.boxMin = glm::vec3(centre - side * 0.5f, lo.z);
    shadow.boxMax = glm::vec3(centre + side * 0.5f, hi.z);

    // Keeps the scales below finite when the box has no depth.
    const glm::vec3 extent = glm::max(shadow.boxMax - shadow.boxMin, glm::vec3(1e-4f));
    const glm::vec3 mid = (shadow.boxMax + shadow.boxMin) * 0.5f;
    glm::mat4 projection(1.0f);
    projection[0][0] = 2.0f / extent.x;
    projection[1][1] = 2.0f / extent.y;
    projection[2][2] = 2.0f / extent.z;
    // Together with the scales this maps the box to -1..1: x from 10 to 30 gets scale 0.1 and
    // offset -2. The side nearest the sun lands at z = -1.
    projection[3] = glm::vec4(-2.0f * mid / extent, 1.0f);
    shadow.viewProjection = projection * shadow.view;
    return shadow;
}

ShadowFit FitFor(const DirectionalLight& light, int resolution) {
    ShadowFit fit;
    fit.resolution = resolution;
    fit.area = light.shadowArea;
    return fit;
}

}  // namespace td::engine
