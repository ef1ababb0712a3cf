/*
 * Turns pointer positions and script calls into a constrained value, and that value into anchors
 * for the fill and handle. Pointer input goes through SetFromPointer and SetNormalizedValue to
 * SetValue; both setters and Awake meet in Set, which constrains, stores, moves the visuals and
 * then notifies. Direction is reduced to an axis and a reversed flag, which the drawing and the
 * pointer path both apply, so the two stay mirror images of each other.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/data/TypeRegistry.h"
#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"

namespace td::engine {

void Slider::Fields(FieldList<Slider>& f) {
    f.Add("minValue", &Slider::minValue);
    f.Add("maxValue", &Slider::maxValue);
    f.Add("wholeNumbers", &Slider::wholeNumbers);
    f.Add("value", &Slider::value_);
    f.Add("direction", &Slider::direction);
    f.Add("fillRect", &Slider::fillRect);
    f.Add("handleRect", &Slider::handleRect);
}
TD_REGISTER_COMPONENT(Slider);

int Slider::Axis() const {
    return direction == Direction::LeftToRight || direction == Direction::RightToLeft ? 0 : 1;
}

bool Slider::Reversed() const {
    return direction == Direction::RightToLeft || direction == Direction::TopToBottom;
}

float Slider::Constrain(float value) const {
    // std::clamp needs its bounds in order, so they are sorted in case minValue is above maxValue.
    const float low = std::min(minValue, maxValue), high = std::max(minValue, maxValue);
    if (!(value == value)) value = low;  // NaN
    value = std::clamp(value, low, high);
    return wholeNumbers ? std::round(value) : value;
}

bool Slider::Set(float value, bool notify) {
    const float constrained = Constrain(value);
    const bool changed = constrained != value_;
    value_ = constrained;
    // Runs even when the value is unchanged, and before the event, so a listener finds value() and
    // the anchors already up to date.
    UpdateVisuals();
    if (changed && notify) onValueChanged.Invoke(value_);
    return changed;
}

void Slider::SetValue(float value) {
    Set(value, true);
}
void Slider::SetValueWithoutNotify(float value) {
    Set(value, false);
}

float Slider::normalizedValue() const {
    if (minValue == maxValue) return 0.0f;
    // Swapped limits still work, as both differences turn negative: from 10 to 0, a value of 7.5
    // gives -2.5 / -10 = 0.25.
    return std::clamp((value_ - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float normalized) {
    SetValue(minValue + (maxValue - minValue) * std::clamp(normalized, 0.0f, 1.0f));
}

void Slider::UpdateVisuals() {
    SetVisualAnchors(false);
}

void Slider::UpdateVisualsForLayout() {
    SetVisualAnchors(true);
}

namespace {

// Whether a layout pass walking below `slider` reaches `rt`: every object from it up to the
// slider is active.
bool LaidOutBelow(const RectTransform& rt, const Transform* slider) {
    for (const Transform* t = rt.transform(); t; t = t->parent()) {
        if (t == slider) return true;
        if (!t->gameObject()->activeSelf()) return false;
    }
    return false;
}

}  // namespace

void Slider::SetVisualAnchors(bool layoutPass) {
    const int axis = Axis();
    const float n = normalizedValue();
    auto place = [&](RectTransform& rt) {
        // Outside a layout pass the new anchors are applied at once; during one, only rectangles
        // the pass will not reach are placed here.
        if (!layoutPass || !LaidOutBelow(rt, transform())) rt.ApplyToTransform();
    };
    if (RectTransform* fill = fillRect.get()) {
        glm::vec2 lo = fill->anchorMin, hi = fill->anchorMax;
        // A share of 0.3 spans anchors 0.7 to 1 when reversed, and 0 to 0.3 otherwise.
        if (Reversed()) {
            lo[axis] = 1.0f - n;
            hi[axis] = 1.0f;
        } else {
            lo[axis] = 0.0f;
            hi[axis] = n;
        }
        fill->anchorMin = lo;
        fill->anchorMax = hi;
        place(*fill);
    }
    if (RectTransform* handle = handleRect.get()) {
        handle->anchorMin[axis] = handle->anchorMax[axis] = Reversed() ? 1.0f - n : n;
        place(*handle);
    }
}

void Slider::SetFromPointer(glm::vec2 screen) {
    const RectTransform* area = nullptr;
    if (const RectTransform* handle = handleRect.get()) area = handle->parentRect();
    if (!area)
        if (const RectTransform* fill = fillRect.get()) area = fill->parentRect();
    if (!area) area = GetComponent<RectTransform>();
    if (!area) return;
    const UiRect r = area->rect();
    const int axis = Axis();
    const float length = r.size()[axis];
    // Also turns away a NaN length, and guards the division below.
    if (!(length > 0.0f)) return;
    // Both terms are relative to the pivot, so it cancels out: a 200 wide area with r.min.x at
    // -100 and the pointer at 50 gives 150 / 200 = 0.75.
    float n = std::clamp((area->ScreenToLocalPoint(screen)[axis] - r.min[axis]) / length, 0.0f, 1.0f);
    if (Reversed()) n = 1.0f - n;
    SetNormalizedValue(n);
}

void Slider::OnPointerDown(const PointerEvent& event) {
    Selectable::OnPointerDown(event);
    // The base class may have refused the press, so the value moves only if the pointer was
    // recorded.
    if (IsDown(event.pointerId)) SetFromPointer(event.position);
}

void Slider::OnDrag(const PointerEvent& event) {
    // Interactability is asked again because it can change while the pointer is held.
    if (IsDown(event.pointerId) && IsInteractable()) SetFromPointer(event.position);
}

void Slider::Awake() {
    if (minValue > maxValue)
        Log::Warning("UI: Slider on '" + gameObject()->name +
                     "' has minValue above maxValue; its value stays between them");
    Set(value_, false);
}

}  // namespace td::engine
