#pragma once

#include <functional>

#include "engine/ui/Button.h"
#include "interface/UIObject.h"

namespace td {

// An interface item that can be pressed: the parts of UIObject, the extra labels and images
// found by name among its children, and the clickable element.
struct UIButton : UIObject {
    static void Fields(engine::FieldList<UIButton>& f);

    engine::Ref<engine::Text> lbAlt;          // "TextAlt"
    engine::Ref<engine::Text> lbAlt2;         // "TextAlt2"
    engine::Ref<engine::Image> imgAlt;        // "ImageAlt"
    engine::Ref<engine::Image> imgHovered;    // "Hovered"
    engine::Ref<engine::Image> imgDisabled;   // "Disabled"
    engine::Ref<engine::Image> imgHighlight;  // "Highlight"
    engine::Ref<engine::Button> button;

    bool Init();
    // The press handler: runs with the button's object when it is clicked. Replaces any earlier one.
    void SetCallback(std::function<void(engine::GameObject*)> onPress) const;
    void SetInteractable(bool flag) const;
};

}  // namespace td
