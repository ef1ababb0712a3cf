#pragma once

#include <glm/glm.hpp>

#include "engine/scene/Ref.h"

namespace td {

namespace engine {
class GameObject;
class RectTransform;
class CanvasGroup;
class Text;
}  // namespace engine

// One floating text of the pool; free while its object is inactive.
struct UITextOverlayItem {
    glm::vec3 targetPos{0.0f};  // world point the text sits over
    float duration = 0;         // seconds left
    engine::Ref<engine::Text> label;
    engine::Ref<engine::GameObject> thisObj;
    engine::Ref<engine::RectTransform> rectT;
    engine::Ref<engine::CanvasGroup> canvasG;

    void Init(engine::GameObject* obj);
    void Update();
};

}  // namespace td
