/*
 * Keeps the first LevelController to awake as the shared instance and loads scenes by number,
 * whether or not an instance exists.
 */
#include "frontend/LevelController.h"

#include "core/ProcessState.h"
#include "engine/data/TypeRegistry.h"
#include "engine/log/Log.h"
#include "engine/scene/SceneManager.h"

namespace td {

TD_REGISTER_COMPONENT(LevelController);

void LevelController::Fields(engine::FieldList<LevelController>& f) {
    f.Add("currentLevel", &LevelController::currentLevel);
    f.Add("_levels", &LevelController::_levels);
}

void LevelController::Awake() {
    if (instance && instance.get() != this) {
        engine::Log::Warning("FRONTEND: a second LevelController in the scene stays inactive");
        SetEnabled(false);
        return;
    }
    instance = this;
}

void LevelController::OnDestroy() {
    // A disabled duplicate also ends up here, and it must not clear the reference to the
    // controller in charge.
    if (instance.get() == this) instance.reset();
}

bool LevelController::OpenLevel(int num) {
    // Set before the load, so currentLevel holds num even when loading fails.
    if (LevelController* lc = instance.get()) lc->currentLevel = num;
    return engine::SceneManager::LoadScene(num);
}

TD_PROCESS_RESET(ResetLevelController) {
    LevelController::instance.reset();
}

}  // namespace td
