/*
 * Plays short effects from the object pool by scaling, fading and optionally moving a copy of a
 * template. Play spawns the copy and gives it a size and a transform to follow; Update then ages
 * it, applies the look for that age and returns it to the pool. Awake stores the look at rest and
 * OnEnable resets the per-use state, so a reused copy starts afresh.
 */
#include "interface/EffectAnimator.h"

#include <algorithm>

#include "economy/ObjectPoolManager.h"
#include "engine/data/TypeRegistry.h"
#include "engine/math/Math.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"

namespace td {

using namespace engine;

TD_REGISTER_COMPONENT(EffectAnimator);

namespace {
constexpr float kUnanimatedSeconds = 0.5f;
}

void EffectAnimator::Fields(FieldList<EffectAnimator>& f) {
    f.Add("lifetime", &EffectAnimator::lifetime);
    f.Add("scaleFrom", &EffectAnimator::scaleFrom);
    f.Add("scaleTo", &EffectAnimator::scaleTo);
    f.Add("alphaFrom", &EffectAnimator::alphaFrom);
    f.Add("alphaTo", &EffectAnimator::alphaTo);
}

GameObject* EffectAnimator::Play(GameObject* templ, const glm::vec3& pos, const glm::quat& rot, float size,
                                 Transform* follow) {
    if (!templ) return nullptr;
    const bool animated = templ->GetComponent<EffectAnimator>() != nullptr;
    // An animated copy returns itself from Update, so it gets no time from the pool; one without
    // an animator depends on the half second given here.
    GameObject* copy = ObjectPoolManager::Spawn(templ, pos, rot, animated ? -1.0f : kUnanimatedSeconds);
    if (!copy) return nullptr;
    if (auto* animator = copy->GetComponent<EffectAnimator>()) {
        animator->size = size;
        animator->follow = follow;
        // Keeps the starting distance: an effect at height 1 on a target at height 0 stays 1 above
        // it as the target moves.
        animator->followOffset_ = follow ? pos - follow->position() : glm::vec3(0.0f);
        animator->Apply();
    }
    return copy;
}

void EffectAnimator::Awake() {
    // A pooled copy is woken once: what it looks like at rest is taken from the template here.
    baseScale_ = transform()->localScale;
    renderers_.clear();
    for (MeshRenderer* renderer : gameObject()->GetComponentsInChildren<MeshRenderer>(true))
        renderers_.emplace_back(renderer, renderer->color);
}

void EffectAnimator::OnEnable() {
    age_ = 0;
    size = 1;
    follow = {};
    Apply();
}

float EffectAnimator::Progress() const {
    // A lifetime of zero or less counts as finished, which also avoids the division.
    return lifetime > 0 ? std::clamp(age_ / lifetime, 0.0f, 1.0f) : 1.0f;
}

// Works from the stored scale and colours, never the current ones, so changes do not pile up
// between frames. With the default values and size 2, halfway through gives 2 * 1.25 = 2.5 times
// the base scale and half the alpha. If the target is gone, the effect stays where it last was.
void EffectAnimator::Apply() {
    const float f = Progress();
    transform()->localScale = baseScale_ * (size * Lerp(scaleFrom, scaleTo, f));
    const float alpha = Lerp(alphaFrom, alphaTo, f);
    for (auto& [ref, color] : renderers_)
        if (MeshRenderer* renderer = ref.get())
            renderer->color = glm::vec4(glm::vec3(color), color.w * alpha);
    if (Transform* target = follow.get()) transform()->SetPosition(target->position() + followOffset_);
}

void EffectAnimator::Update() {
    age_ += Time::deltaTime();
    Apply();
    if (age_ >= lifetime) ObjectPoolManager::Unspawn(gameObject());
}

}  // namespace td
