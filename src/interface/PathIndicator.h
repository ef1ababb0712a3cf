#pragma once

#include "core/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace td {

namespace engine {
class LineRenderer;
}
class Path;
class UnitTower;

// A scrolling line along the route creeps will take from `path`, redrawn after each build.
class PathIndicator : public engine::ComponentT<PathIndicator> {
  public:
    static void Fields(engine::FieldList<PathIndicator>& f);

    engine::Ref<Path> path;
    engine::Ref<engine::LineRenderer> rend;
    float scrollSpeed = 1;
    engine::Ref<Path> nextPath;  // run-time

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;

    void UpdatePath(UnitTower* tower);

  private:
    engine::Routine UpdatePathRoutine();
    void BuildPoints();
    Subscription newTowerSub;
};

}  // namespace td
