#pragma once

#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace td::engine {

// A value between minValue and maxValue shown by a fill and/or a handle, and set by pressing or
// dragging along it. The fill rectangle is stretched from the start edge to the value's share of
// its parent; the handle is anchored at that share of its parent. A press or drag takes the
// value at the pointer's position along the handle's parent (else the fill's parent, else the
// slider itself), clamped to the ends.
class Slider final : public ComponentT<Slider, Selectable> {
  public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    static void Fields(FieldList<Slider>& f);

    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool wholeNumbers = false;
    Direction direction = Direction::LeftToRight;
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;

    // Called with the new value whenever it changes, by the pointer or by SetValue.
    UiEvent<float> onValueChanged;

    float value() const { return value_; }
    void SetValue(float value);
    void SetValueWithoutNotify(float value);
    // 0 at minValue, 1 at maxValue.
    float normalizedValue() const;
    void SetNormalizedValue(float normalized);

    // Moves the fill and the handle to the value (done at once by every change, and by each
    // layout pass).
    void UpdateVisuals();
    // The layout pass's part: sets the anchors and leaves the placing of a fill or handle that
    // sits in an active branch below the slider to the pass, which reaches it next.
    void UpdateVisualsForLayout();

    std::uint8_t HandledPointerEvents() const override { return kEnter | kExit | kDown | kUp | kDrag; }
    void OnPointerDown(const PointerEvent& event) override;
    void OnDrag(const PointerEvent& event) override;
    void Awake() override;

  private:
    float Constrain(float value) const;
    bool Set(float value, bool notify);
    void SetVisualAnchors(bool layoutPass);
    void SetFromPointer(glm::vec2 screen);
    int Axis() const;
    bool Reversed() const;

    float value_ = 0.0f;
};

}  // namespace td::engine

TD_ENUM_NAMES(td::engine::Slider::Direction, "LeftToRight", "RightToLeft", "BottomToTop", "TopToBottom");
