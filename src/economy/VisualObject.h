#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/data/Reflection.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"

namespace td {

// A visual effect shown through the object pool (the "effect…" fields of towers, creeps,
// projectiles and abilities).
struct VisualObject {
    engine::Ref<engine::GameObject> obj;  // the effect template; unset means no effect
    bool autoDestroy = true;              // return the shown copy to the pool after duration
    float duration = 1.5f;                // seconds of game time

    static void Fields(engine::FieldList<VisualObject>& f);

    // The shown copy, or null when obj is unset.
    engine::GameObject* Spawn(const glm::vec3& pos, const glm::quat& rot = glm::quat(1, 0, 0, 0)) const;
    VisualObject Clone() const { return *this; }
};

}  // namespace td
