/*
 * Keeps one controller in a shared static slot and loads scenes by number. Awake claims the slot
 * and OnDestroy gives it up; OpenLevel records the number when the slot is filled and loads the
 * scene either way.
 */
#include "frontend/LevelController.h"

#include "core/ProcessState.h"
#include "engine/data/TypeRegistry.h"
#include "engine/log/Log.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneSingleton.h"

namespace td {

TD_REGISTER_COMPONENT(LevelController);

void LevelController::Fields(engine::FieldList<LevelController>& f) {
    f.Add("currentLevel", &LevelController::currentLevel);
    f.Add("_levels", &LevelController::_levels);
}

void LevelController::Awake() {
    if (!engine::ClaimSingleton(instance, *this, "FRONTEND")) return;
}

void LevelController::OnDestroy() {
    engine::ReleaseSingleton(instance, *this);
}

bool LevelController::OpenLevel(int num) {
    if (LevelController* lc = instance.get()) lc->currentLevel = num;
    return engine::SceneManager::LoadScene(num);
}

// The slot is static, so it would otherwise carry over a process reset.
TD_PROCESS_RESET(ResetLevelController) {
    LevelController::instance.reset();
}

}  // namespace td
