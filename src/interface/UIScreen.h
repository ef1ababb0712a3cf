#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

namespace td {

// Base of the interface panels: the panel's object, rectangle and fade group (added when the
// panel has none). Showing and hiding fade on real time.
class UIScreen : public engine::ComponentT<UIScreen> {
  public:
    static void Fields(engine::FieldList<UIScreen>& f);

    engine::Ref<engine::GameObject> thisObj;  // the panel; the component's own object when unset
    engine::Ref<engine::RectTransform> rectT;
    engine::Ref<engine::CanvasGroup> canvasGroup;

    void Awake() override;

    // Interactable and blocking; alpha 1 at once, or a fade in over duration seconds.
    void _Show(bool instant = false, float duration = 0.25f);
    // Alpha 0 and inactive at once, or a fade out over duration seconds.
    void _Hide(bool instant = false, float duration = 0.25f);
    bool IsShown() const;
};

}  // namespace td
