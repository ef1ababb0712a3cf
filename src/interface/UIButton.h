#pragma once

#include <functional>

#include "engine/ui/Button.h"
#include "interface/UIObject.h"

namespace td {

// A clickable item: UIObject plus the alternate texts and images children may carry.
struct UIButton : UIObject {
    static void Fields(engine::FieldList<UIButton>& f);

    engine::Ref<engine::Text> lbAlt, lbAlt2;
    engine::Ref<engine::Image> imgAlt, imgHovered, imgDisabled, imgHighlight;
    engine::Ref<engine::Button> button;

    UIButton() = default;
    explicit UIButton(engine::GameObject* obj) : UIObject(obj) {}

    bool Init();
    static UIButton Clone(engine::GameObject* srcObj, const std::string& name, const glm::vec3& posOffset);

    using ObjCallback = std::function<void(engine::GameObject*)>;
    using PointerCallback = std::function<void(engine::GameObject*, int)>;
    void SetCallback(ObjCallback enter, ObjCallback exit, PointerCallback down, PointerCallback up);
    // A click handler only, replacing any earlier click handler.
    void SetCallback(ObjCallback onPress) const;
    void SetInteractable(bool flag) const;
};

}  // namespace td
