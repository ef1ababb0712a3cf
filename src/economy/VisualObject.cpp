/*
 * Spawns pooled copies of an effect template and lists the struct's fields for reflection.
 */
#include "economy/VisualObject.h"

#include "economy/ObjectPoolManager.h"

namespace td {

void VisualObject::Fields(engine::FieldList<VisualObject>& f) {
    f.Add("obj", &VisualObject::obj);
    f.Add("autoDestroy", &VisualObject::autoDestroy);
    f.Add("duration", &VisualObject::duration);
}

engine::GameObject* VisualObject::Spawn(const glm::vec3& pos, const glm::quat& rot) const {
    engine::GameObject* effect = obj.get();
    if (!effect) return nullptr;
    // With autoDestroy off, -1 goes to the pool instead of a lifetime and duration is ignored.
    return ObjectPoolManager::Spawn(effect, pos, rot, autoDestroy ? duration : -1.0f);
}

}  // namespace td
