#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <utility>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace td {

namespace engine {
class GameObject;
class MeshRenderer;
class Transform;
}  // namespace engine

// A short-lived combat effect taken from the object pool (a muzzle flash, a hit flash, a death
// burst). Over `lifetime` seconds of game time it grows from scaleFrom to scaleTo times its
// template's scale and fades its renderers from alphaFrom to alphaTo, then goes back to the pool
// by itself. Only effects on screen run; a pooled, inactive one costs nothing.
class EffectAnimator : public engine::ComponentT<EffectAnimator> {
  public:
    static void Fields(engine::FieldList<EffectAnimator>& f);

    float lifetime = 0.25f;  // seconds; under a second for every shipped effect
    float scaleFrom = 1;
    float scaleTo = 1.5f;
    float alphaFrom = 1;
    float alphaTo = 0;

    // Run-time, set by Play: the size factor and the transform the effect stays on.
    float size = 1;
    engine::Ref<engine::Transform> follow;

    // A copy of the template from the pool at pos (on `follow` when given), `size` times as large.
    // Templates without an animator go back to the pool after half a second.
    static engine::GameObject* Play(engine::GameObject* templ, const glm::vec3& pos, const glm::quat& rot,
                                    float size = 1, engine::Transform* follow = nullptr);

    void Awake() override;
    void OnEnable() override;
    void Update() override;

    float Progress() const;  // 0 at the start, 1 at the end

  private:
    void Apply();

    float age_ = 0;
    glm::vec3 baseScale_{1.0f};
    glm::vec3 followOffset_{0.0f};
    std::vector<std::pair<engine::Ref<engine::MeshRenderer>, glm::vec4>> renderers_;  // with own colours
};

}  // namespace td
