#pragma once

#include <glm/glm.hpp>
#include <vector>

#include "engine/data/Reflection.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "navigation/NodeTD.h"

namespace td {

class BuildPlatform;

enum class _Smoothing { None = 0, Diagonal = 1, Free = 2 };

// The level's navigation settings and the A* search over a build platform's node grid. One
// settings object is used per level; the search and helpers are static.
class AStar : public engine::ComponentT<AStar> {
  public:
    static void Fields(engine::FieldList<AStar>& f);

    // Registers before the other components of a level wake, so that queries made while game
    // control sets the level up (paths, platforms) see this level's settings.
    int ExecutionOrder() const override { return -1000; }
    void Awake() override;
    void OnDestroy() override;

    static inline engine::Ref<AStar> instance;

    bool flyingBypass = false;
    bool diagonalNeighbour = false;
    _Smoothing pSmoothing = _Smoothing::None;

    // True when there is no settings object.
    static bool EnableFlyingBypass();
    // The others are false when there is no settings object.
    static bool EnableDiagonal();
    static bool EnableSmoothing();
    static bool EnableDiagonalSmoothing();
    static bool EnableFreeSmoothing();

    // Edge of a platform cell in world units, one for the level: given by whoever formats the
    // level's platforms (1 until then; a size that is not positive counts as 1).
    static float GetGridSize() { return gridSize_; }
    static void SetGridSize(float size) { gridSize_ = size > 0.0f ? size : 1.0f; }

    // Makes sure a settings object exists: the level's first AStar, or a new object "AStar" with
    // every setting off.
    static AStar* Init();

    // Route from startN to endN over graph (both must belong to it), positions from start to end;
    // empty when there is none or startN is blocked. blockN (optional, a walkable cell of the
    // graph) is treated as blocked for this search only.
    static std::vector<glm::vec3> Search(NodeTD* startN, NodeTD* endN, std::vector<NodeTD>& graph,
                                         NodeTD* blockN = nullptr, bool smoothing = false);
    static void ResetGraph(std::vector<NodeTD>& nodeGraph);
    // searchMode 0: any node, 1: walkable nodes only, 2: non-walkable nodes only. Null for an
    // empty graph, no match, or another mode. The first node at the smallest distance wins.
    static NodeTD* GetNearestNode(const glm::vec3& point, std::vector<NodeTD>& graph, int searchMode);
    static const NodeTD* GetNearestNode(const glm::vec3& point, const std::vector<NodeTD>& graph,
                                        int searchMode);
    static float GetHorizontalDistance(const glm::vec3& p1, const glm::vec3& p2);

    // The node grid of a formatted platform: cell centres, obstacle and no-build tests, neighbours.
    static std::vector<NodeTD> GenerateNode(BuildPlatform* platform, float gridSize, float heightOffset);
    // Neighbour lists of a grid laid out row by row (IDs row × columns + column), by the rules of
    // GenerateNode: candidates in a fixed order, kept when horizontally close enough.
    static void SetupNeighbours(std::vector<NodeTD>& graph, int columns, float gridSize);

    // Lets the route step diagonally past a corner whose two side cells are free (nodes given
    // goal first); returns the positions of the nodes kept, in the same order.
    static std::vector<glm::vec3> PathSmoothing(const std::vector<int>& nodes,
                                                const std::vector<NodeTD>& graph);
    // Cuts every corner that clear space allows (line tests against towers and obstacles), then
    // resamples to steps of one grid size; smooths from both ends unless reverse is set.
    static std::vector<glm::vec3> PathSmoothingFree(std::vector<glm::vec3> points, bool reverse);
    static std::vector<glm::vec3> ResamplePath(std::vector<glm::vec3> points);

    // Whether a and b sit diagonally to each other: they differ in both x and z (beyond
    // rounding noise of placed cell centres).
    static bool IsDiagonal(const glm::vec3& a, const glm::vec3& b);

  private:
    static inline float gridSize_ = 1.0f;
};

}  // namespace td

TD_ENUM_NAMES(td::_Smoothing, "None", "Diagonal", "Free");
