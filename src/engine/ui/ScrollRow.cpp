/*
 * Scrolls the first child sideways with the pointer's drags and brings it to rest when the press
 * ends. LateUpdate notices a press through Input and resets the swipe state; OnDrag then decides
 * once per press whether it is a swipe and moves offset. Both finish in Apply, which turns offset
 * into the content's position.
 */
#include "engine/ui/ScrollRow.h"

#include <algorithm>
#include <cmath>

#include "engine/data/TypeRegistry.h"
#include "engine/input/Input.h"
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

bool ScrollRow::PointerHeld() const {
    if (pointer_ < 0) return Input::GetMouseButton(0);
    for (int i = 0; i < Input::touchCount(); ++i) {
        const Touch t = Input::GetTouch(i);
        if (t.fingerId == pointer_) return t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled;
    }
    // A finger no longer listed counts as released, so its press ends.
    return false;
}

void ScrollRow::WatchPresses() {
    const auto* own = GetComponent<RectTransform>();
    if (!own) return;
    auto begin = [&](int pointer) {
        pressed_ = true;
        pointer_ = pointer;
        // Cleared at the next press, not on release, so Swiped can still be asked after the
        // pointer goes up.
        swiped_ = decided_ = false;
        travelled_ = glm::vec2(0.0f);
    };
    if (Input::GetMouseButtonDown(0) && own->ContainsScreenPoint(glm::vec2(Input::mousePosition())))
        begin(-1);
    for (int i = 0; i < Input::touchCount(); ++i) {
        const Touch t = Input::GetTouch(i);
        if (t.phase == TouchPhase::Began && own->ContainsScreenPoint(t.position)) begin(t.fingerId);
    }
}

void ScrollRow::OnDrag(const PointerEvent& event) {
    if (!pressed_ || event.pointerId != pointer_) return;
    if (!decided_) {
        // Going back and forth adds up too. Travel of 18 by 6 reaches 24 and is a swipe, as 18 >
        // 10.2; 14 by 10 is not, as 14 < 23.8 - 6.8 = 17.
        travelled_ += glm::abs(event.delta);
        if (travelled_.x + travelled_.y < kSwipePixels) return;
        decided_ = true;
        swiped_ = travelled_.x > 1.7f * travelled_.y;
    }
    if (!swiped_) return;
    const float scale = CanvasScale();
    // The delta is in screen pixels, offset in canvas units: at scale 2, 30 pixels to the left add
    // 15.
    offset = std::clamp(offset - event.delta.x / (scale > 0.0f ? scale : 1.0f), 0.0f, Range());
    Apply();
}

void ScrollRow::LateUpdate() {
    WatchPresses();
    if (pressed_ && !PointerHeld()) {
        pressed_ = false;
        // With step 120, 290 settles at 240. The clamp comes afterwards, so the far end may lie
        // between steps: with a range of 310, 305 rounds to 360 and rests at 310.
        if (step > 0.0f) offset = std::round(offset / step) * step;
    }
    // The content may have grown or shrunk (buttons shown or hidden) since the last frame.
    offset = std::clamp(offset, 0.0f, Range());
    Apply();
}

void ScrollRow::Apply() {
    RectTransform* content = Content();
    const auto* own = GetComponent<RectTransform>();
    if (!content || !own) return;
    // Set before measuring, as the width depends on the anchors. The anchored x is now the
    // content's left edge: 300 wide in a row of 400, it sits at 50.
    content->anchorMin = content->anchorMax = {0.0f, 0.5f};
    content->pivot = {0.0f, 0.5f};
    const float spare = own->rect().width() - content->rect().width();
    content->SetAnchoredPosition({spare > 0.0f ? spare * 0.5f : -offset, 0.0f});
}

}  // namespace td::engine
