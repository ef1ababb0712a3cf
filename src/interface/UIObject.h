#pragma once

#include "engine/data/Reflection.h"
#include "engine/scene/Ref.h"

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
class UIObject {
  public:
    static void Fields(engine::FieldList<UIObject>& f);

    engine::Ref<engine::GameObject> rootObj;
    engine::Ref<engine::Transform> rootT;
    engine::Ref<engine::RectTransform> rectT;
    engine::Ref<engine::CanvasGroup> canvasG;
    engine::Ref<engine::Image> imgMain;
    engine::Ref<engine::Text> lbMain;

    UIObject() = default;
    explicit UIObject(engine::GameObject* obj) : rootObj(obj) {}

    void Init();
    void SetActive(bool flag);
    bool IsActive() const;

  protected:
    static engine::GameObject* FindChild(engine::GameObject* obj, const char* name);
};

}  // namespace td
