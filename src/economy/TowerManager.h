#pragma once

#include <vector>

#include "engine/data/Reflection.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace td {

class Unit;

// The level's building manager. So far it holds the level's grid settings and formats the build
// platforms; the build flow, tower registry and range queries come with the towers.
class TowerManager : public engine::ComponentT<TowerManager> {
  public:
    static void Fields(engine::FieldList<TowerManager>& f);

    void Awake() override;
    void OnDestroy() override;

    static inline engine::Ref<TowerManager> instance;

    float gridSize = 1.0f;  // edge of a platform cell in world units
    bool autoAdjustTextureToGrid = true;

    // At level set-up: finds the manager if none is registered and, when there is one, formats
    // every build platform of the level with its grid settings.
    static void Init();
    static TowerManager* GetInstance() { return instance.get(); }
    // 1 when there is no manager.
    static float GetGridSize();
    // Towers within range of a unit (area creeps). The tower registry comes with the towers;
    // until then the manager knows no tower and the answer is empty.
    static std::vector<Unit*> GetUnitsWithinRange(const Unit* srcUnit, float range);
};

}  // namespace td
