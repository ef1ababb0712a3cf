#pragma once

#include <glm/glm.hpp>
#include <vector>

#include "engine/render/Renderer.h"

namespace td::engine {

// A ribbon behind a moving object. Each frame (LateUpdate) while `emitting`, the object's
// position is added when it is at least minVertexDistance from the last point; points older
// than `time` seconds of game time are dropped. The width runs from startWidth at the newest
// point to endWidth at the oldest.
class TrailRenderer : public ComponentT<TrailRenderer, Renderer> {
  public:
    static void Fields(FieldList<TrailRenderer>& f);

    struct Point {
        glm::vec3 position;
        float time;  // Time::time() when it was added
    };

    float time = 5.0f;
    float startWidth = 0.1f;
    float endWidth = 0.0f;
    float minVertexDistance = 0.1f;
    bool emitting = true;

    void Clear() { points_.clear(); }
    int positionCount() const { return static_cast<int>(points_.size()); }
    glm::vec3 GetPosition(int index) const;  // oldest first; the origin for an index out of range
    const std::vector<Point>& points() const { return points_; }

    void LateUpdate() override;

  private:
    std::vector<Point> points_;
};

}  // namespace td::engine
