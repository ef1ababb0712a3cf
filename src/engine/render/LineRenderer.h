#pragma once

#include <glm/glm.hpp>
#include <vector>

#include "engine/render/Renderer.h"

namespace td::engine {

// A polyline of flat segments facing the camera, its width running from startWidth at the
// first point to endWidth at the last. Points are world coordinates with useWorldSpace, else
// local to the object. A scrolling line moves material.mainTextureOffset.
class LineRenderer : public ComponentT<LineRenderer, Renderer> {
  public:
    static void Fields(FieldList<LineRenderer>& f);

    std::vector<glm::vec3> positions;
    bool useWorldSpace = true;
    bool loop = false;  // joins the last point to the first
    float startWidth = 0.1f;
    float endWidth = 0.1f;

    int positionCount() const { return static_cast<int>(positions.size()); }
    // Growing adds points at the origin; shrinking drops the last ones.
    void SetPositionCount(int count);
    // An index outside 0..positionCount-1 is reported and ignored.
    void SetPosition(int index, const glm::vec3& position);
    glm::vec3 GetPosition(int index) const;  // the origin for an index out of range
    void SetPositions(const std::vector<glm::vec3>& points) { positions = points; }
    void SetWidth(float width) { startWidth = endWidth = width; }
    // Point `index` in world coordinates, whatever useWorldSpace says.
    glm::vec3 WorldPosition(int index) const;
};

}  // namespace td::engine
