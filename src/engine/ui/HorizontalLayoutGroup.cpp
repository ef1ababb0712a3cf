/*
 * Measures a row of children and places them from left to right. ChildSizes gives the minimum,
 * preferred and flexible size of one child on one axis; Measure combines these into the needs of
 * the whole row, and SetLayout uses them to divide the rectangle the row actually has. SetLayout
 * first fixes a cell width for each child, then sizes and aligns the child in its cell. The
 * scratch vectors are refilled on every call and carry no results from one to the next.
 */
#include "engine/ui/HorizontalLayoutGroup.h"

#include <algorithm>

#include "engine/data/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiParts.h"

namespace td::engine {

void HorizontalLayoutGroup::Fields(FieldList<HorizontalLayoutGroup>& f) {
    f.Add("padding", &HorizontalLayoutGroup::padding);
    f.Add("spacing", &HorizontalLayoutGroup::spacing);
    f.Add("childAlignment", &HorizontalLayoutGroup::childAlignment);
    f.Add("childControlWidth", &HorizontalLayoutGroup::childControlWidth);
    f.Add("childControlHeight", &HorizontalLayoutGroup::childControlHeight);
    f.Add("childForceExpandWidth", &HorizontalLayoutGroup::childForceExpandWidth);
    f.Add("childForceExpandHeight", &HorizontalLayoutGroup::childForceExpandHeight);
}
TD_REGISTER_COMPONENT(HorizontalLayoutGroup);

std::vector<RectTransform*> HorizontalLayoutGroup::LayoutChildren() const {
    std::vector<RectTransform*> out;
    CollectLayoutChildren(out);
    return out;
}

void HorizontalLayoutGroup::CollectLayoutChildren(std::vector<RectTransform*>& out) const {
    out.clear();
    for (Transform* child : transform()->children()) {
        GameObject* object = child->gameObject();
        if (!object->activeSelf() || LayoutElement::IgnoresLayout(object)) continue;
        if (auto* rt = UiParts::Of(*object).rect) out.push_back(rt);
    }
}

// A child whose size is not controlled reports its present size as both minimum and preferred, so
// its cell never shrinks below it. Forced expansion raises a flexible of 0 to 1 but leaves a 3 as
// it is.
LayoutElement::Sizes HorizontalLayoutGroup::ChildSizes(const RectTransform* child, int axis,
                                                       const UiRect* ownRect) const {
    const bool control = axis == 0 ? childControlWidth : childControlHeight;
    const bool expand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    LayoutElement::Sizes sizes;
    if (control) {
        sizes = LayoutElement::Measure(child->gameObject(), axis);
    } else {
        sizes.min = sizes.preferred = (ownRect ? child->RectWithin(*ownRect) : child->rect()).size()[axis];
    }
    if (expand) sizes.flexible = std::max(sizes.flexible, 1.0f);
    return sizes;
}

LayoutElement::Sizes HorizontalLayoutGroup::Measure(int axis) const {
    return Measure(axis, nullptr);
}

LayoutElement::Sizes HorizontalLayoutGroup::Measure(int axis, const UiRect& ownRect) const {
    return Measure(axis, &ownRect);
}

// Widths add up, while for heights the largest child decides. Preferred widths 50, 80 and 70 with
// spacing 10 and padding 5 on each side need 200 + 20 + 10 = 230.
LayoutElement::Sizes HorizontalLayoutGroup::Measure(int axis, const UiRect* ownRect) const {
    CollectLayoutChildren(measured_);
    const std::vector<RectTransform*>& children = measured_;
    LayoutElement::Sizes total;
    for (const RectTransform* child : children) {
        const LayoutElement::Sizes s = ChildSizes(child, axis, ownRect);
        if (axis == 0) {
            total.min += s.min;
            total.preferred += s.preferred;
            total.flexible += s.flexible;
        } else {
            total.min = std::max(total.min, s.min);
            total.preferred = std::max(total.preferred, s.preferred);
            total.flexible = std::max(total.flexible, s.flexible);
        }
    }
    const float gaps =
        axis == 0 && children.size() > 1 ? spacing * static_cast<float>(children.size() - 1) : 0.0f;
    const float pad = axis == 0 ? padding.horizontal() : padding.vertical();
    total.min += pad + gaps;
    total.preferred += pad + gaps;
    return total;
}

void HorizontalLayoutGroup::SetLayout() {
    if (const RectTransform* own = GetComponent<RectTransform>()) SetLayout(own->rect());
}

void HorizontalLayoutGroup::SetLayout(const UiRect& ownRect) {
    CollectLayoutChildren(placed_);
    const std::vector<RectTransform*>& children = placed_;
    if (children.empty()) return;
    // Sizing the children leaves this rect as it is.
    const glm::vec2 size = ownRect.size();
    const float alignX = HorizontalFraction(childAlignment);
    const float alignDown = VerticalFractionFromTop(childAlignment);

    std::vector<LayoutElement::Sizes>& widths = widths_;
    std::vector<LayoutElement::Sizes>& heights = heights_;
    widths.clear();
    heights.clear();
    float totalMin = 0, totalPreferred = 0, totalFlexible = 0;
    for (const RectTransform* child : children) {
        widths.push_back(ChildSizes(child, 0, &ownRect));
        heights.push_back(ChildSizes(child, 1, &ownRect));
        totalMin += widths.back().min;
        totalPreferred += widths.back().preferred;
        totalFlexible += widths.back().flexible;
    }
    // The early return for an empty row keeps the unsigned size() - 1 from wrapping around.
    const float gaps = spacing * static_cast<float>(children.size() - 1);
    const float innerWidth = size.x - padding.horizontal() - gaps;
    const float innerHeight = size.y - padding.vertical();

    // Cell widths along the row.
    std::vector<float>& cells = cells_;
    cells.assign(children.size(), 0.0f);
    float start = padding.left;
    for (std::size_t i = 0; i < children.size(); ++i) {
        const auto& w = widths[i];
        // Take two children with minimum 50 each, preferred 100 and 200, flexible 1 and 3. An
        // inner width of 400 leaves 100 to share, giving 125 and 275. At 200, t is 0.5 and the
        // cells are 75 and 125. At 80 both stay at 50 and the row runs past the inner width.
        if (innerWidth >= totalPreferred) {
            cells[i] = w.preferred +
                       (totalFlexible > 0 ? (innerWidth - totalPreferred) * w.flexible / totalFlexible : 0);
        } else if (innerWidth > totalMin && totalPreferred > totalMin) {
            const float t = (innerWidth - totalMin) / (totalPreferred - totalMin);
            cells[i] = w.min + (w.preferred - w.min) * t;
        } else {
            cells[i] = w.min;
        }
    }
    // With flexible children the cells already fill the width, so there is nothing left to align.
    if (totalFlexible <= 0 && innerWidth > totalPreferred) start += (innerWidth - totalPreferred) * alignX;

    float x = start;
    for (std::size_t i = 0; i < children.size(); ++i) {
        RectTransform* child = children[i];
        // Has to be read before the anchors and sizeDelta change below, since the kept width or
        // height comes from it.
        const glm::vec2 current = child->RectWithin(ownRect).size();
        float width = current.x, left = x;
        if (childControlWidth)
            width = cells[i];
        else
            left += (cells[i] - width) * alignX;

        const auto& h = heights[i];
        float height = current.y;
        // With an inner height of 100, minimum 20 and preferred 40, a flexible child gets 100 and
        // another gets 40. At an inner height of 10 both get 20.
        if (childControlHeight)
            height =
                h.flexible > 0 ? std::max(innerHeight, h.min) : std::clamp(innerHeight, h.min, h.preferred);
        const float top = padding.top + (innerHeight - height) * alignDown;

        // With both anchors on one point the parent adds nothing to the size, so sizeDelta is the
        // size itself.
        child->anchorMin = child->anchorMax = glm::vec2(0.0f, 1.0f);
        child->sizeDelta = glm::vec2(width, height);
        // Positions the pivot relative to the top-left corner, with y pointing up, hence the
        // minus. For left 10, top 5, size 80 by 20 and a centred pivot this gives (50, -15).
        child->SetAnchoredPosition({left + width * child->pivot.x, -(top + height * (1.0f - child->pivot.y))},
                                   ownRect);
        // Advances by the cell, not by the child's width, so a child that keeps its width still
        // takes up its expanded cell.
        x += cells[i] + spacing;
    }
}

}  // namespace td::engine
