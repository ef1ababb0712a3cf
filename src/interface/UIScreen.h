#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

namespace td {

namespace engine {
class GameObject;
class RectTransform;
class CanvasGroup;
}  // namespace engine

// Base of the interface's panels: shows and hides its object with a fade on real time.
class UIScreen : public engine::ComponentT<UIScreen> {
  public:
    static void Fields(engine::FieldList<UIScreen>& f);

    engine::Ref<engine::GameObject> thisObj;  // the panel; the component's own object when unset
    engine::Ref<engine::RectTransform> rectT;
    engine::Ref<engine::CanvasGroup> canvasGroup;

    void Awake() override;

    void _Show(bool instant, float duration = 0.25f);
    void _Hide(bool instant, float duration = 0.25f);
    bool IsShown() const;
};

}  // namespace td
