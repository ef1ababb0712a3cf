/*
 * Works out what the canvas groups on an object and its ancestors do to it together. The three
 * queries share one upward walk, ForEachGroup, and differ only in what they gather and when they
 * stop. The list of running groups plays no part in that walk; it serves AnyRunningIgnoresParents
 * alone.
 */
#include "engine/ui/CanvasGroup.h"

#include <algorithm>

#include "engine/data/TypeRegistry.h"
#include "engine/scene/GameObject.h"

namespace td::engine {

void CanvasGroup::Fields(FieldList<CanvasGroup>& f) {
    f.Add("alpha", &CanvasGroup::alpha);
    f.Add("interactable", &CanvasGroup::interactable);
    f.Add("blocksRaycasts", &CanvasGroup::blocksRaycasts);
    f.Add("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
}
TD_REGISTER_COMPONENT(CanvasGroup);

CanvasGroup* CanvasGroup::Of(GameObject* object) {
    CanvasGroup* group = object->GetComponent<CanvasGroup>();
    return group ? group : object->AddComponent<CanvasGroup>();
}

// Nothing here remembers the previous settings: to take presses again, a caller must set both
// flags back itself.
void CanvasGroup::LetThrough(float value) {
    alpha = value;
    interactable = false;
    blocksRaycasts = false;
}

namespace {

// Visits the enabled groups from the object upwards until one ignores its parents; stops early
// when the visitor returns false.
template <class Visit>
void ForEachGroup(const GameObject* object, Visit visit) {
    // A null object visits no group, so the queries return their defaults: alpha 1, or true.
    for (const Transform* t = object ? object->transform() : nullptr; t; t = t->parent()) {
        for (CanvasGroup* group : t->gameObject()->GetComponents<CanvasGroup>()) {
            // Skipped before ignoreParentGroups is read, so a disabled group cannot cut the walk
            // short either.
            if (!group->enabled()) continue;
            if (!visit(*group)) return;
            // Tested after the visit: the group that ignores its parents still counts itself.
            if (group->ignoreParentGroups) return;
        }
    }
}

}  // namespace

float CanvasGroup::GroupAlpha(const GameObject* object) {
    float alpha = 1.0f;
    ForEachGroup(object, [&alpha](const CanvasGroup& g) {
        // A group at 0.5 below another at 0.5 gives 0.25, or 0.5 if the lower one ignores its
        // parents.
        alpha *= std::clamp(g.alpha, 0.0f, 1.0f);
        return true;
    });
    return alpha;
}

bool CanvasGroup::AllowsInteraction(const GameObject* object) {
    bool allowed = true;
    // The assignment is intended: its value is also the visitor's answer, so the first locked
    // group ends the walk with false.
    ForEachGroup(object, [&allowed](const CanvasGroup& g) { return allowed = g.interactable; });
    return allowed;
}

bool CanvasGroup::AllowsRaycasts(const GameObject* object) {
    bool allowed = true;
    ForEachGroup(object, [&allowed](const CanvasGroup& g) { return allowed = g.blocksRaycasts; });
    return allowed;
}

bool CanvasGroup::AnyRunningIgnoresParents() {
    return std::any_of(running_.begin(), running_.end(),
                       [](const CanvasGroup* g) { return g->enabled() && g->ignoreParentGroups; });
}

void CanvasGroup::OnEnable() {
    // Order is irrelevant here, since the list is only searched for a match.
    running_.push_back(this);
}

void CanvasGroup::OnDisable() {
    std::erase(running_, this);
}

}  // namespace td::engine
