#include "engine/scene/Transform.h"

#include <algorithm>

#include "engine/data/Reflection.h"
#include "engine/math/Math.h"
#include "engine/scene/GameObject.h"

namespace td::engine {

void Transform::Fields(FieldList<Transform>& f) {
    f.Add("localPosition", &Transform::localPosition);
    f.Add("localRotation", &Transform::localRotation);
    f.Add("localScale", &Transform::localScale);
}

// The links are not copied: a copied children_ would list the same child under two parents.
Transform::Transform(const Transform& other)
    : ComponentT<Transform>(other),
      localPosition(other.localPosition),
      localRotation(other.localRotation),
      localScale(other.localScale) {}

Transform::~Transform() {
    DetachFromParent();
    // Children are not destroyed here; they become roots, so none keeps a pointer to this
    // transform.
    for (Transform* child : children_) child->parent_ = nullptr;
}

glm::mat4 Transform::localToWorldMatrix() const {
    // Applies right to left: scale, rotation, then translation. Without rotation, x = 1 with scale
    // 2 and position 5 becomes 7.
    glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition) * glm::mat4_cast(localRotation) *
                      glm::scale(glm::mat4(1.0f), localScale);
    return parent_ ? parent_->localToWorldMatrix() * local : local;
}

glm::mat4 Transform::worldToLocalMatrix() const {
    return glm::inverse(localToWorldMatrix());
}

glm::vec3 Transform::position() const {
    return parent_ ? parent_->TransformPoint(localPosition) : localPosition;
}

void Transform::SetPosition(const glm::vec3& world) {
    localPosition = parent_ ? parent_->InverseTransformPoint(world) : world;
    if (listener_) listener_->OnTransformMoved();
}

glm::quat Transform::rotation() const {
    return parent_ ? parent_->rotation() * localRotation : localRotation;
}

void Transform::SetRotation(const glm::quat& world) {
    localRotation = parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * world) : world;
}

glm::vec3 Transform::eulerAngles() const {
    return EulerAngles(rotation());
}

glm::vec3 Transform::lossyScale() const {
    return parent_ ? parent_->lossyScale() * localScale : localScale;
}

glm::vec3 Transform::TransformPoint(const glm::vec3& local) const {
    glm::vec3 p = localRotation * (localScale * local) + localPosition;
    return parent_ ? parent_->TransformPoint(p) : p;
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& world) const {
    glm::vec3 p = parent_ ? parent_->InverseTransformPoint(world) : world;
    // Undoes TransformPoint in reverse, after the ancestors have been undone: subtract position,
    // undo rotation, divide by scale. With position 5 and scale 2, 7 gives back 1.
    p = glm::inverse(localRotation) * (p - localPosition);
    // A zero scale flattens the axis, so the original coordinate cannot be recovered and 0 is
    // returned.
    auto safeDivide = [](float a, float b) { return b == 0.0f ? 0.0f : a / b; };
    return {safeDivide(p.x, localScale.x), safeDivide(p.y, localScale.y), safeDivide(p.z, localScale.z)};
}

glm::vec3 Transform::TransformDirection(const glm::vec3& local) const {
    return rotation() * local;
}

glm::vec3 Transform::InverseTransformDirection(const glm::vec3& world) const {
    return glm::inverse(rotation()) * world;
}

glm::vec3 Transform::TransformVector(const glm::vec3& local) const {
    glm::vec3 v = localRotation * (localScale * local);
    return parent_ ? parent_->TransformVector(v) : v;
}

void Transform::Rotate(const glm::vec3& eulerDegrees) {
    localRotation = glm::normalize(localRotation * Euler(eulerDegrees.x, eulerDegrees.y, eulerDegrees.z));
}

void Transform::LookAt(const glm::vec3& worldTarget, const glm::vec3& worldUp) {
    glm::vec3 dir = worldTarget - position();
    // A target within about 1e-6 units gives no usable direction, so the rotation stays as it is.
    if (glm::dot(dir, dir) < 1e-12f) return;
    SetRotation(LookRotation(dir, worldUp));
}

void Transform::DetachFromParent() {
    if (!parent_) return;
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    parent_ = nullptr;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    if (newParent && (newParent == this || newParent->IsChildOf(this))) return;  // would make a cycle
    glm::vec3 worldPos = position();
    glm::quat worldRot = rotation();
    glm::vec3 worldScale = lossyScale();
    DetachFromParent();
    parent_ = newParent;
    if (parent_) parent_->children_.push_back(this);
    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        glm::vec3 parentScale = parent_ ? parent_->lossyScale() : glm::vec3(1.0f);
        auto safeDivide = [](float a, float b) { return b == 0.0f ? a : a / b; };
        localScale = {safeDivide(worldScale.x, parentScale.x), safeDivide(worldScale.y, parentScale.y),
                      safeDivide(worldScale.z, parentScale.z)};
    }
    if (listener_) listener_->OnTransformMoved();
    if (gameObject()) gameObject()->OnParentChanged();
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[index];
}

Transform* Transform::Find(std::string_view childName) const {
    for (Transform* child : children_)
        if (child->gameObject() && child->gameObject()->name == childName) return child;
    return nullptr;
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

bool Transform::IsChildOf(const Transform* ancestor) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == ancestor) return true;
    return false;
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    auto& s = parent_->children_;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& s = parent_->children_;
    s.erase(std::find(s.begin(), s.end(), this));
    // Clamped after the erase, so the upper limit is the number of other siblings: with three
    // children, index 9 becomes 2, the last place.
    index = std::clamp(index, 0, static_cast<int>(s.size()));
    s.insert(s.begin() + index, this);
}

}  // namespace td::engine
