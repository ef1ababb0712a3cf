#pragma once

#include "engine/scene/Ref.h"

namespace td {

namespace engine {
class GameObject;
class RectTransform;
class Slider;
}  // namespace engine
class UnitTower;

// One construction bar of the pool; free while it has no tower.
struct UIConstructOverlayItem {
    engine::Ref<UnitTower> tower;
    engine::Ref<engine::Slider> slider;
    engine::Ref<engine::GameObject> thisObj;
    engine::Ref<engine::RectTransform> rectT;

    void Init(engine::GameObject* obj);
    void SetTower(UnitTower* newTower);
    void Update();
};

}  // namespace td
