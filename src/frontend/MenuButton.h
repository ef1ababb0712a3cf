#pragma once

#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "frontend/swipe.h"

namespace td {

// What a plain menu button does when pressed, any of: close a pop-up (closeTarget is
// deactivated), scroll a carousel to the page of this button (carousel), load a scene by name
// (sceneName). The Button on the same object triggers it.
class MenuButton : public engine::ComponentT<MenuButton> {
  public:
    static void Fields(engine::FieldList<MenuButton>& f);

    std::string sceneName;
    engine::Ref<engine::GameObject> closeTarget;
    engine::Ref<swipe> carousel;

    void Start() override;
    void Press();
};

}  // namespace td
