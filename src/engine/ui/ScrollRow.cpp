#include "engine/ui/ScrollRow.h"

#include <algorithm>
#include <cmath>

#include "engine/data/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace td::engine {

void ScrollRow::Fields(FieldList<ScrollRow>& f) {
    f.Add("step", &ScrollRow::step);
}
TD_REGISTER_COMPONENT(ScrollRow);

RectTransform* ScrollRow::Content() const {
    if (transform()->childCount() == 0) return nullptr;
    return transform()->GetChild(0)->gameObject()->GetComponent<RectTransform>();
}

float ScrollRow::CanvasScale() const {
    const auto* rt = GetComponent<RectTransform>();
    const Canvas* canvas = rt ? rt->canvas() : nullptr;
    return canvas ? canvas->ScaleFactor() : 1.0f;
}

float ScrollRow::Range() const {
    const auto* own = GetComponent<RectTransform>();
    const RectTransform* content = Content();
    if (!own || !content) return 0.0f;
    return std::max(0.0f, content->rect().width() - own->rect().width());
}

void ScrollRow::OnPointerDown(const PointerEvent&) {
    held_ = true;
    swiped_ = false;
    travelled_ = 0.0f;
}

void ScrollRow::OnDrag(const PointerEvent& event) {
    if (!held_) return;
    travelled_ += std::abs(event.delta.x);
    if (travelled_ >= kSwipePixels) swiped_ = true;
    if (!swiped_) return;
    const float scale = CanvasScale();
    offset = std::clamp(offset - event.delta.x / (scale > 0.0f ? scale : 1.0f), 0.0f, Range());
    Apply();
}

void ScrollRow::OnPointerUp(const PointerEvent&) {
    held_ = false;
    if (step > 0.0f) offset = std::round(offset / step) * step;
    offset = std::clamp(offset, 0.0f, Range());
    Apply();
}

void ScrollRow::LateUpdate() {
    // The content may have grown or shrunk (buttons shown or hidden) since the last frame.
    if (!held_) offset = std::clamp(offset, 0.0f, Range());
    Apply();
}

void ScrollRow::Apply() {
    RectTransform* content = Content();
    const auto* own = GetComponent<RectTransform>();
    if (!content || !own) return;
    content->anchorMin = content->anchorMax = {0.0f, 0.5f};
    content->pivot = {0.0f, 0.5f};
    const float spare = own->rect().width() - content->rect().width();
    content->SetAnchoredPosition({spare > 0.0f ? spare * 0.5f : -offset, 0.0f});
}

}  // namespace td::engine
