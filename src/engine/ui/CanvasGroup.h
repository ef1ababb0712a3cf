#pragma once

#include <vector>

#include "engine/scene/Component.h"

namespace td::engine {

// Fades and locks a whole branch of the interface: everything at or below this object is drawn
// with its alpha multiplied by `alpha` (and by the groups above, unless ignoreParentGroups),
// accepts no presses while `interactable` is off anywhere up the chain, and lets the pointer
// through to what lies behind while `blocksRaycasts` is off. A disabled group has no effect.
// A hidden panel is usually alpha 0 with blocksRaycasts off: alpha alone still blocks.
class CanvasGroup final : public ComponentT<CanvasGroup> {
  public:
    static void Fields(FieldList<CanvasGroup>& f);

    float alpha = 1.0f;  // 0..1; values outside are clamped where used
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    // The object's own group, added when it has none.
    static CanvasGroup* Of(GameObject* object);
    // Drawn at `value` and taking no presses: the pointer reaches what lies behind.
    void LetThrough(float value);

    // The combined effect of the groups on an object and its ancestors.
    static float GroupAlpha(const GameObject* object);
    static bool AllowsInteraction(const GameObject* object);
    static bool AllowsRaycasts(const GameObject* object);
    // Whether any running group ignores the groups above it: until one does, nothing below a
    // branch that lets the pointer through can take it.
    static bool AnyRunningIgnoresParents();

    void OnEnable() override;
    void OnDisable() override;

  private:
    static inline std::vector<CanvasGroup*> running_;
};

}  // namespace td::engine
