#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace td {

namespace engine {
class GameObject;
class Transform;
}  // namespace engine
class Unit;
class BuildPlatform;
class RangeIndicator;

// What the player has selected: one unit and/or one build node, with the range ring and the
// node marker that show it.
class SelectControl : public engine::ComponentT<SelectControl> {
  public:
    static void Fields(engine::FieldList<SelectControl>& f);

    engine::Ref<RangeIndicator> rIndicator;
    engine::Ref<engine::GameObject> nIndicator;
    engine::Ref<engine::Transform> nIndicatorT;  // run-time

    static inline engine::Ref<SelectControl> instance;
    static inline engine::Ref<Unit> selectedUnit;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    static Unit* GetSelectedUnit();
    static void SelectUnit(Unit* unit);
    static void RefreshUnit();
    static void ClearUnit();
    static void SelectNode(BuildPlatform* platform, int nodeID);
    static void ClearNode();
    static void ClearAll();
};

}  // namespace td
