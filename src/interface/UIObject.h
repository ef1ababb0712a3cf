#pragma once

#include "engine/data/Reflection.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace td {

namespace engine {
class GameObject;
class Transform;
class RectTransform;
class CanvasGroup;
class Image;
class Text;
}  // namespace engine

// One interface item: its object and the parts found on it and on its children "Image" and "Text".
struct UIObject {
    static void Fields(engine::FieldList<UIObject>& f);

    engine::Ref<engine::GameObject> rootObj;
    engine::Ref<engine::Transform> rootT;
    engine::Ref<engine::RectTransform> rectT;
    engine::Ref<engine::CanvasGroup> canvasG;
    engine::Ref<engine::Image> imgMain;
    engine::Ref<engine::Text> lbMain;

    UIObject() = default;
    explicit UIObject(engine::GameObject* obj) : rootObj(obj) {}

    bool Init();  // false (and a warning) without rootObj
    void SetActive(bool flag) const;
    bool IsActive() const;

  protected:
    static engine::GameObject* FindChild(engine::GameObject* obj, const char* name);
};

}  // namespace td
