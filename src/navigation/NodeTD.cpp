/*
 * Marks a cell as holding a tower and does the edge step of the search. ProcessNeighbour reads
 * this node's scoreG and writes scores and parent IDs into its neighbours, while listState decides
 * whether a neighbour is scored afresh, improved or left alone.
 */
#include "navigation/NodeTD.h"

#include "engine/log/Log.h"

namespace td {

void NodeTD::SetTower(engine::Ref<UnitTower> tower, bool isMine) {
    if (occupiedTower.IsAlive()) engine::Log::Warning("NAVIGATION: Node has been occupied!");
    occupiedTower = tower;
    occupiedByMine = tower.IsAlive() && isMine;
}

void NodeTD::ProcessNeighbour(std::vector<NodeTD>& graph, const glm::vec3& goal) {
    const int count = static_cast<int>(graph.size());
    for (std::size_t k = 0; k < neighbourNode_.size(); ++k) {
        const int id = neighbourNode_[k];
        if (id < 0 || id >= count) continue;
        NodeTD& n = graph[id];
        const float cost = k < neighbourCost_.size() ? neighbourCost_[k] : 0.0f;
        switch (n.listState) {
            case _ListStateTD::Unassigned:
                // Scored even when blocked; the opening pass skips blocked cells.
                n.scoreG = scoreG + cost;
                n.scoreH = glm::distance(n.pos, goal);
                n.UpdateScoreF();
                n.parent = ID;
                break;
            case _ListStateTD::Open:
                // Example: with scoreG 10 and cost 3, an open neighbour at 14 drops to 13 and
                // takes this node as parent. Its scoreH stands, since the goal is the same
                // throughout a search.
                tempScoreG = scoreG + cost;
                if (n.scoreG > tempScoreG) {
                    n.parent = ID;
                    n.scoreG = tempScoreG;
                    n.UpdateScoreF();
                }
                break;
            case _ListStateTD::Close:
                break;
        }
    }
}

}  // namespace td
