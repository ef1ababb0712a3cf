/*
 * Casts rays against the triangles of the scene on the CPU to find a shadowed and a sunlit ground
 * point beside the same object. OpaqueParts turns the opaque meshes on the camera's mask into
 * world triangles, StandingNearestTheMiddle groups the casting ones by root and ranks them, and
 * FindShadowProbe steps outwards from each candidate on both sides, testing ground, camera and sun
 * with Cast. Parts and hits hold raw pointers into the scene and the parts list, so they serve
 * only within one search.
 */
#include "engine/render/ShadowProbe.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <limits>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/render/MeshData.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PrimitiveMeshData.h"
#include "engine/render/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace td::engine {
namespace {

// The box starts inside out, so the first corner added sets both of its ends.
struct Part {
    const Transform* root;
    bool casts = true;
    std::vector<glm::vec3> corners;  // world triangles, three points each
    glm::vec3 min{std::numeric_limits<float>::max()}, max{std::numeric_limits<float>::lowest()};
};

// A miss leaves part null and distance at the largest float, so a caller may compare the distance
// without checking for a hit first.
struct Hit {
    float distance = std::numeric_limits<float>::max();
    const Part* part = nullptr;
    glm::vec3 normal{0.0f};
};

// Möller-Trumbore; both faces count.
bool RayTriangle(glm::vec3 origin, glm::vec3 direction, glm::vec3 a, glm::vec3 b, glm::vec3 c, float& t) {
    const glm::vec3 e1 = b - a, e2 = c - a, p = glm::cross(direction, e2);
    const float det = glm::dot(e1, p);
    // Near zero the ray runs parallel to the triangle or the triangle has no area, and the
    // divisions below would blow up.
    if (std::abs(det) < 1e-9f) return false;
    const glm::vec3 s = origin - a;
    const float u = glm::dot(s, p) / det;
    if (u < 0.0f || u > 1.0f) return false;
    const glm::vec3 q = glm::cross(s, e1);
    const float v = glm::dot(direction, q) / det;
    // u and v are the weights of b and c, and a gets the rest: u = 0.7 with v = 0.5 sums to 1.2
    // and lies outside.
    if (v < 0.0f || u + v > 1.0f) return false;
    t = glm::dot(e2, q) / det;
    // Drops surfaces behind the origin or practically touching it.
    return t > 1e-4f;
}

// Narrows near..far to the stretch of the ray between all three pairs of planes. Because near
// starts at 0, a box behind the origin fails and a ray starting inside a box passes.
bool RayBox(glm::vec3 origin, glm::vec3 direction, glm::vec3 min, glm::vec3 max) {
    float near = 0.0f, far = std::numeric_limits<float>::max();
    for (int axis = 0; axis < 3; ++axis) {
        // A ray parallel to this pair of planes never crosses them, so its start alone decides;
        // dividing would give infinities or NaN.
        if (std::abs(direction[axis]) < 1e-9f) {
            if (origin[axis] < min[axis] || origin[axis] > max[axis]) return false;
            continue;
        }
        float t0 = (min[axis] - origin[axis]) / direction[axis],
              t1 = (max[axis] - origin[axis]) / direction[axis];
        if (t0 > t1) std::swap(t0, t1);
        near = std::max(near, t0);
        far = std::min(far, t1);
        if (near > far) return false;
    }
    return true;
}

// The nearest surface along the ray; with castersOnly, of meshes that cast shadows.
Hit Cast(const std::vector<Part>& parts, glm::vec3 origin, glm::vec3 direction, bool castersOnly = false) {
    Hit hit;
    for (const Part& part : parts) {
        // The box is a cheap test before the triangles. It is padded because a flat mesh has a box
        // without thickness, which rounding could make the ray miss.
        if ((castersOnly && !part.casts) || !RayBox(origin, direction, part.min - 1e-3f, part.max + 1e-3f))
            continue;
        for (std::size_t i = 0; i + 2 < part.corners.size(); i += 3) {
            float t = 0.0f;
            if (RayTriangle(origin, direction, part.corners[i], part.corners[i + 1], part.corners[i + 2],
                            t) &&
                t < hit.distance) {
                hit.distance = t;
                hit.part = &part;
                // The sign follows the winding, not the side the ray came from, so callers must
                // not read up or down from it.
                hit.normal = glm::normalize(
                    glm::cross(part.corners[i + 1] - part.corners[i], part.corners[i + 2] - part.corners[i]));
            }
        }
    }
    return hit;
}

// Every opaque mesh the camera draws, as triangles in world space.
std::vector<Part> OpaqueParts(const Camera& camera) {
    std::vector<Part> parts;
    for (const Renderer* renderer : Renderer::allRenderers()) {
        const auto* mesh = dynamic_cast<const MeshRenderer*>(renderer);
        const GameObject* object = renderer->gameObject();
        // Written as a negated comparison so that a NaN alpha is left out too. The layer range is
        // checked first because shifting by a negative count or by 32 and more is undefined.
        if (!mesh || !(mesh->drawColor().w >= 1.0f) || object->layer < 0 || object->layer > 31 ||
            !(static_cast<unsigned>(camera.cullingMask) >> object->layer & 1u))
            continue;
        const MeshData& data = PrimitiveMeshData(mesh->mesh);
        const glm::mat4 model = object->transform()->localToWorldMatrix();
        Part part{const_cast<Transform*>(object->transform())->root(), mesh->castShadows, {}};
        for (std::uint32_t index : data.indices) {
            const glm::vec3 p(model * glm::vec4(data.positions[index], 1.0f));
            part.corners.push_back(p);
            part.min = glm::min(part.min, p);
            part.max = glm::max(part.max, p);
        }
        parts.push_back(std::move(part));
    }
    return parts;
}

// A standing object: the shadow-casting parts of one root together.
struct Standing {
    const Transform* root;
    glm::vec3 min, max;
    float fromMiddle;  // on screen; the largest float when behind the camera
};

// The objects at least `minHeight` tall, nearest the middle of the screen first.
std::vector<Standing> StandingNearestTheMiddle(const std::vector<Part>& parts, const Camera& camera,
                                               float minHeight) {
    std::vector<Standing> standing;
    const glm::vec2 middle(Screen::width() * 0.5f, Screen::height() * 0.5f);
    for (const Part& part : parts) {
        if (!part.casts) continue;
        auto it = std::find_if(standing.begin(), standing.end(),
                               [&](const Standing& s) { return s.root == part.root; });
        if (it == standing.end()) {
            standing.push_back({part.root, part.min, part.max, 0.0f});
        } else {
            it->min = glm::min(it->min, part.min);
            it->max = glm::max(it->max, part.max);
        }
    }
    // Only height above y = 0 counts: a box from -0.5 to 1.2 is 1.2 tall and passes a minimum of
    // 1, while one from 0.8 to 1.5 is 0.7 tall and drops out.
    std::erase_if(standing, [&](const Standing& s) { return s.max.y - std::max(s.min.y, 0.0f) < minHeight; });
    for (Standing& s : standing) {
        const glm::vec3 screen = camera.WorldToScreenPoint((s.min + s.max) * 0.5f);
        s.fromMiddle =
            screen.z > 0.0f ? glm::distance(glm::vec2(screen), middle) : std::numeric_limits<float>::max();
    }
    std::sort(standing.begin(), standing.end(),
              [](const Standing& a, const Standing& b) { return a.fromMiddle < b.fromMiddle; });
    return standing;
}

}  // namespace

std::optional<ShadowProbe> FindShadowProbe(const Camera& camera, glm::vec3 lightDirection, float minHeight) {
    const glm::vec3 towardsSun = -glm::normalize(lightDirection);
    glm::vec2 across(-towardsSun.x, -towardsSun.z);        // the way shadows fall over the ground
    if (glm::length(across) < 1e-3f) return std::nullopt;  // a sun straight overhead hides them
    across = glm::normalize(across);

    const std::vector<Part> parts = OpaqueParts(camera);
    const std::vector<Standing> standing = StandingNearestTheMiddle(parts, camera, minHeight);

    const glm::vec3 eye = camera.transform()->position();
    constexpr float kMargin = 8.0f;
    constexpr float kDeepInShadow = 0.4f;  // world units up the caster where its shadow starts
    // Open ground at (x, z): the top surface there, facing up, seen by the camera, on screen.
    const auto ground = [&](glm::vec2 xz, const Transform* notOf, glm::vec3& point, glm::vec2& screen) {
        const Hit down = Cast(parts, {xz.x, 100.0f, xz.y}, {0, -1, 0});
        // Rejects the caster's own surfaces and slopes steeper than about 26 degrees (cosine 0.9).
        // The absolute value accepts either winding.
        if (!down.part || down.part->root == notOf || std::abs(down.normal.y) < 0.9f) return false;
        point = glm::vec3(xz.x, 100.0f - down.distance, xz.y);
        const glm::vec3 s = camera.WorldToScreenPoint(point);
        if (s.z <= 0.0f || s.x < kMargin || s.y < kMargin || s.x > Screen::width() - kMargin ||
            s.y > Screen::height() - kMargin)
            return false;
        const Hit seen = Cast(parts, eye, glm::normalize(point - eye));
        // The ray normally ends on the point itself, so only something more than 0.02 nearer
        // counts as hiding it.
        if (seen.distance < glm::distance(eye, point) - 0.02f) return false;
        screen = glm::vec2(s);
        return true;
    };
    for (const Standing& s : standing) {
        // The list is sorted, so from the first object behind the camera on, the rest are behind
        // it too.
        if (s.fromMiddle == std::numeric_limits<float>::max()) break;
        const glm::vec2 centre((s.min.x + s.max.x) * 0.5f, (s.min.z + s.max.z) * 0.5f);
        const glm::vec2 half((s.max.x - s.min.x) * 0.5f, (s.max.z - s.min.z) * 0.5f);
        // Half the width of the box along the shadow direction: halves (1, 2) with across (0.6,
        // 0.8) give 0.6 + 1.6 = 2.2. Steps are counted from there, so they start outside the
        // footprint.
        const float reach = std::abs(across.x) * half.x + std::abs(across.y) * half.y;
        ShadowProbe probe;
        probe.caster = s.root->gameObject()->name;
        bool shaded = false, lit = false;
        // Each side keeps the first point that qualifies, so both lie as near the caster as the
        // tests allow.
        for (float step = 0.15f; step <= 1.5f && !(shaded && lit); step += 0.15f) {
            glm::vec3 point;
            glm::vec2 screen;
            if (!shaded && ground(centre + across * (reach + step), s.root, point, screen)) {
                // Well inside the shadow, not at its very edge by the caster's foot, where a
                // shadow map's bias may leave a sliver of light.
                const Hit blocker = Cast(parts, point + glm::vec3(0, 0.01f, 0), towardsSun, true);
                // Height at which the sun ray meets the caster, measured from the ground point.
                // With towardsSun.y = 0.6, a blocker 1 unit away gives 0.6 and passes, one 0.5
                // away gives 0.3 and is too near the shadow's edge.
                const float blockedAt = (point + towardsSun * blocker.distance).y - point.y;
                if (blocker.part && blocker.part->root == s.root && blockedAt > kDeepInShadow) {
                    probe.shaded = point;
                    probe.shadedScreen = screen;
                    shaded = true;
                }
            }
            // The lit point is sought on the sunward side, and a caster of any root in the way
            // rules it out. The small lift keeps the ground itself from blocking the ray.
            if (!lit && ground(centre - across * (reach + step), s.root, point, screen) &&
                !Cast(parts, point + glm::vec3(0, 0.01f, 0), towardsSun, true).part) {
                probe.lit = point;
                probe.litScreen = screen;
                lit = true;
            }
        }
        // With only one of the two points found, the search moves on to the next object.
        if (shaded && lit) return probe;
    }
    return std::nullopt;
}

}  // namespace td::engine
