#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string_view>
#include <vector>

#include "engine/scene/Component.h"

namespace td::engine {

// Told when a transform's world position may have changed through SetPosition or SetParent, for
// indexes that keep moving things by place. Writes to localPosition and moves of a parent are
// not seen: what is watched this way moves through SetPosition and stays a root.
class TransformListener {
  public:
    virtual void OnTransformMoved() = 0;

  protected:
    ~TransformListener() = default;
};

// Position, rotation and scale of a game object, relative to its parent. Every object has one,
// and the hierarchy of objects is the hierarchy of their transforms.
class Transform final : public ComponentT<Transform> {
  public:
    Transform() = default;
    Transform(const Transform& other);  // copies the local placement, not the links
    ~Transform() override;

    static void Fields(FieldList<Transform>& f);

    // The parent next to the local position: reading a world position touches one line.
    glm::vec3 localPosition{0.0f};

  private:
    Transform* parent_ = nullptr;

  public:
    glm::quat localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale{1.0f};

    glm::vec3 position() const;
    void SetPosition(const glm::vec3& world);
    glm::quat rotation() const;
    void SetRotation(const glm::quat& world);
    glm::vec3 eulerAngles() const;  // degrees
    // Component-wise product of the local scales up the hierarchy.
    glm::vec3 lossyScale() const;

    glm::mat4 localToWorldMatrix() const;
    glm::mat4 worldToLocalMatrix() const;

    glm::vec3 TransformPoint(const glm::vec3& local) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& world) const;
    // Rotation only: unaffected by scale and position.
    glm::vec3 TransformDirection(const glm::vec3& local) const;
    glm::vec3 InverseTransformDirection(const glm::vec3& world) const;
    // Rotation and scale.
    glm::vec3 TransformVector(const glm::vec3& local) const;

    glm::vec3 forward() const { return TransformDirection({0, 0, 1}); }
    glm::vec3 right() const { return TransformDirection({1, 0, 0}); }
    glm::vec3 up() const { return TransformDirection({0, 1, 0}); }

    void Translate(const glm::vec3& world) { SetPosition(position() + world); }
    // Turns about the object's own axes by Euler degrees.
    void Rotate(const glm::vec3& eulerDegrees);
    void LookAt(const glm::vec3& worldTarget, const glm::vec3& worldUp = {0, 1, 0});

    // One listener at a time; null removes it. Copies of the transform start without one.
    void SetListener(TransformListener* listener) { listener_ = listener; }
    TransformListener* listener() const { return listener_; }

    Transform* parent() const { return parent_; }
    // With worldPositionStays the object keeps its world placement; otherwise its local one.
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& children() const { return children_; }
    Transform* Find(std::string_view childName) const;
    Transform* root();
    bool IsChildOf(const Transform* ancestor) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling() { SetSiblingIndex(childCount()); }
    void SetAsFirstSibling() { SetSiblingIndex(0); }

  private:
    friend class World;
    void DetachFromParent();

    std::vector<Transform*> children_;
    TransformListener* listener_ = nullptr;
};

}  // namespace td::engine
