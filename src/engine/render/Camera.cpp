/*
 * Turns a camera's settings and transform into matrices and rays, and converts points between
 * world, viewport and screen space. Enabled cameras are listed in cameras_, from which main picks
 * one. The projection and the way back to world space use the same clamped settings, which keeps
 * the two directions consistent. Viewport coordinates run from 0 to 1 across the picture, screen
 * coordinates scale them by the Screen size, and z carries the depth along the view axis in both.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/data/TypeRegistry.h"
#include "engine/render/Screen.h"
#include "engine/scene/Transform.h"

namespace td::engine {

void Camera::Fields(FieldList<Camera>& f) {
    f.Add("fieldOfView", &Camera::fieldOfView);
    f.Add("nearClipPlane", &Camera::nearClipPlane);
    f.Add("farClipPlane", &Camera::farClipPlane);
    f.Add("orthographic", &Camera::orthographic);
    f.Add("orthographicSize", &Camera::orthographicSize);
    f.Add("backgroundColor", &Camera::backgroundColor);
    f.Add("clearFlags", &Camera::clearFlags);
    f.Add("depth", &Camera::depth);
    f.Add("cullingMask", &Camera::cullingMask);
}

// Covers a camera destroyed while still enabled, which would leave a dangling pointer for main.
// Erasing an absent entry does nothing.
Camera::~Camera() {
    std::erase(cameras_, this);
}

void Camera::OnEnable() {
    if (std::find(cameras_.begin(), cameras_.end(), this) == cameras_.end()) cameras_.push_back(this);
}

void Camera::OnDisable() {
    std::erase(cameras_, this);
}

// The lowest depth wins, and the strict comparison gives ties to the camera enabled first: depths
// 0, -1, -1 yield the second. Null when no camera is enabled.
Camera* Camera::main() {
    Camera* best = nullptr;
    for (Camera* camera : cameras_)
        if (!best || camera->depth < best->depth) best = camera;
    return best;
}

float Camera::aspect() const {
    return static_cast<float>(Screen::width()) / static_cast<float>(Screen::height());
}
int Camera::pixelWidth() const {
    return Screen::width();
}
int Camera::pixelHeight() const {
    return Screen::height();
}

// Out-of-range settings from data are clamped where they are used, so the matrices stay finite.
float Camera::Near() const {
    return std::max(nearClipPlane, 1e-4f);
}
// Built on the clamped near plane, so near 0 and far 0 become 0.0001 and 0.0011 rather than an
// empty range.
float Camera::Far() const {
    return std::max(farClipPlane, Near() + 1e-3f);
}

// Half the size of the visible area: in world units at any depth when orthographic, otherwise at
// depth 1. A field of view of 90 degrees gives a half height of tan(45°) = 1, and depth 10 then
// shows 10 units above the centre.
glm::vec2 Camera::HalfExtent() const {
    const float halfHeight = orthographic
                                 ? std::max(std::abs(orthographicSize), 1e-6f)
                                 : std::tan(glm::radians(std::clamp(fieldOfView, 0.01f, 179.0f)) * 0.5f);
    return {halfHeight * aspect(), halfHeight};
}

glm::mat4 Camera::cameraToWorldMatrix() const {
    const Transform* t = transform();
    return glm::translate(glm::mat4(1.0f), t->position()) * glm::mat4_cast(t->rotation());
}

glm::mat4 Camera::worldToCameraMatrix() const {
    // The inverse of the rigid placement; built directly so that a camera looking straight down
    // (where a look-at with a world up vector degenerates) works too.
    const Transform* t = transform();
    // For a unit quaternion the conjugate is the inverse rotation. The order is reversed too: the
    // point is first moved by minus the position, then rotated back.
    return glm::mat4_cast(glm::conjugate(t->rotation())) * glm::translate(glm::mat4(1.0f), -t->position());
}

glm::mat4 Camera::projectionMatrix() const {
    if (orthographic) {
        const glm::vec2 half = HalfExtent();
        return glm::orthoLH_NO(-half.x, half.x, -half.y, half.y, Near(), Far());
    }
    return glm::perspectiveLH_NO(glm::radians(std::clamp(fieldOfView, 0.01f, 179.0f)), aspect(), Near(),
                                 Far());
}

ViewProjection Camera::viewProjection() const {
    ViewProjection view;
    view.position = transform()->position();
    view.rotation = transform()->rotation();
    view.verticalFovDegrees = std::clamp(fieldOfView, 0.01f, 179.0f);
    view.orthographic = orthographic;
    view.orthographicSize = HalfExtent().y;
    view.nearPlane = Near();
    view.farPlane = Far();
    view.viewportSize = {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
    return view;
}

namespace {

glm::vec3 ViewportPointOf(const glm::mat4& worldToCamera, const glm::mat4& projection,
                          const glm::vec3& world) {
    const glm::vec4 view = worldToCamera * glm::vec4(world, 1.0f);
    const glm::vec4 clip = projection * view;
    float w = clip.w;
    // A point in the camera's own plane has w = 0 in perspective, so w is held away from zero
    // while keeping its sign. Points behind the camera still get x and y values, and the negative
    // view.z returned with them is what tells them apart.
    if (std::abs(w) < 1e-7f) w = std::signbit(w) ? -1e-7f : 1e-7f;
    return {(clip.x / w + 1.0f) * 0.5f, (clip.y / w + 1.0f) * 0.5f, view.z};
}

}  // namespace

glm::vec3 Camera::WorldToViewportPoint(const glm::vec3& world) const {
    return ViewportPointOf(worldToCameraMatrix(), projectionMatrix(), world);
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

// Takes the matrices and screen size once, so many points can be projected without rebuilding
// them. Take a new one after the camera moves or the screen changes size.
Camera::ScreenProjection Camera::ScreenProjectionNow() const {
    return {worldToCameraMatrix(), projectionMatrix(), static_cast<float>(Screen::width()),
            static_cast<float>(Screen::height())};
}

glm::vec3 Camera::ScreenProjection::operator()(const glm::vec3& world) const {
    const glm::vec3 viewport = ViewportPointOf(view, projection, world);
    return {viewport.x * width, viewport.y * height, viewport.z};
}

glm::vec3 Camera::ScreenToViewportPoint(const glm::vec3& screen) const {
    return {screen.x / static_cast<float>(Screen::width()), screen.y / static_cast<float>(Screen::height()),
            screen.z};
}

glm::vec3 Camera::ViewportToScreenPoint(const glm::vec3& viewport) const {
    return {viewport.x * static_cast<float>(Screen::width()),
            viewport.y * static_cast<float>(Screen::height()), viewport.z};
}

glm::vec3 Camera::ViewportToWorldPoint(const glm::vec3& viewport) const {
    const glm::vec2 half = HalfExtent();
    const glm::vec2 offset(viewport.x * 2.0f - 1.0f, viewport.y * 2.0f - 1.0f);
    // In perspective the visible area grows with depth: viewport x 0.75 gives offset 0.5, and with
    // half.x 1 and depth 10 the point lies 5 units sideways.
    const float scale = orthographic ? 1.0f : viewport.z;
    const glm::vec3 local(offset.x * half.x * scale, offset.y * half.y * scale, viewport.z);
    const Transform* t = transform();
    return t->position() + t->rotation() * local;
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screen) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

Ray Camera::ViewportPointToRay(const glm::vec3& viewport) const {
    const glm::vec2 half = HalfExtent();
    const glm::vec2 offset(viewport.x * 2.0f - 1.0f, viewport.y * 2.0f - 1.0f);
    const Transform* t = transform();
    const glm::quat rotation = t->rotation();
    if (orthographic) {
        const glm::vec3 local(offset.x * half.x, offset.y * half.y, Near());
        return Ray(t->position() + rotation * local, rotation * glm::vec3(0, 0, 1));
    }
    // Scaling by Near() puts the origin on the near plane, since z is 1 here. The direction is
    // longer than 1 away from the centre and is handed to Ray as it is; viewport.z plays no part.
    const glm::vec3 through(offset.x * half.x, offset.y * half.y, 1.0f);  // view direction at depth 1
    return Ray(t->position() + rotation * (through * Near()), rotation * through);
}

Ray Camera::ScreenPointToRay(const glm::vec3& screen) const {
    return ViewportPointToRay(ScreenToViewportPoint(screen));
}

TD_REGISTER_COMPONENT(Camera);

}  // namespace td::engine
