#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace td {

namespace engine {
class GameObject;
class RectTransform;
class Text;
}  // namespace engine

// "Invalid Pos" over a dragged tower that cannot be dropped where it is.
class UIDnDStatusOverlay : public engine::ComponentT<UIDnDStatusOverlay> {
  public:
    static void Fields(engine::FieldList<UIDnDStatusOverlay>& f);

    engine::Ref<engine::Text> dndLabel;
    engine::Ref<engine::GameObject> dndLabelObj;
    engine::Ref<engine::RectTransform> dndLabelRectT;

    void Start() override;
    void Update() override;
};

}  // namespace td
