/*
 * Writes an object's own size on its RectTransform from the minimum or preferred size that
 * LayoutElement measures. Both overloads run the same loop over axis 0 (width) and 1 (height) and
 * leave an Unconstrained axis untouched. One looks up the RectTransform and does nothing without
 * it, the other works from the rects its caller passes in.
 */
#include "engine/ui/ContentSizeFitter.h"

#include "engine/data/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectTransform.h"

namespace td::engine {

void ContentSizeFitter::Fields(FieldList<ContentSizeFitter>& f) {
    f.Add("horizontalFit", &ContentSizeFitter::horizontalFit);
    f.Add("verticalFit", &ContentSizeFitter::verticalFit);
}
TD_REGISTER_COMPONENT(ContentSizeFitter);

void ContentSizeFitter::SetLayout() {
    auto* rt = GetComponent<RectTransform>();
    if (!rt) return;
    const FitMode modes[2] = {horizontalFit, verticalFit};
    for (int axis = 0; axis < 2; ++axis) {
        if (modes[axis] == FitMode::Unconstrained) continue;
        const LayoutElement::Sizes sizes = LayoutElement::Measure(gameObject(), axis);
        rt->SetSizeWithCurrentAnchors(axis, modes[axis] == FitMode::MinSize ? sizes.min : sizes.preferred);
    }
}

void ContentSizeFitter::SetLayout(RectTransform& own, const UiRect& parentRect) {
    const FitMode modes[2] = {horizontalFit, verticalFit};
    for (int axis = 0; axis < 2; ++axis) {
        if (modes[axis] == FitMode::Unconstrained) continue;
        // Measured in the rect as the last axis left it.
        const LayoutElement::Sizes sizes =
            LayoutElement::Measure(gameObject(), axis, own.RectWithin(parentRect));
        const float size = modes[axis] == FitMode::MinSize ? sizes.min : sizes.preferred;
        // What SetSizeWithCurrentAnchors does, from the parent's rect at hand.
        own.sizeDelta[axis] = size - parentRect.size()[axis] * (own.anchorMax[axis] - own.anchorMin[axis]);
    }
}

}  // namespace td::engine
