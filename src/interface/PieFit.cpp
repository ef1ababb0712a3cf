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

// Whether any two buttons would touch (kept kGap apart).
bool Crowded(const std::vector<glm::vec2>& points, glm::vec2 button) {
    for (std::size_t i = 0; i < points.size(); ++i)
        for (std::size_t j = i + 1; j < points.size(); ++j) {
            const glm::vec2 d = glm::abs(points[i] - points[j]);
            if (d.x < button.x + kGap && d.y < button.y + kGap) return true;
        }
    return false;
}

// Too many for a circle in the room: rows of buttons just above the point (below when the room
// above is short), as square as the count allows.
std::vector<glm::vec2> Rows(std::size_t n, glm::vec2 centre, glm::vec2 button,
                            const engine::ScreenRect& room) {
    const glm::vec2 cell = button + glm::vec2(kGap);
    int columns = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(n))));
    columns = std::max(1, std::min(columns, static_cast<int>((room.max.x - room.min.x + kGap) / cell.x)));
    const int rows =
        static_cast<int>((n + static_cast<std::size_t>(columns) - 1) / static_cast<std::size_t>(columns));
    const float height = static_cast<float>(rows) * cell.y - kGap;
    const bool above = centre.y + 0.5f * button.y + kGap + height <= room.max.y;
    const float firstRow = above ? centre.y + button.y + kGap + height - 0.5f * button.y
                                 : centre.y - button.y - kGap - 0.5f * button.y;
    std::vector<glm::vec2> out;
    for (std::size_t i = 0; i < n; ++i) {
        const int row = static_cast<int>(i) / columns, col = static_cast<int>(i) % columns;
        const int inRow = std::min(columns, static_cast<int>(n) - row * columns);
        out.push_back({centre.x + (static_cast<float>(col) - 0.5f * static_cast<float>(inRow - 1)) * cell.x,
                       firstRow - static_cast<float>(row) * cell.y});
    }
    return out;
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

        // Draw in until the fan fits; a fan that would crowd its buttons becomes rows instead.
        const glm::vec2 span = room.max - room.min - button;
        const engine::ScreenRect now = Bounds(points, button);
        const glm::vec2 spread = now.max - now.min - button;
        float scale = 1.0f;
        if (spread.x > span.x && spread.x > 0) scale = std::min(scale, span.x / spread.x);
        if (spread.y > span.y && spread.y > 0) scale = std::min(scale, span.y / spread.y);
        std::vector<glm::vec2> drawn;
        for (const glm::vec2& p : points) drawn.push_back(centre + (p - centre) * scale);
        points = Crowded(drawn, button) ? Rows(points.size(), centre, button, room) : drawn;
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
