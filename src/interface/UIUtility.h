#pragma once

#include <utility>
#include <vector>

#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace td {

namespace engine {
class CanvasGroup;
}

// The helper component of UI: owns its fade and wait routines.
class UIUtility : public engine::ComponentT<UIUtility> {
  public:
    static inline engine::Ref<UIUtility> instance;
    // The helper of the current scene, made on a new object named "UI_Utility" when missing.
    static UIUtility* Get();

    // The fade running on each group: a new fade of a group replaces it, so a panel reopened
    // while it fades out is not switched off when the old fade would have ended.
    std::vector<std::pair<engine::Ref<engine::CanvasGroup>, engine::RoutineId>> fades;
};

}  // namespace td
