#pragma once

#include <functional>

#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "interface/UIButton.h"

namespace td {

// Initialises a panel's button and makes `onPress` (given the button's object) its only press
// handler. False when the item has no object or no clickable element.
inline bool BindPress(UIButton& item, std::function<void(engine::GameObject*)> onPress) {
    item.Init();
    engine::Button* b = item.button.get();
    if (!item.rootObj || !b) return false;
    b->onClick.RemoveAllListeners();
    b->onClick.AddListener([onPress = std::move(onPress), root = item.rootObj] { onPress(root.get()); });
    return true;
}

}  // namespace td
