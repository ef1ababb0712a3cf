#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace td {

// The helper component of UI: owns its fade and wait routines.
class UIUtility : public engine::ComponentT<UIUtility> {
  public:
    static inline engine::Ref<UIUtility> instance;
    // The helper of the current scene, made on a new object named "UI_Utility" when missing.
    static UIUtility* Get();
};

}  // namespace td
