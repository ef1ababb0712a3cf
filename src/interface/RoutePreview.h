#pragma once

#include <glm/glm.hpp>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace td {

namespace engine {
class GameObject;
class LineRenderer;
class MeshRenderer;
}  // namespace engine
class BuildPlatform;
class UnitTower;

// While the player places a tower on a platform that creeps cross (dragging it, or looking at
// its preview before a second tap or a click builds it), draws the route creeps would take with
// the tower there, and marks the cells where a tower would close every way through: the cell
// under the tower large, the other free cells of the platform small. A mine, which creeps walk
// over, shows the route as it is. The lines and marks are made the first time they are needed,
// as children of the preview's object.
class RoutePreview : public engine::ComponentT<RoutePreview> {
  public:
    static void Fields(engine::FieldList<RoutePreview>& f);

    glm::vec4 lineColor{0.3f, 0.95f, 1.0f, 0.9f};
    float lineWidth = 0.22f;
    glm::vec4 markColor{0.95f, 0.12f, 0.08f, 0.8f};
    float lift = 0.15f;           // above the cell centres, so the platform does not hide them
    float refreshSeconds = 0.5f;  // real time: creeps moving change which cells may be closed
    float markScale = 0.45f;      // of a cell, for the other closing cells
    float markScaleUnder = 1.3f;  // for the cell under the tower: wider, to show round it

    // What is shown now (none: platform null).
    engine::Ref<BuildPlatform> platform;
    int nodeID = -1;
    bool closesRoute = false;                    // a tower on nodeID would close every way
    std::vector<std::vector<glm::vec3>> routes;  // with the tower there, one per crossing
    std::vector<int> closingCells;               // free cells where a tower would close the way

    void LateUpdate() override;

  private:
    void Show(BuildPlatform* where, int node, bool mine);
    void Clear();
    void Draw();

    int towersSeen_ = -1;
    bool mine_ = false;
    float shownAt_ = 0.0f;
    std::vector<engine::Ref<engine::LineRenderer>> lines_;
    std::vector<engine::Ref<engine::MeshRenderer>> marks_;
};

}  // namespace td
