/*
 * Guards point access by index and turns stored points into world space. The setter warns and
 * leaves the line unchanged on a bad index, the getter quietly falls back to the origin, and
 * WorldPosition builds on the getter.
 */
#include "engine/render/LineRenderer.h"

#include <algorithm>
#include <string>

#include "engine/data/TypeRegistry.h"
#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"

namespace td::engine {

void LineRenderer::Fields(FieldList<LineRenderer>& f) {
    f.Add("positions", &LineRenderer::positions);
    f.Add("useWorldSpace", &LineRenderer::useWorldSpace);
    f.Add("loop", &LineRenderer::loop);
    f.Add("startWidth", &LineRenderer::startWidth);
    f.Add("endWidth", &LineRenderer::endWidth);
}

void LineRenderer::SetPositionCount(int count) {
    // A negative count is clamped to 0 before the cast, which would otherwise turn -1 into a huge
    // size.
    positions.resize(static_cast<std::size_t>(std::max(0, count)));
}

void LineRenderer::SetPosition(int index, const glm::vec3& position) {
    if (index < 0 || index >= positionCount()) {
        std::string message = "RENDER: LineRenderer of '";
        message += gameObject() ? gameObject()->name : std::string("?");
        message +=
            "' has no point " + std::to_string(index) + " (it has " + std::to_string(positionCount()) + ")";
        Log::Warning(message);
        return;
    }
    positions[static_cast<std::size_t>(index)] = position;
}

glm::vec3 LineRenderer::GetPosition(int index) const {
    if (index < 0 || index >= positionCount()) return glm::vec3(0.0f);
    return positions[static_cast<std::size_t>(index)];
}

glm::vec3 LineRenderer::WorldPosition(int index) const {
    const glm::vec3 p = GetPosition(index);
    // Without a transform, a local point comes back unconverted. In local mode the origin returned
    // for a bad index is transformed like a real point.
    return useWorldSpace || !transform() ? p : transform()->TransformPoint(p);
}

TD_REGISTER_COMPONENT(LineRenderer);

}  // namespace td::engine
