/*
 * Records where a moving object has been as a list of timed points. Each LateUpdate trims the old
 * end and then may append the current position, so the list stays in time order.
 */
#include "engine/render/TrailRenderer.h"

#include <algorithm>

#include "engine/data/TypeRegistry.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"

namespace td::engine {

void TrailRenderer::Fields(FieldList<TrailRenderer>& f) {
    f.Add("time", &TrailRenderer::time);
    f.Add("startWidth", &TrailRenderer::startWidth);
    f.Add("endWidth", &TrailRenderer::endWidth);
    f.Add("minVertexDistance", &TrailRenderer::minVertexDistance);
    f.Add("emitting", &TrailRenderer::emitting);
}

glm::vec3 TrailRenderer::GetPosition(int index) const {
    if (index < 0 || index >= positionCount()) return glm::vec3(0.0f);
    return points_[static_cast<std::size_t>(index)].position;
}

void TrailRenderer::LateUpdate() {
    const float now = Time::time();
    // Oldest first, so the expired points are a prefix.
    auto firstLive =
        std::find_if(points_.begin(), points_.end(), [&](const Point& p) { return now - p.time <= time; });
    points_.erase(points_.begin(), firstLive);
    // Expiry runs before this return, so a trail that stops emitting still shrinks away.
    if (!emitting) return;
    const glm::vec3 here = transform()->position();
    // A negative distance counts as 0, which adds a point every emitting frame, even when the
    // object stands still.
    const float spacing = std::max(0.0f, minVertexDistance);
    if (points_.empty() || glm::distance(points_.back().position, here) >= spacing) {
        // Room for a trail's usual length from its first point on (pooled shots reuse it).
        if (points_.capacity() == 0) points_.reserve(32);
        points_.push_back({here, now});
    }
}

TD_REGISTER_COMPONENT(TrailRenderer);

}  // namespace td::engine
