#include "interface/PieFit.h"

#include <algorithm>
#include <cmath>
#include <glm/glm.hpp>
#include <glm/gtc/constants.hpp>

namespace td {
namespace {

constexpr float kGap = 8;  // pixels kept between neighbouring buttons when the fan draws in

engine::ScreenRect Bounds(const std::vector<glm::vec2>& points, glm::vec2 button) {
    engine::ScreenRect r{glm::vec2(1e30f), glm::vec2(-1e30f)};
    for (const glm::vec2& p : points) {
        r.min = glm::min(r.min, p - 0.5f * button);
        r.max = glm::max(r.max, p + 0.5f * button);
    }
    return r;
}

bool Inside(const engine::ScreenRect& r, const engine::ScreenRect& room) {
    return r.min.x >= room.min.x && r.min.y >= room.min.y && r.max.x <= room.max.x && r.max.y <= room.max.y;
}

std::vector<glm::vec2> Turned(const std::vector<glm::vec2>& points, glm::vec2 centre, float radians) {
    const float c = std::cos(radians), s = std::sin(radians);
    std::vector<glm::vec2> out;
    for (const glm::vec2& p : points) {
        const glm::vec2 d = p - centre;
        out.push_back(centre + glm::vec2(c * d.x - s * d.y, s * d.x + c * d.y));
    }
    return out;
}

}  // namespace

std::vector<glm::vec2> FitPieInside(std::vector<glm::vec2> points, glm::vec2 centre, glm::vec2 button,
                                    const engine::ScreenRect& room) {
    if (points.empty() || Inside(Bounds(points, button), room)) return points;

    if (points.size() >= 3) {
        // The gap starts straight below the point; turn it towards the side most overrun.
        const engine::ScreenRect b = Bounds(points, button);
        const float over[4] = {room.min.y - b.min.y, b.max.x - room.max.x, b.max.y - room.max.y,
                               room.min.x - b.min.x};  // below, right, above, left
        const int side = static_cast<int>(std::max_element(over, over + 4) - over);
        points = Turned(points, centre, glm::half_pi<float>() * static_cast<float>(side));

        // Draw in, down to neighbours just apart.
        float radius = glm::distance(points.front(), centre);
        float closest = 1e30f;
        for (std::size_t i = 0; i + 1 < points.size(); ++i)
            closest = std::min(closest, glm::distance(points[i], points[i + 1]));
        const float need = std::max(button.x, button.y) + kGap;
        const float smallest = closest > 0 ? radius * std::min(1.0f, need / closest) : radius;
        const glm::vec2 span = room.max - room.min - button;
        const engine::ScreenRect now = Bounds(points, button);
        const glm::vec2 spread = now.max - now.min - button;
        float scale = 1.0f;
        if (spread.x > span.x && spread.x > 0) scale = std::min(scale, span.x / spread.x);
        if (spread.y > span.y && spread.y > 0) scale = std::min(scale, span.y / spread.y);
        scale = std::max(scale, radius > 0 ? smallest / radius : 1.0f);
        for (glm::vec2& p : points) p = centre + (p - centre) * scale;
    }

    // Slide the whole fan in.
    const engine::ScreenRect b = Bounds(points, button);
    glm::vec2 shift(0.0f);
    for (int axis = 0; axis < 2; ++axis) {
        if (b.min[axis] < room.min[axis]) shift[axis] = room.min[axis] - b.min[axis];
        if (b.max[axis] + shift[axis] > room.max[axis]) shift[axis] = room.max[axis] - b.max[axis];
    }
    for (glm::vec2& p : points) p += shift;
    return points;
}

}  // namespace td
