#include "engine/ui/UiLayout.h"

#include "engine/render/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiParts.h"

namespace td::engine {

namespace {

// Nothing below an object changes its rect, so each object's rect is measured once, from its
// parent's, on the way down.
void LayoutBelow(RectTransform& parent, const UiParts& parts, const UiRect& parentRect) {
    if (parts.slider && parts.slider->enabled()) parts.slider->UpdateVisualsForLayout();
    if (parts.group && parts.group->enabled()) parts.group->SetLayout(parentRect);
    for (Transform* child : parent.transform()->children()) {
        GameObject* childObject = child->gameObject();
        if (!childObject->activeSelf()) continue;
        const UiParts& childParts = UiParts::Of(*childObject);
        RectTransform* rt = childParts.rect;
        if (!rt) continue;
        if (childParts.fitter && childParts.fitter->enabled()) childParts.fitter->SetLayout(*rt, parentRect);
        rt->ApplyToTransform(parentRect);
        LayoutBelow(*rt, childParts, rt->RectWithin(parentRect));
    }
}

}  // namespace

void UiLayout::UpdateCanvas(Canvas& canvas) {
    auto* rt = canvas.GetComponent<RectTransform>();
    if (!rt) return;
    // Keep the Transform in step with the canvas so world positions below are screen pixels.
    Transform* t = canvas.transform();
    const float scale = canvas.ScaleFactor();
    const glm::vec2 at = glm::vec2(Screen::width(), Screen::height()) * rt->pivot;
    t->localPosition = glm::vec3(at, 0.0f);
    t->localRotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    t->localScale = glm::vec3(scale);
    rt->anchorMin = rt->anchorMax = glm::vec2(0.0f);
    rt->sizeDelta = canvas.size();
    LayoutBelow(*rt, UiParts::Of(*canvas.gameObject()), rt->rect());
}

}  // namespace td::engine
