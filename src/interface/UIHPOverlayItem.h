#pragma once

#include "engine/scene/Ref.h"

namespace td {

namespace engine {
class GameObject;
class RectTransform;
class CanvasGroup;
class Slider;
}  // namespace engine
class Unit;
class UnitLook;
struct OverlayView;

// One hit-point bar of the pool; free while it has no unit. It stands above the unit's drawn
// model and is as much wider than the bar of a small unit as the model is (a boss's is longest).
struct UIHPOverlayItem {
    engine::Ref<Unit> unit;
    engine::Ref<engine::Slider> slider;
    engine::Ref<engine::GameObject> thisObj;
    engine::Ref<engine::RectTransform> rectT;
    engine::Ref<engine::CanvasGroup> canvasG;
    engine::Ref<engine::Slider> sliderSH;  // on the item's third child
    engine::Ref<UnitLook> look;            // the unit's drawn size, when it has one

    void Init(engine::GameObject* obj);
    void SetUnit(Unit* newUnit);
    void Update();
    // The same with the frame's camera view taken already (none: the bar is not moved).
    void Update(OverlayView* view);
};

}  // namespace td
