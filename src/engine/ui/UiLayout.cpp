#include "engine/ui/UiLayout.h"

#include "engine/render/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"

namespace td::engine {

namespace {

// What the pass uses of an object, found in one look over its components.
struct LayoutParts {
    static_assert(std::is_final_v<RectTransform> && std::is_final_v<Slider> &&
                  std::is_final_v<HorizontalLayoutGroup> && std::is_final_v<ContentSizeFitter>);

    RectTransform* rect = nullptr;
    Slider* slider = nullptr;
    HorizontalLayoutGroup* group = nullptr;
    ContentSizeFitter* fitter = nullptr;

    explicit LayoutParts(const GameObject& object) {
        // All four are final types: the exact type says it.
        for (const auto& c : object.components()) {
            const void* key = c->TypeKey();
            if (key == &kComponentTypeKey<RectTransform> && !rect)
                rect = static_cast<RectTransform*>(c.get());
            else if (key == &kComponentTypeKey<Slider> && !slider)
                slider = static_cast<Slider*>(c.get());
            else if (key == &kComponentTypeKey<HorizontalLayoutGroup> && !group)
                group = static_cast<HorizontalLayoutGroup*>(c.get());
            else if (key == &kComponentTypeKey<ContentSizeFitter> && !fitter)
                fitter = static_cast<ContentSizeFitter*>(c.get());
        }
    }
};

// Nothing below an object changes its rect, so each object's rect is measured once, from its
// parent's, on the way down.
void LayoutBelow(RectTransform& parent, const LayoutParts& parts, const UiRect& parentRect) {
    if (parts.slider && parts.slider->enabled()) parts.slider->UpdateVisualsForLayout();
    if (parts.group && parts.group->enabled()) parts.group->SetLayout();
    for (Transform* child : parent.transform()->children()) {
        GameObject* childObject = child->gameObject();
        if (!childObject->activeSelf()) continue;
        const LayoutParts childParts(*childObject);
        RectTransform* rt = childParts.rect;
        if (!rt) continue;
        if (childParts.fitter && childParts.fitter->enabled()) childParts.fitter->SetLayout();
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
    LayoutBelow(*rt, LayoutParts(*canvas.gameObject()), rt->rect());
}

}  // namespace td::engine
