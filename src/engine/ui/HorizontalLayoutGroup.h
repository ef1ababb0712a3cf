#pragma once

#include <vector>

#include "engine/scene/Component.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectOffset.h"
#include "engine/ui/UiAlignment.h"

namespace td::engine {

class RectTransform;
struct UiRect;

// Places the active children of its object in a row, in sibling order, inside its rectangle less
// the padding, `spacing` apart. A child that takes part (has a RectTransform, is active, and does
// not ignore layout) is anchored to the top-left corner and placed at each layout pass.
//
// Width: with childControlWidth the group sets each child's width from what it asks for
// (LayoutElement, or a text's preferred size): below the total minimum every child gets its
// minimum; between minimum and preferred, all scale together; above the preferred total the
// room left goes to the flexible children in proportion (childForceExpandWidth makes every child
// at least 1 flexible). Without childControlWidth children keep their width and a forced
// expansion only widens the cell the child is aligned in. When nothing is flexible the row as a
// whole is aligned by childAlignment.
// Height: each child gets the inner height if flexible (or forced), otherwise its preferred
// height, never less than its minimum; it is aligned vertically by childAlignment.
class HorizontalLayoutGroup final : public ComponentT<HorizontalLayoutGroup> {
  public:
    static void Fields(FieldList<HorizontalLayoutGroup>& f);

    RectOffset padding;
    float spacing = 0.0f;
    UiAlignment childAlignment = UiAlignment::UpperLeft;
    bool childControlWidth = true;
    bool childControlHeight = true;
    bool childForceExpandWidth = true;
    bool childForceExpandHeight = true;

    // The children it arranges, in order.
    std::vector<RectTransform*> LayoutChildren() const;
    // What the row needs along an axis, padding and spacing included.
    LayoutElement::Sizes Measure(int axis) const;
    // The same where the caller knows this object's rect.
    LayoutElement::Sizes Measure(int axis, const UiRect& ownRect) const;
    // Arranges the children now; the layout pass calls it before laying out the children.
    void SetLayout();
    // The same where the caller knows this object's rect.
    void SetLayout(const UiRect& ownRect);

  private:
    LayoutElement::Sizes Measure(int axis, const UiRect* ownRect) const;
    void CollectLayoutChildren(std::vector<RectTransform*>& out) const;

    // Kept between passes so that laying a row out allocates nothing; measuring and placing have
    // their own, as placing measures the children (never this row).
    mutable std::vector<RectTransform*> measured_;
    std::vector<RectTransform*> placed_;
    std::vector<LayoutElement::Sizes> widths_, heights_;
    std::vector<float> cells_;
    // `ownRect`, when given, is this object's rect, so a child's is not measured from the top.
    LayoutElement::Sizes ChildSizes(const RectTransform* child, int axis,
                                    const UiRect* ownRect = nullptr) const;
};

}  // namespace td::engine
