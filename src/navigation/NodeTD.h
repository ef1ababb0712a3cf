#pragma once

#include <atomic>
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "engine/scene/Ref.h"

namespace td {

class UnitTower;

// Search bookkeeping of a node.
enum class _ListStateTD { Unassigned = 0, Open = 1, Close = 2 };

// One cell of a build platform's grid, owned by the platform's nodeGraph. Links to other cells
// (neighbours, search parent) are node IDs in that same graph, so a copied graph stays valid.
class NodeTD {
  public:
    NodeTD() = default;
    NodeTD(int id, const glm::vec3& position, bool isWalkable = true)
        : ID(id), pos(position), walkable(isWalkable) {}

    int ID = -1;
    glm::vec3 pos{0.0f};
    int parent = -1;  // predecessor found by the search
    bool walkable = true;
    float scoreG = 0.0f;
    float scoreH = 0.0f;
    float scoreF = 0.0f;
    _ListStateTD listState = _ListStateTD::Unassigned;
    float tempScoreG = 0.0f;
    bool blockedForTower = false;
    engine::Ref<UnitTower> occupiedTower;
    // Whether occupiedTower is a mine (mines never block creeps); given with the tower, since a
    // standing tower never changes its type (an upgrade to another type replaces it).
    bool occupiedByMine = false;

    const glm::vec3& GetPos() const { return pos; }
    // A template only so that navigation never needs the tower's definition: the caller's has it.
    template <class Tower = UnitTower>
    Tower* GetTower() const {
        return engine::Ref<Tower>(occupiedTower).get();
    }
    // Logs "Node has been occupied!" when another tower stands there, then replaces it. The
    // caller says whether the tower is a mine, which creeps walk over.
    void SetTower(engine::Ref<UnitTower> tower, bool isMine);
    void ClearTower() {
        occupiedTower.reset();
        occupiedByMine = false;
    }

    void SetWalkable(bool flag) { walkable = flag; }
    bool IsWalkable() const { return walkable; }
    void SetBlockedForTower(bool flag) { blockedForTower = flag; }
    // No tower may be built on the cell.
    bool IsBlockedForTower() const { return !walkable || blockedForTower; }
    bool IsOccupied() const { return occupiedTower.IsAlive(); }
    // Creeps may not pass.
    bool IsBlocked() const { return !walkable || (IsOccupied() && !occupiedByMine); }

    // The lists only change here, and every change gets a stamp no other list ever had: a search
    // that keeps packed copies of a grid's lists knows them unchanged while the stamps are.
    void SetNeighbour(std::vector<int> nodes, std::vector<float> costs) {
        neighbourNode_ = std::move(nodes);
        neighbourCost_ = std::move(costs);
        neighbourStamp_ = nextNeighbourStamp_.fetch_add(1, std::memory_order_relaxed);
    }
    // Adjacent cells (node IDs) and the cost of the step to each, same index.
    const std::vector<int>& GetNeighbourNode() const { return neighbourNode_; }
    const std::vector<float>& GetNeighbourCost() const { return neighbourCost_; }
    // 0 for a node whose lists were never set. A copy keeps the stamp with the same lists; a
    // node moved from keeps it with emptied lists, so a check of the stamp goes with the size.
    std::uint64_t GetNeighbourStamp() const { return neighbourStamp_; }

    // Search steps (see AStar::Search): scores every neighbour from this node towards the goal.
    void ProcessNeighbour(std::vector<NodeTD>& graph, const glm::vec3& goal);
    void ProcessNeighbour(std::vector<NodeTD>& graph, const NodeTD& goal) {
        ProcessNeighbour(graph, goal.pos);
    }
    void UpdateScoreF() { scoreF = scoreG + scoreH; }

  private:
    std::uint64_t neighbourStamp_ = 0;
    std::vector<int> neighbourNode_;
    std::vector<float> neighbourCost_;
    static inline std::atomic<std::uint64_t> nextNeighbourStamp_{1};
};

}  // namespace td
