#pragma once

#include <glm/glm.hpp>
#include <vector>

#include "engine/data/Reflection.h"
#include "engine/physics/Ray.h"
#include "engine/render/ViewProjection.h"
#include "engine/scene/Component.h"

namespace td::engine {

enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };

// A view of the world. The camera looks along its transform's +z with +y up and +x to the right
// of the picture (the world's own conventions), through a left-handed view and projection:
// view space is the camera's local space without scale, and clip depth runs from -1 at the near
// plane to +1 at the far plane (OpenGL style). Screen points are pixels with the origin at the
// bottom-left corner of the view and z the distance along the view axis in world units; viewport
// points are the same in 0..1. The picture fills the whole Screen.
class Camera : public ComponentT<Camera> {
  public:
    static void Fields(FieldList<Camera>& f);

    float fieldOfView = 60.0f;  // vertical, degrees; used within 0.01..179
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    bool orthographic = false;
    float orthographicSize = 5.0f;  // half the view's height in world units
    glm::vec4 backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    float depth = 0.0f;    // cameras draw in increasing depth
    int cullingMask = -1;  // layers drawn (bit n = layer n)

    // The enabled camera on an active object with the lowest depth; on equal depths the one
    // enabled first. Null when there is none.
    static Camera* main();
    // Enabled cameras on active objects, in the order they were enabled.
    static const std::vector<Camera*>& allCameras() { return cameras_; }

    float aspect() const;  // Screen width / height
    int pixelWidth() const;
    int pixelHeight() const;

    glm::mat4 worldToCameraMatrix() const;
    glm::mat4 cameraToWorldMatrix() const;
    glm::mat4 projectionMatrix() const;
    // The renderer's description of this camera's view, perspective or orthographic, at the
    // Screen's size: the same projection as projectionMatrix().
    ViewProjection viewProjection() const;

    // Points behind the camera come out with a negative z (their x and y are then mirrored and
    // should not be used for placement).
    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
    glm::vec3 WorldToViewportPoint(const glm::vec3& world) const;
    // WorldToScreenPoint for many points in a row, with the camera's matrices and the screen's
    // size taken once (the same numbers, as long as neither moves meanwhile).
    struct ScreenProjection {
        glm::mat4 view{1.0f}, projection{1.0f};
        float width = 0.0f, height = 0.0f;
        glm::vec3 operator()(const glm::vec3& world) const;
    };
    ScreenProjection ScreenProjectionNow() const;
    // The point at distance z along the view axis under the given screen or viewport point.
    glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;
    glm::vec3 ViewportToWorldPoint(const glm::vec3& viewport) const;
    glm::vec3 ScreenToViewportPoint(const glm::vec3& screen) const;
    glm::vec3 ViewportToScreenPoint(const glm::vec3& viewport) const;

    // A ray from the near plane through the point (z of the argument is ignored). A perspective
    // ray starts at the near plane and points away from the eye; an orthographic one points
    // along the view axis.
    Ray ScreenPointToRay(const glm::vec3& screen) const;
    Ray ScreenPointToRay(const glm::vec2& screen) const { return ScreenPointToRay(glm::vec3(screen, 0.0f)); }
    Ray ViewportPointToRay(const glm::vec3& viewport) const;

    void OnEnable() override;
    void OnDisable() override;
    ~Camera() override;

  private:
    // Half the height and width of the view at distance 1 (perspective) or in total (orthographic).
    glm::vec2 HalfExtent() const;
    float Near() const;
    float Far() const;

    // Never destroyed: cameras still alive at exit unregister from it.
    static inline std::vector<Camera*>& cameras_ = *new std::vector<Camera*>();
};

}  // namespace td::engine

TD_ENUM_NAMES(td::engine::CameraClearFlags, "Skybox", "SolidColor", "Depth", "Nothing");
