#pragma once

#include "engine/data/Reflection.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace td {

// One interface item: its root object and the parts found on it by Init.
struct UIObject {
    static void Fields(engine::FieldList<UIObject>& f);

    engine::Ref<engine::GameObject> rootObj;
    engine::Ref<engine::Transform> rootT;
    engine::Ref<engine::RectTransform> rectT;
    engine::Ref<engine::CanvasGroup> canvasG;
    engine::Ref<engine::Image> imgMain;  // direct child named "Image"
    engine::Ref<engine::Text> lbMain;    // direct child named "Text"

    // Binds the parts from rootObj; without one, warns "Unassgined rootObj" and binds nothing.
    // False when unbound.
    bool Init();
    void SetActive(bool flag) const;
    bool IsActive() const;

  protected:
    static engine::GameObject* Child(engine::GameObject* root, const char* name);
};

}  // namespace td
