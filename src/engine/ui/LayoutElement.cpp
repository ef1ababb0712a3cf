/*
 * Works out how much room an object asks for along one axis, from its layout group, its text or
 * the element's own numbers. The public Measure overloads end in one private Measure, which starts
 * from the content's sizes, lays the element's set values over them and finally lifts preferred to
 * min.
 */
#include "engine/ui/LayoutElement.h"

#include <algorithm>

#include "engine/data/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiParts.h"

namespace td::engine {

void LayoutElement::Fields(FieldList<LayoutElement>& f) {
    f.Add("ignoreLayout", &LayoutElement::ignoreLayout);
    f.Add("minWidth", &LayoutElement::minWidth);
    f.Add("minHeight", &LayoutElement::minHeight);
    f.Add("preferredWidth", &LayoutElement::preferredWidth);
    f.Add("preferredHeight", &LayoutElement::preferredHeight);
    f.Add("flexibleWidth", &LayoutElement::flexibleWidth);
    f.Add("flexibleHeight", &LayoutElement::flexibleHeight);
}
TD_REGISTER_COMPONENT(LayoutElement);

LayoutElement::Sizes LayoutElement::Measure(const GameObject* object, int axis) {
    return Measure(object, axis, nullptr);
}

LayoutElement::Sizes LayoutElement::Measure(const GameObject* object, int axis, const UiRect& ownRect) {
    return Measure(object, axis, &ownRect);
}

LayoutElement::Sizes LayoutElement::Measure(const GameObject* object, int axis, const UiRect* ownRect) {
    Sizes sizes;
    if (!object) return sizes;
    const UiParts& parts = UiParts::Of(*object);
    // An enabled group wins over a text on the same object; a disabled one is passed over and the
    // text gets its turn.
    if (const auto* group = parts.group; group && group->enabled()) {
        sizes = ownRect ? group->Measure(axis, *ownRect) : group->Measure(axis);
    } else if (const auto* text = parts.text; text && text->enabled()) {
        sizes.preferred = axis == 0 ? text->preferredWidth() : text->preferredHeight();
    }
    if (const auto* element = parts.element; element && element->enabled()) {
        const float min = axis == 0 ? element->minWidth : element->minHeight;
        const float preferred = axis == 0 ? element->preferredWidth : element->preferredHeight;
        const float flexible = axis == 0 ? element->flexibleWidth : element->flexibleHeight;
        // Each value overrides separately, and 0 counts as set: preferredWidth 0 replaces the
        // text's width, -1 keeps it.
        if (min >= 0.0f) sizes.min = min;
        if (preferred >= 0.0f) sizes.preferred = preferred;
        if (flexible >= 0.0f) sizes.flexible = flexible;
    }
    // Has to follow the overrides: a text 80 wide with minWidth 100 ends with preferred 100.
    sizes.preferred = std::max(sizes.preferred, sizes.min);
    return sizes;
}

// A null object, no element or a disabled element gives false, so the object stays in the layout.
bool LayoutElement::IgnoresLayout(const GameObject* object) {
    const auto* element = object ? UiParts::Of(*object).element : nullptr;
    return element && element->enabled() && element->ignoreLayout;
}

}  // namespace td::engine
