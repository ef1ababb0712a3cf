#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <limits>

#include "engine/physics/Ray.h"
#include "engine/scene/Component.h"

namespace td::engine {

struct RaycastHit;

// Base of the shapes that physics queries see. A collider takes part in queries while it is
// enabled on an active scene object: it joins the physics world in OnEnable and leaves in
// OnDisable, so templates and inactive objects are never found. Its world shape follows its
// transform at the moment of each query. Colliders of a loading scene wake before every other
// component, so that set-up code which queries the scene (a grid testing for obstacles) sees them.
class Collider : public Component {
  public:
    enum class Shape : std::uint8_t { Sphere, Box };

    explicit Collider(Shape shape) : shape_(shape) {}
    Collider(const Collider& other) : Component(other), shape_(other.shape_) {}
    ~Collider() override;

    Shape shape() const { return shape_; }

    // The point of the collider nearest to `point`; `point` itself when it is inside.
    glm::vec3 ClosestPoint(const glm::vec3& point) const;
    // This collider alone, with the rules of Physics::Raycast.
    bool Raycast(const Ray& ray, float maxDistance, RaycastHit* hit) const;

    static constexpr int kExecutionOrder = std::numeric_limits<int>::min();
    int ExecutionOrder() const final { return kExecutionOrder; }
    void OnEnable() final;
    void OnDisable() final;

  private:
    friend class Physics;
    Shape shape_;
    std::int32_t physicsIndex_ = -1;  // slot in the physics world, -1 when not registered
};

}  // namespace td::engine
