#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace td {

namespace engine {
class GameObject;
class Transform;
class LineRenderer;
}  // namespace engine
class Unit;

// The ring (or sector, for a directional turret) drawn on the ground at a unit's attack range.
class RangeIndicator : public engine::ComponentT<RangeIndicator> {
  public:
    static void Fields(engine::FieldList<RangeIndicator>& f);

    bool refreshEveryFrame = false;
    int maxSegmentCount = 50;
    float radius = 2;
    int segments = 50;
    float fov = 360;
    float angle = 0;
    engine::Ref<engine::LineRenderer> line;
    engine::Ref<Unit> activeUnit;
    engine::Ref<engine::Transform> thisT;
    engine::Ref<engine::GameObject> thisObj;

    void Awake() override;
    void Update() override;

    void Show(Unit* unit);
    void Hide();
    void CreatePoints(Unit* unit);
};

}  // namespace td
