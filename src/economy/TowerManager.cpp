#include "economy/TowerManager.h"

#include <string>

#include "core/ProcessState.h"
#include "engine/data/TypeRegistry.h"
#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "navigation/BuildPlatform.h"

namespace td {

void TowerManager::Fields(engine::FieldList<TowerManager>& f) {
    f.Add("gridSize", &TowerManager::gridSize);
    f.Add("autoAdjustTextureToGrid", &TowerManager::autoAdjustTextureToGrid);
}

namespace {
void RepairGridSize(TowerManager& manager) {
    if (manager.gridSize > 0.0f) return;
    engine::Log::Warning("TOWER: gridSize is set as " + std::to_string(manager.gridSize) +
                         ". Adjust it to 1 instead");
    manager.gridSize = 1.0f;
}
}  // namespace

void TowerManager::Awake() {
    if (instance && instance.get() != this) {
        engine::Log::Warning("TOWER: a second TowerManager ('" + gameObject()->name + "') is ignored");
        SetEnabled(false);
        return;
    }
    instance = this;
    RepairGridSize(*this);
}

void TowerManager::OnDestroy() {
    if (instance.get() == this) instance.reset();
}

void TowerManager::Init() {
    if (!instance) instance = engine::World::FindObjectOfType<TowerManager>();
    TowerManager* manager = instance.get();
    if (!manager) return;
    RepairGridSize(*manager);
    for (BuildPlatform* platform : engine::World::FindObjectsOfType<BuildPlatform>())
        platform->Format(manager->gridSize, manager->autoAdjustTextureToGrid);
}

float TowerManager::GetGridSize() {
    TowerManager* manager = instance.get();
    return manager ? manager->gridSize : 1.0f;
}

std::vector<Unit*> TowerManager::GetUnitsWithinRange(const Unit*, float) { return {}; }

TD_REGISTER_COMPONENT(TowerManager);

TD_PROCESS_RESET(ResetTowerManager) {
    TowerManager::instance.reset();
}

}  // namespace td
