#pragma once

#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"

namespace td {

// Opens levels by build index (the position of the scene in data/scenes/index.json).
class LevelController : public engine::ComponentT<LevelController> {
  public:
    static void Fields(engine::FieldList<LevelController>& f);

    int currentLevel = 0;
    std::vector<bool> openLevels;  // run-time
    std::vector<engine::Ref<engine::Button>> _levels;

    static inline engine::Ref<LevelController> instance;

    void Awake() override;
    void OnDestroy() override;

    // currentLevel = num, then loads the scene with build index num; false (logged) when there
    // is none.
    static bool OpenLevel(int num);
};

}  // namespace td
