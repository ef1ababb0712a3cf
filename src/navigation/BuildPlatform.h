#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <optional>
#include <vector>

#include "engine/data/Reflection.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "navigation/NodeTD.h"

namespace td {

namespace engine {
class Transform;
}
class Path;
class UnitTower;

// A flat rectangular surface of the level holding one tower per grid cell. A platform crossed by
// a path is walkable: creeps cross it on routes through its free cells, re-planned whenever a
// tower is built on it or removed.
class BuildPlatform : public engine::ComponentT<BuildPlatform> {
  public:
    static void Fields(engine::FieldList<BuildPlatform>& f);

    void Awake() override;

    std::vector<int> unavailablePrefabIDList;  // tower types that may not be built here
    glm::vec2 size{0.0f};                      // cells along the platform's two axes (set by Format)
    bool walkable = false;
    std::vector<engine::Ref<Path>> pathList;  // once per crossing section
    engine::Ref<engine::Transform> thisT;
    bool formatted = false;
    std::vector<NodeTD> nodeGraph;  // indexed by node ID

    // Squares the platform to whole cells and builds its node graph; only the first call acts.
    void Format(float gridSize, bool autoAdjustTextureToGrid);
    // One walkable node at the platform's position, for a tower placed off the grid.
    void SingleNodePlatform();

    glm::vec3 GetPos() const;
    glm::quat GetRot() const;
    // Centre of the cell under a point.
    static glm::vec3 GetTilePos(const BuildPlatform* platform, const glm::vec3& hitPos, float gridSize);
    glm::vec3 GetTilePos(const glm::vec3& hitPos, float gridSize) const {
        return GetTilePos(this, hitPos, gridSize);
    }

    NodeTD* GetNode(int idx);
    const NodeTD* GetNode(int idx) const;
    NodeTD* GetNearestNode(const glm::vec3& point, int searchMode);
    // Route between two cells (positions from entry to exit), empty when there is none. Node
    // blockIdx (when ≥ 0) counts as blocked for this search.
    std::vector<glm::vec3> searchPath(int entryID, int exitID, int blockIdx, bool smooth);
    void AddPath(Path* path);

    // Occupies a cell and re-plans around it; a mine (isMine) leaves the way open.
    void BuildTower(int nodeIdx, engine::Ref<UnitTower> tower, bool isMine);
    // Frees a cell and re-plans.
    void RemoveTower(int nodeIdx);
    // One frame later, every path crossing the platform re-plans around the change at
    // towerPos (none after a removal: every section is searched again). Walkable platforms only.
    void UpdatePath(std::optional<glm::vec3> towerPos);
    // True when a tower on that cell keeps every creep's way open.
    bool CheckForNode(int nodeIdx);
    // CheckForNode for every cell at once (one entry per node), as fast as a few searches.
    std::vector<bool> CheckForEveryNode();

  private:
    engine::Routine ReplanNextFrame(std::optional<glm::vec3> towerPos);
};

}  // namespace td
