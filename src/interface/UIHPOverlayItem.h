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

// One hit-point bar of the pool; free while it has no unit.
struct UIHPOverlayItem {
    engine::Ref<Unit> unit;
    engine::Ref<engine::Slider> slider;
    engine::Ref<engine::GameObject> thisObj;
    engine::Ref<engine::RectTransform> rectT;
    engine::Ref<engine::CanvasGroup> canvasG;
    engine::Ref<engine::Slider> sliderSH;  // on the item's third child

    void Init(engine::GameObject* obj);
    void SetUnit(Unit* newUnit);
    void Update();
};

}  // namespace td
